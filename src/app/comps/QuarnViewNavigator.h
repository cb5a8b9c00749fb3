#pragma once

#include "platform/ui/ViewNavigator.h"

namespace app {

// A stack navigator that turns its pointer input back on before every screen change, so that
// a screen that blocked input while busy never leaves the next one deaf.
class QuarnViewNavigator : public platform::ui::ViewNavigator {
    Q_OBJECT
public:
    using platform::ui::ViewNavigator::ViewNavigator;

protected:
    void commitNavigation(Action action) override;
};

} // namespace app
