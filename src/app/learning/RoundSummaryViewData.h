#pragma once

#include "app/learning/QuizViewData.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace app {

// The round summary's data: the session and the mode screen that ended the round.
class RoundSummaryViewData {
public:
    explicit RoundSummaryViewData(QuizViewDataPtr quizData) : quizData(std::move(quizData)) {}

    QuizViewDataPtr quizData;

    // The mode screen (class name) that ended the round.
    const QString& quizType() const { return m_quizType; }
    RoundSummaryViewData& fromQuizType(QString quizClass);

    // The round's counted answers as whole percentages, each rounded on its own (halves up); 0
    // for a round without counted answers.
    int correctPercent() const;
    int wrongPercent() const;
    // The session's flashcards answered right so far, as a whole percentage of all of them.
    int progressPercent() const;

    // round(part * 100 / max(whole, 1)), halves up.
    static int percent(int part, int whole);

private:
    QString m_quizType;
};

using RoundSummaryViewDataPtr = std::shared_ptr<RoundSummaryViewData>;

} // namespace app

Q_DECLARE_METATYPE(std::shared_ptr<app::RoundSummaryViewData>)
