#pragma once

#include "app/events/QuizEvent.h"
#include "app/views/learn/controls/QuizAnswerData.h"
#include "app/views/learn/controls/QuizSessionInfo.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Component.h"

#include <functional>
#include <memory>

namespace platform::ui {
class Button;
}

namespace app {

// The answer controls below the flashcard face. They take each flashcard from a "newQuiz" event
// dispatched on them (data: NewFlashcardData), reveal the answer with a bubbling "showAnswer"
// and send the judged answer with a bubbling "respondToFlashcard" (data: QuizAnswerData). The
// thinking time runs from the "newQuiz" event to the first reveal through the controls, or to
// the sending when there was none.
class QuizControls : public platform::ui::Component, public platform::EventDispatcher {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit QuizControls(QWidget* parent = nullptr);
    ~QuizControls() override;

    // The answer side is in view; the next main action sends the answer. Writing another value
    // (the quiz screen flipping the face) sends nothing and leaves the clock alone.
    bool answered() const { return m_answered; }
    void setAnswered(bool answered);
    // The thinking time as it would be sent now.
    quint32 thinkingTime() const;

    void setQuizData(std::shared_ptr<const QuizSessionInfo> session) { m_session = std::move(session); }
    // The screen's session: read live, as it moves on.
    void setQuizData(std::shared_ptr<const QuizViewData> session) {
        m_session = std::make_shared<QuizViewDataSession>(std::move(session));
    }
    const QuizSessionInfo* quizData() const { return m_session.get(); }

    const client::Flashcard& flashcard() const { return m_flashcard; }
    int index() const { return m_index; }
    bool hasBeenAnswered() const { return m_hasBeenAnswered; }

    virtual bool isAnswerCorrect() const { return false; }
    virtual bool isPreviousAllowed() const { return false; }
    virtual bool vibrateOnError() const { return false; }

    // For exact thinking times in tests.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Lengths of the layout: the side paddings from the styles and the gap between rows and
    // buttons (10 pixels at density 160).
    int paddingLeft() const;
    int paddingRight() const;
    int gap() const { return m_gap; }

    // The texts of the buttons, looked up once for the life of the application.
    static const QString& LABEL_NEXT();
    static const QString& LABEL_SHOW();
    static const QString& LABEL_BACK();

protected:
    virtual void newFlashcardHandler(const NewFlashcardData& data);
    // The main action: reveal, or send the answer forward once revealed.
    virtual void changeHandler();
    virtual void answerHandler();
    virtual void nextHandler();
    virtual void previousHandler();
    // Brings the children in line with the state; every mode adds its own after its base's.
    virtual void commitProperties() {}
    // Places the children after every layout pass.
    virtual void layoutContents(int width, int height);
    // The height the mode's children need.
    virtual int measuredHeight() const;

    // Commits, measures and lays out again.
    void invalidateProperties();
    static void setButtonHeight(platform::ui::Button* button);
    void respond(bool correct, bool forward);
    qint64 now() const { return m_clock(); }
    // An answer went out for the flashcard shown; input waits for the next one.
    bool answerSent() const { return m_sent; }

    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<const QuizSessionInfo> m_session;
    client::Flashcard m_flashcard;
    int m_index = 0;
    bool m_answered = false;
    bool m_hasBeenAnswered = false;
    bool m_sent = false; // an answer went out for the flashcard shown
    quint64 m_generation = 0; // counts the flashcards handed over
    qint64 m_start = 0;
    quint32 m_thinking = 0;
    int m_gap;
    Clock m_clock;
    platform::ListenerHandle m_newQuiz;
};

// The one-button control: "show answer" in grey while unrevealed, then "next" in green for a
// right answer or red for a wrong one. The base of every mode's controls.
class BasicQuizControls : public QuizControls {
    Q_OBJECT
public:
    explicit BasicQuizControls(QWidget* parent = nullptr);

    bool isAnswerCorrect() const override { return true; }
    platform::ui::Button* mainButton() const { return m_main; }

protected:
    // A press of the main button: the main action.
    virtual void mainButtonClicked() { changeHandler(); }
    void commitProperties() override;
    void layoutContents(int width, int height) override;
    int measuredHeight() const override;
    // A left and an optional right button side by side at the top, each half of the inner width
    // less the gap; one button alone takes the whole inner width.
    void layoutTwoButtons(platform::ui::Button* left, platform::ui::Button* right, int width, int y = 0);
    // The main button's place: the inner width (never below its preferred width), centred.
    QRect mainButtonRect(int width, int y = 0) const;
    int buttonHeight() const;
    // The width a button never goes below when it has a row of its own; a row shared by two
    // buttons gives each its half.
    static void setPreferredMinimumWidth(platform::ui::Button* button, int width);
    static int preferredWidth(const platform::ui::Button* button);
    // Made once, after the main button: a button of the mode's controls.
    platform::ui::Button* makeButton(const QString& label, const QString& styleName, int minimumWidth);

private:
    platform::ui::Button* m_main;
};

} // namespace app
