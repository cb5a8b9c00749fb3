#include "app/views/courses/CourseLearning.h"

#include "app/views/ViewData.h"

namespace app {

QVariant CourseLearning::sessionData(const QString& identifier, const QList<client::Flashcard>& flashcards) {
    auto session = ViewData::forQuiz();
    session->withIdentifier(identifier).usingFlashcards(flashcards);
    return ViewData::wrap(session);
}

QVariant CourseLearning::lessonsData(qint64 courseId, const QString& title, const QList<client::Set>& sets) {
    return QVariantMap{{QStringLiteral("identifier"), courseSession(courseId)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("type"), QStringLiteral("course")},
                       {QStringLiteral("sets"), QVariant::fromValue(sets)}};
}

} // namespace app
