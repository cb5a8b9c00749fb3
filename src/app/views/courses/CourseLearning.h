#pragma once

#include "client/model/Flashcard.h"
#include "client/model/Set.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace app {

// Where the course screens send the learner: a learning session in self evaluation (the
// remembered mode is not read here), and the list of a course's lessons.
struct CourseLearning {
    // A session's name: "p" + a course id (the course's flashcards of the day), "s" + a lesson id.
    static QString courseSession(qint64 courseId) { return QStringLiteral("p%1").arg(courseId); }
    static QString lessonSession(quint32 lessonId) { return QStringLiteral("s%1").arg(lessonId); }

    // The navigation data of a new session over the flashcards.
    static QVariant sessionData(const QString& identifier, const QList<client::Flashcard>& flashcards);
    // The navigation data of a course's lesson list.
    static QVariant lessonsData(qint64 courseId, const QString& title, const QList<client::Set>& sets);
};

} // namespace app
