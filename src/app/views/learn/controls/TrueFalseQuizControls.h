#pragma once

#include "app/views/learn/controls/QuizControls.h"

namespace app {

// The controls of self evaluation: "show answer" while unrevealed, then "revise" (left, sends a
// wrong answer) and "I know" (right, sends a right one), both forward.
class TrueFalseQuizControls : public BasicQuizControls {
    Q_OBJECT
public:
    explicit TrueFalseQuizControls(QWidget* parent = nullptr);

    bool isAnswerCorrect() const override { return m_correctAnswer; }
    platform::ui::Button* falseButton() const { return m_false; }
    platform::ui::Button* trueButton() const { return m_true; }

protected:
    void mainButtonClicked() override { pressed(false); }
    void commitProperties() override;
    void layoutContents(int width, int height) override;

private:
    void pressed(bool known);

    platform::ui::Button* m_false;
    platform::ui::Button* m_true;
    bool m_correctAnswer = false;
};

} // namespace app
