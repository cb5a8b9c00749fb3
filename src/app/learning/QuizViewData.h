#pragma once

#include "app/learning/PictureMemory.h"
#include "app/learning/Random.h"
#include "client/model/BinaryData.h"
#include "client/model/Flashcard.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace app {

// The state of one learning session, from its start to its end: the flashcards, the order of the
// current round, the wrong answers of the round, the counters, the browsing offset, the mode in
// use and the recordings handed from one mode screen to the next. Every screen of the session
// holds the same object (the navigation data); nothing else keeps it.
//
// A round ends when its order is answered through or when its wrong answers reach the repeat-round
// threshold; the next round holds the wrong flashcards in the order of the answers, then those the
// round did not reach, shuffled again with "randomize" on. A flashcard answered right once in a
// counting mode never returns. Browsing and retyping only move the browsing offset.
class QuizViewData {
public:
    static constexpr int DEFAULT_REPEAT_ROUND_THRESHOLD = 20;

    // A threshold below 1 is the default. An empty source is the process's (Random::source()).
    explicit QuizViewData(int repeatRoundThreshold = DEFAULT_REPEAT_ROUND_THRESHOLD, RandomSource random = {});

    int round = 1;
    int goodInRound = 0; // right answers of this round in a counting mode
    int badInRound = 0;  // wrong answers of this round in a counting mode
    // The next mode screen added for this session shows no mode toast.
    bool hideToast = false;
    // "s" + lesson id, or "p" + folder or course id; keys the remembered mode and the swap.
    QString identifier;
    // Recordings of the flashcard shown, handed by a mode screen to the next one.
    std::optional<client::BinaryData> questionSound;
    std::optional<client::BinaryData> answerSound;
    // The flashcard on screen is shown with question and answer exchanged.
    bool switched = false;
    // The session's pictures decoded ahead, for every mode screen of the session.
    std::shared_ptr<PictureMemory> pictures = std::make_shared<PictureMemory>();

    QuizViewData& withIdentifier(QString id);
    // Takes the session's flashcards and builds the first round; reads "randomize" once, here.
    QuizViewData& usingFlashcards(QList<client::Flashcard> flashcards);
    // The same with "randomize" given.
    QuizViewData& usingFlashcards(QList<client::Flashcard> flashcards, bool randomize);

    int count() const { return m_roundFlashcardsCount; }
    int totalCount() const { return m_totalFlashcardsCount; }
    const QList<client::Flashcard>& flashcards() const { return m_flashcards; }
    // The position of the flashcard on screen in the round order.
    int currentRoundIndex() const { return m_currentRoundIndex + m_browsingDelta; }
    // Null when the position holds none (the end of the round, an empty session).
    const client::Flashcard* getCurrentFlashcard() const;
    int getCorrectCount() const { return m_goodTotal; }
    bool isFirstFlashcard() const { return currentRoundIndex() == 0; }
    bool isLastFlashcard() const { return currentRoundIndex() >= m_roundOrder.size() - 1; }
    bool isEndOfRound() const { return currentRoundIndex() == m_roundOrder.size(); }
    bool isRepeatRoundDue() const { return m_badFlashcardIndices.size() == m_repeatRoundThreshold; }
    bool hasMoreFlashcards() const;
    // Browsing or retyping: answers move the browsing offset only.
    bool isBrowsing() const;
    // The flashcards at the next `count` positions of the round order after the one on screen.
    QList<client::Flashcard> getForwardFlashcards(int count) const;

    void answeredFlashcard(bool answerCorrect, bool forward);
    // A different mode screen (class name) becomes the mode in use and drops the browsing offset.
    void usingMode(const QString& modeClass);
    // Builds the next round; run by the round summary.
    void prepareNextRound();

    const QString& currentMode() const { return m_currentMode; }
    int repeatRoundThreshold() const { return m_repeatRoundThreshold; }
    bool randomized() const { return m_randomized; }
    // Positions in flashcards(): the round order, and the wrong answers of the round.
    const QList<int>& roundOrder() const { return m_roundOrder; }
    const QList<int>& badFlashcardIndices() const { return m_badFlashcardIndices; }

private:
    void shuffle();

    QList<client::Flashcard> m_flashcards;
    QList<int> m_roundOrder;
    QList<int> m_badFlashcardIndices;
    int m_currentRoundIndex = 0;
    int m_browsingDelta = 0;
    int m_totalFlashcardsCount = 0;
    int m_roundFlashcardsCount = 0;
    int m_goodTotal = 0;
    int m_repeatRoundThreshold = DEFAULT_REPEAT_ROUND_THRESHOLD;
    QString m_currentMode;
    bool m_randomized = false;
    RandomSource m_random;
};

using QuizViewDataPtr = std::shared_ptr<QuizViewData>;

} // namespace app

Q_DECLARE_METATYPE(std::shared_ptr<app::QuizViewData>)
