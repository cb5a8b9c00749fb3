/*
 * Turns presses into quiz events and keeps the state of the flashcard being answered. A
 * NEW_FLASHCARD event resets that state; the first press through changeHandler() then reveals the
 * answer and the second responds, after which m_sent blocks further answers until the next
 * flashcard. Events bubble to a dispatcher among the parent widgets, whose listeners may hand over
 * the next flashcard within the dispatch, so the order of flag changes around a dispatch matters.
 * invalidateProperties() brings texts, styles and geometry in line with the state.
 * BasicQuizControls adds the main button and the geometry for one or two buttons.
 */
#include "app/views/learn/controls/QuizControls.h"

#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Style.h"

#include <QDateTime>
#include <QResizeEvent>

namespace app {

namespace {

void ensureControlsStyles() {
    // The initialiser of a static local runs once, so the style sheet is loaded for the first
    // controls only.
    static const bool loaded = [] {
        platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/controls.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace

const QString& QuizControls::LABEL_NEXT() {
    static const QString text = Locale::getString(QStringLiteral("go"));
    return text;
}

const QString& QuizControls::LABEL_SHOW() {
    static const QString text = Locale::getString(QStringLiteral("show"));
    return text;
}

const QString& QuizControls::LABEL_BACK() {
    static const QString text = Locale::getString(QStringLiteral("back"));
    return text;
}

// The gap is 10 pixels at density 160 and is cut to whole pixels, so density 240 gives 15.
QuizControls::QuizControls(QWidget* parent)
    : Component(parent),
      m_gap(int(10.0 * platform::ui::Density::application() / 160.0)),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    ensureControlsStyles();
    // The texts keep the language of the first controls made.
    LABEL_NEXT();
    LABEL_SHOW();
    LABEL_BACK();
    // Answers bubble to the nearest dispatcher among the widgets the controls sit in.
    setParentResolver([this]() -> platform::EventDispatcher* {
        // The search starts at the parent, because the controls are a dispatcher themselves and
        // would otherwise find themselves.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* d = dynamic_cast<platform::EventDispatcher*>(w))
                return d;
        return nullptr;
    });
    m_newQuiz = addEventListener(QuizEvent::NEW_FLASHCARD, [this](platform::Event& e) {
        if (auto* quiz = e.as<QuizEvent>(); quiz && quiz->data().canConvert<NewFlashcardData>())
            newFlashcardHandler(quiz->data().value<NewFlashcardData>());
    });
}

QuizControls::~QuizControls() = default;

int QuizControls::paddingLeft() const { return int(styles().scaled(QStringLiteral("paddingLeft"), 0)); }
int QuizControls::paddingRight() const { return int(styles().scaled(QStringLiteral("paddingRight"), 0)); }

void QuizControls::setAnswered(bool answered) {
    if (answered == m_answered)
        return;
    m_answered = answered;
    invalidateProperties();
}

// Runs on until the first reveal and gives the stored time from then on. The clamp covers a clock
// that was set back: a start of 5000 and a present time of 4000 give 0 instead of wrapping to a
// huge unsigned value.
quint32 QuizControls::thinkingTime() const {
    if (m_hasBeenAnswered)
        return m_thinking;
    return quint32(std::clamp<qint64>(now() - m_start, 0, std::numeric_limits<quint32>::max()));
}

void QuizControls::newFlashcardHandler(const NewFlashcardData& data) {
    m_flashcard = data.flashcard;
    m_index = data.index;
    m_answered = false;
    m_hasBeenAnswered = false;
    m_sent = false;
    // Lets a changeHandler() still on the stack notice that the flashcard was exchanged during its
    // dispatch.
    ++m_generation;
    m_start = now();
    invalidateProperties();
}

void QuizControls::changeHandler() {
    // Once the answer is out, input waits for the next flashcard.
    if (m_sent)
        return;
    // Compared again after the handlers. If a listener hands over the next flashcard while the
    // answer is being revealed, setting m_answered below would show the new flashcard as already
    // answered.
    const quint64 generation = m_generation;
    const bool wasAnswered = m_answered;
    if (wasAnswered)
        nextHandler();
    else
        answerHandler();
    // A screen that hands over the next flashcard while the answer is handled has set the state.
    if (generation != m_generation)
        return;
    // After a response without a new flashcard this turns the controls back to unanswered, while
    // m_sent still keeps presses out.
    m_answered = !wasAnswered;
    invalidateProperties();
}

void QuizControls::answerHandler() {
    dispatchEvent(std::make_shared<QuizEvent>(QuizEvent::SHOW_ANSWER, QVariant(), true));
    // After setAnswered(false) the answer can be revealed a second time; the time of the first
    // reveal is kept.
    if (!m_hasBeenAnswered) {
        // Must come before the flag is set, since thinkingTime() returns the stored value once it
        // is.
        m_thinking = thinkingTime();
        m_hasBeenAnswered = true;
    }
    if (vibrateOnError() && !isAnswerCorrect())
        if (NativeUtilService* native = NativeUtilFactory::instance())
            native->vibrate(100);
}

void QuizControls::nextHandler() { respond(isAnswerCorrect(), true); }

// Going back also uses up the flashcard's one answer, with the same judgement but forward set to
// false. Where going back is not allowed, the press counts as "next".
void QuizControls::previousHandler() {
    if (isPreviousAllowed())
        respond(isAnswerCorrect(), false);
    else
        nextHandler();
}

void QuizControls::respond(bool correct, bool forward) {
    // One answer per flashcard shown: a second press before the next flashcard arrives would
    // count the same flashcard twice.
    if (m_sent)
        return;
    // Set before the dispatch, because a listener may hand over the next flashcard within it and
    // so clear the flag. Set afterwards, it would block the new flashcard.
    m_sent = true;
    dispatchEvent(std::make_shared<QuizEvent>(QuizEvent::RESPOND_TO_FLASHCARD,
                                              QVariant::fromValue(QuizAnswerData{correct, forward, thinkingTime()}),
                                              true));
}

// The commit comes first because texts and styles change the size hints that the layout measures.
// Controls without a size yet are laid out later by resizeEvent().
void QuizControls::invalidateProperties() {
    commitProperties();
    updateGeometry();
    if (width() + height() > 0)
        layoutContents(width(), height());
    update();
}

void QuizControls::setButtonHeight(platform::ui::Button* button) {
    const int h = SizeUtil::defaultButtonHeight();
    button->setMinimumHeight(h);
    button->setMaximumHeight(h);
}

int QuizControls::measuredHeight() const {
    int h = 0;
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden())
            h = std::max(h, w->sizeHint().height());
    return h;
}

QSize QuizControls::sizeHint() const { return {width() > 0 ? width() : 320, measuredHeight()}; }

void QuizControls::layoutContents(int, int) {}

void QuizControls::resizeEvent(QResizeEvent* event) {
    // A layout pass that hands out no room leaves the controls as they were laid out.
    if (event->size().width() + event->size().height() <= 0)
        return;
    Component::resizeEvent(event);
    layoutContents(event->size().width(), event->size().height());
}

BasicQuizControls::BasicQuizControls(QWidget* parent) : QuizControls(parent) {
    m_main = new platform::ui::Button(LABEL_SHOW(), this);
    m_main->setObjectName(QStringLiteral("mainButton"));
    m_main->setStyleName(QStringLiteral("grayButton2 quizFont"));
    setPreferredMinimumWidth(m_main, 300);
    setButtonHeight(m_main);
    connect(m_main, &platform::ui::Button::clicked, this, [this] { mainButtonClicked(); });
}

platform::ui::Button* BasicQuizControls::makeButton(const QString& label, const QString& styleName, int minimumWidth) {
    auto* button = new platform::ui::Button(label, this);
    button->setStyleName(styleName);
    setPreferredMinimumWidth(button, minimumWidth);
    setButtonHeight(button);
    return button;
}

// Sets text and style in both branches, since the same button goes back and forth between the two
// looks.
void BasicQuizControls::commitProperties() {
    if (answered()) {
        m_main->setText(LABEL_NEXT());
        m_main->setStyleName(isAnswerCorrect() ? QStringLiteral("greenButton2 quizFont")
                                               : QStringLiteral("redButton2 quizFont"));
    } else {
        m_main->setText(LABEL_SHOW());
        m_main->setStyleName(QStringLiteral("grayButton2 quizFont"));
    }
}

// Kept as a property and not as the widget's own minimum because it is only a wish:
// mainButtonRect() honours it, while layoutTwoButtons() may make a button narrower.
void BasicQuizControls::setPreferredMinimumWidth(platform::ui::Button* button, int width) {
    button->setProperty("preferredMinimumWidth", width);
}

int BasicQuizControls::preferredWidth(const platform::ui::Button* button) {
    // A button without the property reads as 0, so its size hint decides.
    return std::max(button->sizeHint().width(), button->property("preferredMinimumWidth").toInt());
}

int BasicQuizControls::buttonHeight() const { return SizeUtil::defaultButtonHeight(); }

// Keeps room for one button even when all the children are hidden.
int BasicQuizControls::measuredHeight() const { return std::max(QuizControls::measuredHeight(), buttonHeight()); }

// The button fills the width between the paddings but never goes below its preferred width. With
// paddings of 10 and a preferred width of 300, a width of 400 gives 380 at x 10; a width of 280
// gives 300 at x -10, so the excess is shared by both sides.
QRect BasicQuizControls::mainButtonRect(int width, int y) const {
    const int preferred = preferredWidth(m_main);
    const int w = std::max(width - paddingLeft() - paddingRight(), preferred);
    const int x = paddingLeft() + (width - paddingLeft() - paddingRight() - w) / 2;
    return {x, y, w, buttonHeight()};
}

void BasicQuizControls::layoutContents(int width, int) { m_main->setGeometry(mainButtonRect(width)); }

void BasicQuizControls::layoutTwoButtons(platform::ui::Button* left, platform::ui::Button* right, int width, int y) {
    const int inner = width - paddingLeft() - paddingRight();
    if (!right) {
        left->setGeometry(paddingLeft(), y, inner, buttonHeight());
        return;
    }
    // The division drops an odd pixel, which ends up in the gap because the right button is placed
    // from the right edge. A width of 400 with paddings of 10 and a gap of 15 gives two buttons of
    // 182, at 10 and 208, with 16 between them.
    const int each = (inner - gap()) / 2;
    left->setGeometry(paddingLeft(), y, each, buttonHeight());
    right->setGeometry(width - paddingRight() - each, y, each, buttonHeight());
}

} // namespace app
