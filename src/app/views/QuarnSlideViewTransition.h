#pragma once

#include "platform/ui/ViewNavigator.h"

namespace app {

// The navigator's slides; the action bar stays still while the screens move.
struct QuarnSlideViewTransition {
    using Direction = platform::ui::Transition::Direction;
    static platform::ui::Transition make(Direction direction = Direction::Right) {
        return platform::ui::Transition::slide(direction);
    }
    // The default of pushes and of pops.
    static inline const platform::ui::Transition SLIDE_LEFT = platform::ui::Transition::slide(Direction::Left);
    static inline const platform::ui::Transition SLIDE_RIGHT = platform::ui::Transition::slide(Direction::Right);
};

} // namespace app
