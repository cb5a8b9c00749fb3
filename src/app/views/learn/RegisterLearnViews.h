#pragma once

namespace app {

// Registers the learning screens: the five mode screens and the round summary.
void registerLearnViews();

} // namespace app
