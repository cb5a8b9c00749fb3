/*
 * Splits at each comma first, then trims the pieces in place.
 */
#include "app/utils/DefaultsUtils.h"

namespace app {

QStringList DefaultsUtils::commaSeparatedToArray(const QString& text) {
    QStringList items = text.split(u',');
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

} // namespace app
