#pragma once

namespace app {

// Registers every screen class with QuarnViews; the application calls it once at start-up.
void registerViews();

} // namespace app
