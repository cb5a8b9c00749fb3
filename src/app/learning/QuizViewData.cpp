/*
 * Moves a learning session through its rounds by keeping lists of positions into one flashcard
 * list, which itself stays in the order given. Loading the flashcards builds the first order; each
 * answer in a counting mode then advances the round index and records a wrong position, while
 * browsing shifts a separate offset. The flashcard on screen is found from the sum of the two. The
 * next round is built from the wrong positions and those not reached, and the counters of the
 * round start again.
 */
#include "app/learning/QuizViewData.h"

#include "app/learning/LearningSettings.h"
#include "app/views/QuarnViews.h"

#include <cmath>

namespace app {

QuizViewData::QuizViewData(int repeatRoundThreshold, RandomSource random)
    : m_repeatRoundThreshold(repeatRoundThreshold > 0 ? repeatRoundThreshold : DEFAULT_REPEAT_ROUND_THRESHOLD),
      m_random(std::move(random)) {}

QuizViewData& QuizViewData::withIdentifier(QString id) {
    identifier = std::move(id);
    return *this;
}

QuizViewData& QuizViewData::usingFlashcards(QList<client::Flashcard> flashcards) {
    return usingFlashcards(std::move(flashcards), LearningSettings::randomize());
}

QuizViewData& QuizViewData::usingFlashcards(QList<client::Flashcard> flashcards, bool randomize) {
    m_randomized = randomize;
    m_roundOrder.clear();
    // The positions are counted from the parameter, so this loop has to run before the list is
    // moved into the session.
    for (int i = 0; i < flashcards.size(); ++i)
        m_roundOrder << i;
    shuffle();
    m_flashcards = std::move(flashcards);
    m_totalFlashcardsCount = int(m_flashcards.size());
    m_roundFlashcardsCount = m_totalFlashcardsCount;
    return *this;
}

const client::Flashcard* QuizViewData::getCurrentFlashcard() const {
    const int at = currentRoundIndex();
    if (at < 0 || at >= m_roundOrder.size())
        return nullptr;
    const int position = m_roundOrder.at(at);
    // The pointer leads into the session's own list and must not be kept across a call that loads
    // other flashcards.
    return position >= 0 && position < m_flashcards.size() ? &m_flashcards.at(position) : nullptr;
}

bool QuizViewData::hasMoreFlashcards() const {
    // The browsing offset is left out on purpose of the count: looking through to the end of a
    // round answers nothing, so its flashcards are still to come.
    return m_currentRoundIndex < m_roundOrder.size() || !m_badFlashcardIndices.isEmpty();
}

bool QuizViewData::isBrowsing() const {
    return m_currentMode == QuarnViews::QUIZ_LOOKING || m_currentMode == QuarnViews::QUIZ_COPY;
}

QList<client::Flashcard> QuizViewData::getForwardFlashcards(int count) const {
    QList<client::Flashcard> out;
    for (int at = currentRoundIndex() + 1; at < m_roundOrder.size() && out.size() < count; ++at) {
        if (at >= 0)
            out << m_flashcards.at(m_roundOrder.at(at));
    }
    return out;
}

void QuizViewData::answeredFlashcard(bool answerCorrect, bool forward) {
    if (isBrowsing()) {
        // The browsing position stays within the round: from its first flashcard to its end.
        const int at = currentRoundIndex() + (forward ? 1 : -1);
        // With 2 of 5 flashcards answered, the offset can run from -2 (the first flashcard) to 3
        // (the end of the round).
        if (at >= 0 && at <= m_roundOrder.size())
            m_browsingDelta += forward ? 1 : -1;
        return;
    }
    // An answer with no flashcard on screen (a second answer after the round's last) would count a
    // flashcard twice and name a position outside the round: it is not recorded.
    if (isEndOfRound() || !getCurrentFlashcard())
        return;
    if (answerCorrect) {
        ++goodInRound;
        ++m_goodTotal;
    } else {
        m_badFlashcardIndices << m_roundOrder.at(currentRoundIndex());
        ++badInRound;
    }
    if (!isEndOfRound())
        ++m_currentRoundIndex;
}

void QuizViewData::usingMode(const QString& modeClass) {
    if (modeClass == m_currentMode)
        return;
    m_currentMode = modeClass;
    // Without the offset, a counting mode starts at the first flashcard not yet answered, wherever
    // browsing had stopped.
    m_browsingDelta = 0;
}

void QuizViewData::prepareNextRound() {
    // If the order is 3, 0, 2, 1 and the round stops after 3 was wrong and 0 right, the next order
    // is 3, 2, 1 before any shuffle.
    QList<int> order = m_badFlashcardIndices;
    for (int at = m_currentRoundIndex; at < m_roundOrder.size(); ++at)
        order << m_roundOrder.at(at);
    m_roundOrder = std::move(order);
    m_badFlashcardIndices.clear();
    shuffle();
    // Equal to the flashcards not yet answered right (total less right answers).
    m_roundFlashcardsCount = int(m_roundOrder.size());
    m_currentRoundIndex = 0;
    ++round;
    goodInRound = 0;
    badInRound = 0;
    m_browsingDelta = 0;
}

void QuizViewData::shuffle() {
    if (!m_randomized)
        return;
    QList<int> left = std::move(m_roundOrder);
    QList<int> shuffled;
    shuffled.reserve(left.size());
    while (!left.isEmpty()) {
        // The last position left takes no random number, because a maximum of 0 returns at once: 4
        // flashcards use 3 draws.
        const int at = Random::integer(int(left.size()) - 1, m_random ? m_random : Random::source());
        shuffled << left.takeAt(at);
    }
    m_roundOrder = std::move(shuffled);
}

} // namespace app
