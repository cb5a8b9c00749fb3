/*
 * Runs the quiz modes in which the answer is written: the base wires the input and compares the
 * text, and two modes each put a second button beside the main one. commitProperties() runs from
 * base to derived and sets up the children for the revealed or the unrevealed state, and
 * layoutContents() then places the buttons for that same state. The comparison is not stored but
 * made again from the live text whenever it is needed, so the text must not change while the
 * answer is revealed.
 */
#include "app/views/learn/controls/TextInputQuizControls.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/learning/LearningSettings.h"
#include "app/utils/Locale.h"
#include "platform/text/AsciiSpace.h"
#include "platform/ui/Button.h"

#include <QPalette>

namespace app {

namespace {

// The text input's skin takes its text colour when it is attached; the verdict's look changes
// it later, so the colour goes to the editor here too.
void applyTextColour(QuarnTextInput* input) {
    // Changes only the text role in a copy of the palette, so the editor's other colours stay. The
    // style name must be set before this call, because the colour is read from the input's current
    // styles; 0x333333 stands in when they have none.
    QWidget* editor = input->editor();
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, input->styles().color(QStringLiteral("color"), QColor(0x333333)));
    editor->setPalette(pal);
}

} // namespace

TextInputQuizControls::TextInputQuizControls(QWidget* parent) : BasicQuizControls(parent) {
    m_answerInput = new SpeechInput(this);
    m_answerInput->setObjectName(QStringLiteral("answerInput"));
    // Enter reaches the input's own handling first (it closes the keyboard), then this.
    connect(m_answerInput->textInput(), &platform::ui::TextInput::enter, this, [this] { changeHandler(); });
    m_recognized = m_answerInput->addEventListener(SpeechInput::RECOGNIZED, [this](platform::Event&) { changeHandler(); });
}

// Only the ends are trimmed: " Paris " matches "Paris", but "paris" does not. Two texts that are
// empty after trimming are equal, so an empty input is right for an empty answer.
bool TextInputQuizControls::isAnswerRight(const QString& written, const QString& answer) {
    return platform::trimAsciiSpace(written) == platform::trimAsciiSpace(answer);
}

bool TextInputQuizControls::inputIsRight() const {
    return isAnswerRight(m_answerInput->textInput()->text(), flashcard().answer.text());
}

void TextInputQuizControls::commitProperties() {
    BasicQuizControls::commitProperties();
    QuarnTextInput* input = m_answerInput->textInput();
    if (answered()) {
        m_answerInput->setInputEnabled(false);
        input->setStyleName(inputIsRight() ? QStringLiteral("greenText") : QStringLiteral("redText"));
        applyTextColour(input);
    } else {
        // Dictation listens in the language of the side to write.
        m_answerInput->setLang(flashcard().answer.meta.lang);
        input->setStyleName(QString());
        applyTextColour(input);
        // Each commit in the unrevealed state empties the input, so invalidateProperties() must
        // not run while the learner is typing.
        input->setText(QString());
        m_answerInput->setPrompt(prompt());
        m_answerInput->setInputEnabled(true);
    }
}

int TextInputQuizControls::inputHeight() const { return m_answerInput->sizeHint().height(); }

// A second button shares the main button's row, so this height holds for both modes.
int TextInputQuizControls::measuredHeight() const { return inputHeight() + gap() + mainButton()->maximumHeight(); }

void TextInputQuizControls::layoutContents(int width, int) {
    m_answerInput->setGeometry(paddingLeft(), 0, width - paddingLeft() - paddingRight(), inputHeight());
    mainButton()->setGeometry(mainButtonRect(width, buttonRowY()));
}

CopyQuizControls::CopyQuizControls(QWidget* parent) : TextInputQuizControls(parent) {
    m_prev = makeButton(LABEL_BACK(), QStringLiteral("grayButton2 quizFont"), 200);
    m_prev->setObjectName(QStringLiteral("prevButton"));
    connect(m_prev, &platform::ui::Button::clicked, this, [this] { previousHandler(); });
    // A virtual call from a base constructor does not reach this class, so the commit that takes
    // in m_prev has to start here, once the button exists.
    invalidateProperties();
}

QString CopyQuizControls::prompt() const {
    return Locale::getString(QStringLiteral("copy"), {flashcard().answer.text()});
}

void CopyQuizControls::commitProperties() {
    TextInputQuizControls::commitProperties();
    const QuizSessionInfo* session = quizData();
    platform::ui::Button* main = mainButton();
    // Without a session the ends of the round are unknown, and both buttons stay enabled.
    main->setEnabled(!(session && session->isLastFlashcard()));
    m_prev->setEnabled(!(session && session->isFirstFlashcard()));
    if (answered()) {
        const QString style = inputIsRight() ? QStringLiteral("greenButton2 quizFont") : QStringLiteral("redButton2 quizFont");
        main->setStyleName(style);
        main->setText(LABEL_NEXT());
        m_prev->setStyleName(style);
        m_prev->show();
    } else {
        main->setStyleName(QStringLiteral("grayButton2 quizFont"));
        main->setText(LABEL_SHOW());
        m_prev->hide();
    }
}

void CopyQuizControls::layoutContents(int width, int height) {
    TextInputQuizControls::layoutContents(width, height);
    // Replaces the place the base has just given the main button: half of the row once m_prev is
    // visible, the whole inner width before.
    if (answered())
        layoutTwoButtons(m_prev, mainButton(), width, buttonRowY());
    else
        layoutTwoButtons(mainButton(), nullptr, width, buttonRowY());
}

TextQuizControls::TextQuizControls(QWidget* parent) : TextInputQuizControls(parent) {
    m_trueButton = makeButton(Locale::getString(QStringLiteral("im_right")), QStringLiteral("greenButton2 quizFont"), 0);
    m_trueButton->setObjectName(QStringLiteral("trueButton"));
    connect(m_trueButton, &platform::ui::Button::clicked, this, [this] {
        if (answerSent())
            return;
        // Set before nextHandler(), so that isAnswerCorrect() is already true when the answer goes
        // out, although the text is wrong.
        m_forceGoodAnswer = true;
        nextHandler();
    });
    invalidateProperties();
}

bool TextQuizControls::vibrateOnError() const { return LearningSettings::vibrate(); }

QString TextQuizControls::prompt() const { return Locale::getString(QStringLiteral("type")); }

void TextQuizControls::commitProperties() {
    // The claim holds for one revealed answer; if it were kept, the next wrong text would count as
    // right.
    if (!answered())
        m_forceGoodAnswer = false;
    TextInputQuizControls::commitProperties();
    // Asks inputIsRight() and not isAnswerCorrect(), so the button does not vanish once the
    // learner has claimed the answer.
    m_trueButton->setVisible(answered() && !inputIsRight());
}

void TextQuizControls::layoutContents(int width, int height) {
    TextInputQuizControls::layoutContents(width, height);
    // The same condition as for the button's visibility in commitProperties(); if they differ, a
    // hidden button takes half of the row.
    if (answered() && !inputIsRight())
        layoutTwoButtons(m_trueButton, mainButton(), width, buttonRowY());
}

} // namespace app
