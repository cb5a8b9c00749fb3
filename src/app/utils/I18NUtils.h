#pragma once

#include <QString>
#include <QStringList>

namespace app {

class I18NUtils {
public:
    // The plural ending of a noun group ("flash", "set") for a count: the text of group + the
    // last two digits of the count, or, when that is empty, the text of group + "n".
    static QString getSuffix(const QString& group, qint64 count);

    // Replaces each "{n}" by the n-th argument, in one pass: a placeholder without an argument
    // stays as it is, and text that an argument brings in is never substituted again.
    static QString substitute(const QString& text, const QStringList& args);
};

} // namespace app
