#pragma once

namespace app {

// Registers the shell's screens: settings, offline, what's new and the error report.
void registerShellViews();

} // namespace app
