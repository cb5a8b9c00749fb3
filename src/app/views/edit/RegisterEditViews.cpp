/*
 * Adds the lesson form, the flashcard form and the flashcard list to QuarnViews, each by its type
 * alone.
 */
#include "app/views/edit/RegisterEditViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/AddSetView.h"
#include "app/views/edit/ListSetView.h"

namespace app {

void registerEditViews() {
    QuarnViews::add<AddSetView>();
    QuarnViews::add<AddQuizView>();
    QuarnViews::add<ListSetView>();
}

} // namespace app
