#pragma once

#include <QString>

namespace app {

class I18NUtils {
public:
    // The plural ending of a noun group ("flash", "set") for a count: the text of group + the
    // last two digits of the count, or, when that is empty, the text of group + "n".
    static QString getSuffix(const QString& group, qint64 count);
};

} // namespace app
