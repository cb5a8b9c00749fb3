#pragma once

#include "client/model/Flashcard.h"

#include <QMetaType>

namespace app {

// One answer as the answer controls judged it: the payload of QuizEvent "respondToFlashcard".
struct QuizAnswerData {
    bool correct = false;
    // True moves on; false asks for the previous flashcard (browsing and retyping).
    bool forward = true;
    // Milliseconds from showing the flashcard to its first reveal through the controls, or to
    // the sending when it was never revealed through them.
    quint32 thinking = 0;

    bool operator==(const QuizAnswerData&) const = default;
};

// The payload of QuizEvent "newQuiz", which the quiz screen dispatches on its answer controls:
// the flashcard now shown (already exchanged while the session's swap is on) and its position in
// the round.
struct NewFlashcardData {
    client::Flashcard flashcard;
    int index = 0;
};

} // namespace app

Q_DECLARE_METATYPE(app::QuizAnswerData)
Q_DECLARE_METATYPE(app::NewFlashcardData)
