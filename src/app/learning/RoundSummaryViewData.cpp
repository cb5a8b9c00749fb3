/*
 * Turns the session's counters into whole percentages at each call, so the figures follow the
 * session until its next round resets the round's counters.
 */
#include "app/learning/RoundSummaryViewData.h"

#include <cmath>

namespace app {

RoundSummaryViewData& RoundSummaryViewData::fromQuizType(QString quizClass) {
    m_quizType = std::move(quizClass);
    return *this;
}

int RoundSummaryViewData::percent(int part, int whole) {
    // 1 of 8 gives 12.5 and so 13, while 7 of 8 gives 88: two shares of one round can add up to
    // 101.
    return int(std::floor(part * 100.0 / std::max(whole, 1) + 0.5));
}

int RoundSummaryViewData::correctPercent() const {
    if (!quizData)
        return 0;
    return percent(quizData->goodInRound, quizData->goodInRound + quizData->badInRound);
}

int RoundSummaryViewData::wrongPercent() const {
    if (!quizData)
        return 0;
    return percent(quizData->badInRound, quizData->goodInRound + quizData->badInRound);
}

int RoundSummaryViewData::progressPercent() const {
    // An empty session has nothing left to learn: no division by its zero flashcards.
    if (!quizData)
        return 0;
    return percent(quizData->getCorrectCount(), quizData->totalCount());
}

} // namespace app
