/*
 * Turns the service's date texts into local times and makes reversed flashcards. Parsing splits at
 * blanks, then reads a piece as three numbers; the range checks are left to QDate and QTime.
 */
#include "client/MiraboUtil.h"

#include <QStringList>

namespace client {

namespace {

// Exactly three numbers joined by the separator, or nothing.
bool readTriple(const QString& text, QChar separator, int out[3]) {
    // Empty parts are kept, so "2024--05" has three parts but fails on the empty middle one.
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = parts[i].toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

QDateTime MiraboUtil::parseMiraboDate(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    int ymd[3];
    // The zeros stand when there is no time piece; pieces after the second are ignored.
    int hms[3] = {0, 0, 0};
    if (!readTriple(pieces[0], QLatin1Char('-'), ymd))
        return {};
    if (pieces.size() > 1 && !readTriple(pieces[1], QLatin1Char(':'), hms))
        return {};
    const QDate date(ymd[0], ymd[1], ymd[2]);
    const QTime time(hms[0], hms[1], hms[2]);
    // "2023-02-29" reads as three numbers and is turned away only here.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::LocalTime);
}

Flashcard MiraboUtil::switchFlashcard(const Flashcard& flashcard) {
    // Only these four fields reach the copy.
    Flashcard switched(flashcard.id, flashcard.question, flashcard.answer, flashcard.from);
    std::swap(switched.question, switched.answer);
    return switched;
}

} // namespace client
