/*
 * Hands three account screen classes to QuarnViews as template arguments, so the caller needs none
 * of their headers.
 */
#include "app/views/account/RegisterAccountViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterUserView.h"

namespace app {

void registerAccountViews() {
    QuarnViews::add<HomeView>();
    QuarnViews::add<LogInUserView>();
    QuarnViews::add<RegisterUserView>();
}

} // namespace app
