/*
 * Fills in the moment of an answer and derives from it the rounded time and the payload that
 * identifies the answer. Since payload() follows timeDate, makePayloadUnique() resolves a clash by
 * moving the date alone.
 */
#include "client/model/FlashcardAnswer.h"

#include <QSet>

namespace client {

FlashcardAnswer::FlashcardAnswer(quint32 id, quint32 note, QString mode, quint32 thinking,
                                 QDateTime timeDate)
    : id(id), note(note), mode(std::move(mode)), thinking(thinking),
      timeDate(timeDate.isValid() ? std::move(timeDate) : QDateTime::currentDateTime()) {}

double FlashcardAnswer::time() const {
    // Adding half a second before the floor rounds to the nearest second: 1499 ms becomes 1999 and
    // gives 1, 1500 becomes 2000 and gives 2, and -1501 becomes -1001 and gives -2.
    const qint64 ms = timeDate.toMSecsSinceEpoch() + 500;
    // Floor division, so that times before 1970 round the same way.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return double(seconds);
}

QString FlashcardAnswer::payload() const {
    // The cast to qint64 makes arg() write plain digits, where a large double could come out in
    // exponent form.
    return QStringLiteral("%1_%2").arg(id).arg(qint64(time()));
}

const QStringList& FlashcardAnswer::properties() {
    static const QStringList keys{QStringLiteral("id"),       QStringLiteral("note"),
                                  QStringLiteral("mode"),     QStringLiteral("thinking"),
                                  QStringLiteral("time"),     QStringLiteral("payload")};
    return keys;
}

void FlashcardAnswer::makePayloadUnique(const QList<FlashcardAnswer>& queued) {
    QSet<QString> taken;
    // Answers to other flashcards cannot clash, because the payload starts with the id. The loop
    // below ends because each step gives a new second and taken is finite.
    for (const FlashcardAnswer& other : queued)
        if (other.id == id)
            taken.insert(other.payload());
    while (taken.contains(payload()))
        timeDate = timeDate.addSecs(1);
}

} // namespace client
