#pragma once

#include "app/views/learn/QuizViewBase.h"

namespace app {

// The base of the two browsing modes (browsing and retyping), whose answers move the position
// only.
class LookingQuizViewBase : public QuizViewBase {
    Q_OBJECT
public:
    using QuizViewBase::QuizViewBase;
};

// Browsing: "go" reveals and moves on, "back" moves back.
class LookingQuizView : public LookingQuizViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit LookingQuizView(QWidget* parent = nullptr);
};

// Self evaluation: "show answer", then "revise" or "I know".
class TrueFalseQuizView : public QuizViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TrueFalseQuizView(QWidget* parent = nullptr);
};

// Multiple choice: four rows, one of them right. Keeps the screen in portrait while active.
class ChooseQuizView : public QuizViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ChooseQuizView(QWidget* parent = nullptr);

    // The application keeps the portrait aspect while a multiple-choice screen is active; on a
    // desktop window this only records the wish.
    static bool portraitLocked();

protected:
    void activated() override;
    void deactivated() override;
};

// Retyping: the answer stands in the prompt and is copied.
class CopyQuizView : public LookingQuizViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit CopyQuizView(QWidget* parent = nullptr);
};

// Typing: the answer typed or dictated, "I'm right" after a wrong one.
class TextQuizView : public QuizViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TextQuizView(QWidget* parent = nullptr);
};

// Registers the mode screens whose answer controls this build has.
void registerQuizViews();

} // namespace app
