/*
 * Sets the symbol colour once, at construction; everything else is inherited.
 */
#include "app/comps/BusyIndicator.h"

namespace app {

BusyIndicator::BusyIndicator(QWidget* parent) : platform::ui::BusyIndicator(parent) {
    setStyle(QStringLiteral("symbolColor"), QStringLiteral("#FFFFFF"));
}

} // namespace app
