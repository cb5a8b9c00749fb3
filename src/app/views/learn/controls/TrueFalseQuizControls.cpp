/*
 * Lets learners judge themselves: one button reveals the answer, and two others then take its
 * place to record whether it was known. Both steps run through pressed(), which stores the
 * judgement before calling changeHandler(), while answered() decides which buttons are visible.
 */
#include "app/views/learn/controls/TrueFalseQuizControls.h"

#include "app/utils/Locale.h"
#include "platform/ui/Button.h"

namespace app {

TrueFalseQuizControls::TrueFalseQuizControls(QWidget* parent) : BasicQuizControls(parent) {
    m_false = makeButton(Locale::getString(QStringLiteral("unknown")), QStringLiteral("redButton2 quizFont"), 200);
    m_false->setObjectName(QStringLiteral("falseButton"));
    m_true = makeButton(Locale::getString(QStringLiteral("known")), QStringLiteral("greenButton2 quizFont"), 200);
    m_true->setObjectName(QStringLiteral("trueButton"));
    connect(m_false, &platform::ui::Button::clicked, this, [this] { pressed(false); });
    connect(m_true, &platform::ui::Button::clicked, this, [this] { pressed(true); });
    invalidateProperties();
}

void TrueFalseQuizControls::pressed(bool known) {
    // Stored first, because changeHandler() may send the answer and isAnswerCorrect() reads this
    // field. The reveal passes false, which also clears a true left by the flashcard before.
    m_correctAnswer = known;
    changeHandler();
    invalidateProperties();
}

void TrueFalseQuizControls::commitProperties() {
    BasicQuizControls::commitProperties();
    mainButton()->setVisible(!answered());
    m_false->setVisible(answered());
    m_true->setVisible(answered());
}

void TrueFalseQuizControls::layoutContents(int width, int height) {
    BasicQuizControls::layoutContents(width, height);
    // The pair shares the top row with the main button; commitProperties() keeps them from showing
    // together.
    layoutTwoButtons(m_false, m_true, width);
}

} // namespace app
