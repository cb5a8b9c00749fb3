#pragma once

namespace app {

// Registers the welcome, sign-in and registration screens and loads their looks.
void registerAccountViews();

} // namespace app
