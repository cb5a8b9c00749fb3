#include "app/views/RegisterViews.h"

#include "app/views/NotYetImplementedView.h"
#include "app/views/QuarnViews.h"

// One include and one call per folder of screens.

namespace app {

void registerViews() {
    QuarnViews::add<NotYetImplementedView>();
}

} // namespace app
