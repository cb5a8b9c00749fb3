#pragma once

#include "app/views/learn/controls/QuizControls.h"

namespace app {

// The controls of browsing: "go back" on the left and "next" on the right, both grey. The first
// "next" turns the face to the answer and the second moves on; "go back" moves to the previous
// flashcard at any time except on the first. Every answer counts as right. On the last flashcard
// "next" reveals and then stays disabled, so browsing stops there.
class LookingControls : public BasicQuizControls {
    Q_OBJECT
public:
    explicit LookingControls(QWidget* parent = nullptr);

    bool isAnswerCorrect() const override { return true; }
    bool isPreviousAllowed() const override { return true; }
    platform::ui::Button* prevButton() const { return m_prev; }

protected:
    void commitProperties() override;
    void layoutContents(int width, int height) override;

private:
    platform::ui::Button* m_prev;
};

} // namespace app
