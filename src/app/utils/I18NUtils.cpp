#include "app/utils/I18NUtils.h"

#include "app/utils/Locale.h"

namespace app {

QString I18NUtils::getSuffix(const QString& group, qint64 count) {
    const qint64 lastTwo = count % 100;
    // 101, 201, ... take the general plural in every language, never the singular of 1.
    if (lastTwo != 1 || count == 1) {
        const QString ending = Locale::getString(group + QString::number(lastTwo));
        if (!ending.isEmpty())
            return ending;
    }
    return Locale::getString(group + u'n');
}

QString I18NUtils::substitute(const QString& text, const QStringList& args) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            qsizetype j = i + 1;
            while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
                ++j;
            if (j > i + 1 && j < text.size() && text[j] == u'}') {
                bool ok = false;
                const qsizetype n = QStringView(text).sliced(i + 1, j - i - 1).toLongLong(&ok);
                if (ok && n < args.size()) {
                    out += args[n];
                    i = j + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace app
