/*
 * Packs flashcards or a course's lessons into the view data that the session and lesson-list
 * screens receive through navigation.
 */
#include "app/views/courses/CourseLearning.h"

#include "app/views/ViewData.h"
#include "client/model/Folder.h"

namespace app {

QVariant CourseLearning::sessionData(const QString& identifier, const QList<client::Flashcard>& flashcards) {
    auto session = ViewData::forQuiz();
    session->withIdentifier(identifier).usingFlashcards(flashcards);
    return ViewData::wrap(session);
}

QVariant CourseLearning::lessonsData(qint64 courseId, const QString& title, const QList<client::Set>& sets) {
    auto lessons = ViewData::forBrowseSets();
    // Course 7 gives the identifier "p7", the same name its flashcard session uses.
    lessons->withIdentifier(courseSession(courseId)).withTitle(title).usingResult(sets).ofType(client::Folder::TYPE_COURSE);
    return ViewData::wrap(lessons);
}

} // namespace app
