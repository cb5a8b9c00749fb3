/*
 * Turns pointer input on first, then lets the base class commit the navigation.
 */
#include "app/comps/QuarnViewNavigator.h"

namespace app {

void QuarnViewNavigator::commitNavigation(Action action) {
    setPointerInputEnabled(true);
    platform::ui::ViewNavigator::commitNavigation(action);
}

} // namespace app
