/*
 * Adds the quiz mode screens and then the round summary to QuarnViews.
 */
#include "app/views/learn/RegisterLearnViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/RoundSummaryView.h"

namespace app {

void registerLearnViews() {
    registerQuizViews();
    QuarnViews::add<RoundSummaryView>();
}

} // namespace app
