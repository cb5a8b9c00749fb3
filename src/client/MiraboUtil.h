#pragma once

#include "client/model/Flashcard.h"

#include <QDateTime>
#include <QString>

namespace client {

class MiraboUtil {
public:
    MiraboUtil() = delete;

    // Reads the service's "YYYY-MM-DD hh:mm:ss" as local date and time. A text with only the date
    // gives its midnight; missing, non-numeric or out-of-range pieces give an invalid QDateTime.
    static QDateTime parseMiraboDate(const QString& text);

    // A new flashcard with the same id and lesson name, question and answer exchanged.
    static Flashcard switchFlashcard(const Flashcard& flashcard);
};

} // namespace client
