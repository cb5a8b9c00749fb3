#pragma once

#include <QString>
#include <QStringList>

namespace app {

struct DefaultsUtils {
    // The items of a comma-separated text in their order, each with the white space around it
    // removed; empty items stay, as empty texts.
    static QStringList commaSeparatedToArray(const QString& text);
};

} // namespace app
