#pragma once

#include "app/views/learn/controls/QuizControls.h"

namespace app {

class SpeechInput;

// The base of the modes in which the learner writes the answer: a text input with a speech
// button above the main button. Enter in the input and a recognised dictation run the main
// action as the button does, so the first of them reveals. Once revealed the input is locked and
// turns green or red.
class TextInputQuizControls : public BasicQuizControls {
    Q_OBJECT
public:
    explicit TextInputQuizControls(QWidget* parent = nullptr);

    // The judging rule: the written text equals the answer text once white space (space, tab,
    // carriage return, line feed, form feed) is taken from both ends of each; letter case,
    // accents, punctuation and inner spacing all count.
    static bool isAnswerRight(const QString& written, const QString& answer);
    // The judging rule on the text in the input, against the answer side of the flashcard shown.
    bool inputIsRight() const;
    bool isAnswerCorrect() const override { return inputIsRight(); }

    SpeechInput* answerInput() const { return m_answerInput; }

protected:
    // The placeholder of the unrevealed input.
    virtual QString prompt() const = 0;
    void commitProperties() override;
    void layoutContents(int width, int height) override;
    int measuredHeight() const override;
    int inputHeight() const;
    // The row of the main button (and of the buttons beside it).
    int buttonRowY() const { return inputHeight() + gap(); }

private:
    SpeechInput* m_answerInput;
    platform::ListenerHandle m_recognized;
};

// Retyping: the answer stands in the placeholder and the learner copies it. After the reveal
// "go back" (left) and "next" (right) take the learner back or on; neither works past the ends of
// the round, while Enter and dictation still reveal there.
class CopyQuizControls : public TextInputQuizControls {
    Q_OBJECT
public:
    explicit CopyQuizControls(QWidget* parent = nullptr);

    bool isPreviousAllowed() const override { return true; }
    platform::ui::Button* prevButton() const { return m_prev; }

protected:
    QString prompt() const override;
    void commitProperties() override;
    void layoutContents(int width, int height) override;

private:
    platform::ui::Button* m_prev;
};

// Typing: the learner types or dictates the answer. A wrong answer vibrates (setting
// "use_vibration") and offers "I'm right" beside a red "next", which sends the answer as right.
class TextQuizControls : public TextInputQuizControls {
    Q_OBJECT
public:
    explicit TextQuizControls(QWidget* parent = nullptr);

    bool isAnswerCorrect() const override { return m_forceGoodAnswer || inputIsRight(); }
    bool vibrateOnError() const override;
    platform::ui::Button* trueButton() const { return m_trueButton; }

protected:
    QString prompt() const override;
    void commitProperties() override;
    void layoutContents(int width, int height) override;

private:
    platform::ui::Button* m_trueButton;
    bool m_forceGoodAnswer = false;
};

} // namespace app
