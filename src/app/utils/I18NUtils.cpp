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

} // namespace app
