#pragma once

namespace app {

// The lesson editing screens: the lesson form, the flashcard form and the flashcard list.
void registerEditViews();

} // namespace app
