/*
 * Hands four screen classes to the QuarnViews registry as template arguments, which is why the
 * full header of each is included here.
 */
#include "app/views/shell/RegisterShellViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/shell/OfflineView.h"
#include "app/views/shell/ReportErrorView.h"
#include "app/views/shell/SettingsView.h"
#include "app/views/shell/WhatsNewView.h"

namespace app {

void registerShellViews() {
    QuarnViews::add<SettingsView>();
    QuarnViews::add<OfflineView>();
    QuarnViews::add<WhatsNewView>();
    QuarnViews::add<ReportErrorView>();
}

} // namespace app
