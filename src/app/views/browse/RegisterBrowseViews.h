#pragma once

namespace app {

// The Learn screen, the lesson lists and the search screen.
void registerBrowseViews();

} // namespace app
