/*
 * Fills the screen registry, adding one class directly and leaving the rest to one call per
 * folder; it has to run before the first lookup, since QuarnViews::metaObject() gives null for a
 * class not registered.
 */
#include "app/views/RegisterViews.h"

#include "app/views/NotYetImplementedView.h"
#include "app/views/QuarnViews.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "app/views/shell/RegisterShellViews.h"
#include "app/views/edit/RegisterEditViews.h"
#include "app/views/account/RegisterAccountViews.h"
#include "app/views/courses/RegisterCoursesViews.h"
#include "app/views/browse/RegisterBrowseViews.h"

// One include and one call per folder of screens.

namespace app {

void registerViews() {
    QuarnViews::add<NotYetImplementedView>();
    registerLearnViews();
    registerShellViews();
    registerEditViews();
    registerAccountViews();
    registerCoursesViews();
    registerBrowseViews();
}

} // namespace app
