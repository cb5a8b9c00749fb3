/*
 * Drives a learning screen from its first showing to the end of a round. Being shown leads to
 * added(), which takes the session from the navigation data, attaches the listeners and puts up
 * the first flashcard. An answer event from the controls goes through recordAnswer and a
 * zero-delay timer to changeFlashcard, which shows the next card or ends the round. m_session is
 * shared with the controls and with the screens navigated to, and much of the code here uses it
 * unchecked, so it must run after added() has found a session. Taps come from an application-wide
 * event filter and count only inside the band set by layoutParts.
 */
#include "app/views/learn/QuizViewBase.h"

#include "app/events/QuizEvent.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/learning/LearningSettings.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/LearnModeSelectionEvent.h"
#include "app/views/learn/LearnStyles.h"
#include "app/views/learn/controls/ProgressBar.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "app/views/learn/controls/QuizAnswerData.h"
#include "app/views/learn/controls/QuizControls.h"
#include "app/views/learn/controls/QuizSessionInfo.h"
#include "client/MiraboUtil.h"
#include "client/api/call/LoadImage.h"
#include "client/event/DownloadEvents.h"
#include "client/model/FlashcardAnswer.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewMenu.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QTouchEvent>
#include <QWindow>

#include <cmath>

namespace app {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("pl.tolvern.views.learn.quiz.QuizViewBase"));
    return log;
}

// A press and release this close (pixels at density 240) and this quick make a tap.
constexpr double TAP_SLOP = 16;
// The limit is inclusive and serves three checks: the one-finger tap, the two-finger tap, and the
// age at which a remembered press gives way to a new one at the same spot.
constexpr int TAP_MS = 700;

// The function-local static exists from the first call on, so the clock can be set at any time. It
// is empty until then, and empty means that the controls keep their own clock.
std::function<qint64()>& controlsClock() {
    static std::function<qint64()> clock;
    return clock;
}

// Both tables are in the order of the mode numbers, so mode 2 gives CHOOSE, or CHOOSE_BLUE when
// active. The result is a reference into the icon set or to a static empty picture, not to a
// local.
const Picture& modePicture(int mode, bool active) {
    const QuarnIcons& icons = QuarnIcons::instance();
    static const Picture none;
    const Picture* grey[] = {&icons.LOOKING, &icons.IF_KNOW, &icons.CHOOSE, &icons.COPY, &icons.TEXT};
    const Picture* blue[] = {&icons.LOOKING_BLUE, &icons.IF_KNOW_BLUE, &icons.CHOOSE_BLUE, &icons.COPY_BLUE,
                             &icons.TEXT_BLUE};
    // Checked before the tables are indexed: -1 or 5 gives the empty picture.
    if (mode < 0 || mode >= QuizViewBase::MODE_COUNT)
        return none;
    return active ? *blue[mode] : *grey[mode];
}

// A pixmap takes over the image's own pixel ratio. Setting it to 1 makes one image pixel count as
// one widget unit, so a picture scaled beforehand is drawn at exactly that size.
QPixmap pixmapOf(const QImage& image) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

} // namespace

// The session is not known yet: the constructor only builds the widgets, and everything that
// depends on the flashcards waits for added().
QuizViewBase::QuizViewBase(QuizMode mode, QWidget* parent) : MiraboViewBase(parent), m_mode(std::move(mode)) {
    // Comes before the background colour is resolved and before the children are given their style
    // names.
    LearnStyles::load();
    setAttribute(Qt::WA_StyledBackground, true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, LearnStyles::resolve(QStringLiteral("quizScreen")).color(QStringLiteral("backgroundColor"), Qt::white));
    setPalette(palette);
    createChildren();
    connect(this, &platform::ui::View::removing, this, &QuizViewBase::removed);
}

// The removing signal may have led here already, so removed() has to bear being run twice. Here it
// also covers a screen that is deleted without that signal.
QuizViewBase::~QuizViewBase() { removed(); }

void QuizViewBase::setControlsClock(std::function<qint64()> clock) { controlsClock() = std::move(clock); }

// metaObject() is virtual and yields the concrete mode screen's class. Called from this class's
// constructor it would still yield QuizViewBase.
QString QuizViewBase::viewClass() const { return QuarnViews::nameOf(metaObject()); }

QString QuizViewBase::headerLabelText() const { return Locale::getString(m_mode.nameKey); }

Picture QuizViewBase::headerIconSource() const { return modePicture(m_mode.number, false); }

// Builds the widgets in stacking order and the sounds last, because their signal handler updates
// the play button, which must exist by then.
void QuizViewBase::createChildren() {
    // The face first, so that the header's parts lie above it.
    m_face = new QuestionComp(this);
    m_face->setObjectName(QStringLiteral("quizComp"));
    // The session's pictures decoded ahead come from memory; others from the response cache or
    // the service, and are kept for when the flashcard comes again.
    m_face->setImageLoader([this](const std::shared_ptr<client::LoadImage>& command) {
        // Looked up anew at each load, because the loader is installed in the constructor, before
        // there is a session.
        const std::shared_ptr<PictureMemory> memory = m_session ? m_session->pictures : nullptr;
        if (memory) {
            if (const QImage kept = memory->find(command->link()); !kept.isNull()) {
                const platform::EventPtr event =
                    command->createResultEvent(QVariant::fromValue(client::ImageData(command->link(), kept, false)));
                // A picture found in memory completes the command right here: its callbacks run
                // before the loader returns, and no request is made.
                command->doProcessCallbacks(*event);
                return;
            }
            // The weak pointer lets a load outlast the session without keeping its pictures alive.
            // The callback is added before the default loader starts, so it is in place even if
            // the answer comes at once.
            command->addCallback([weak = std::weak_ptr<PictureMemory>(memory)](client::LoadImageEvent& event) {
                if (const auto m = weak.lock())
                    m->keep(event.imageData().link, event.imageData().bitmapData);
            });
        }
        QuestionComp::defaultImageLoader()(command);
    });
    m_roundLabel = new QLabel(this);
    m_roundLabel->setObjectName(QStringLiteral("questionNoLabel"));
    LearnStyles::apply(m_roundLabel, QStringLiteral("roundLabel"));
    m_setLabel = new platform::ui::Label(QString(), this);
    m_setLabel->setObjectName(QStringLiteral("setLabel"));
    m_setLabel->setStyleName(QStringLiteral("lessonLabel"));
    m_progress = new ProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_play = new platform::ui::Button(QString(), this);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setStyleName(QStringLiteral("quizIconButton"));
    m_menuButton = new platform::ui::Button(QString(), this);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setStyleName(QStringLiteral("quizIconButton"));
    m_menuButton->setIcon(pixmapOf(SizeUtil::multiScale(LearnStyles::picture(QStringLiteral("menu")),
                                                        SizeUtil::TO_HEIGHT, 24)));
    m_modeImage = new QLabel(this);
    m_modeImage->setObjectName(QStringLiteral("modeImage"));
    // layoutParts puts this picture over the menu button's lower right corner, so mouse presses
    // have to pass through it to the button.
    m_modeImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_controlsGroup = new QWidget(this);
    m_controlsGroup->setObjectName(QStringLiteral("quizControlsGroup"));
    // A mode may have no controls: the factory can be empty or return null, so each later use of
    // m_controls checks for null.
    m_controls = m_mode.makeControls ? m_mode.makeControls() : nullptr;
    if (m_controls) {
        if (controlsClock())
            m_controls->setClock(controlsClock());
        // From here on the group owns the controls and deletes them with itself.
        m_controls->setParent(m_controlsGroup);
        m_controls->setObjectName(QStringLiteral("quizControls"));
    }
    m_menu = new platform::ui::ViewMenu(this);
    m_menu->hide();

    connect(m_play, &platform::ui::Button::clicked, this, [this] {
        if (m_sounds)
            m_sounds->playButtonTapped();
    });
    connect(m_menuButton, &platform::ui::Button::clicked, this, &QuizViewBase::toggleMenu);
    connect(m_menu, &platform::ui::ViewMenu::triggered, this, &QuizViewBase::menuItemTapped);

    m_sounds = std::make_unique<FlashcardSounds>(
        QuarnContext::instance(), [this](const client::CommandPtr& command, unsigned callMode) { call(command, callMode); });
    connect(m_sounds.get(), &FlashcardSounds::playButtonChanged, this, &QuizViewBase::updatePlayButton);
    // m_playShown is still empty, which differs from false, so this first call really disables the
    // button and draws the grey picture.
    updatePlayButton(false);
}

// Show events can come repeatedly during one stay; added() ignores the later ones.
void QuizViewBase::showEvent(QShowEvent* event) {
    MiraboViewBase::showEvent(event);
    added();
}

// Two flags divide the work. m_added covers what removed() undoes, such as listeners and the event
// filter, and is done again after each removal. m_initialized covers what is done once per screen
// object, such as the menu and the first flashcard.
void QuizViewBase::added() {
    if (m_added)
        return;
    // Without a session the method leaves before m_added is set, so the next show event tries
    // again.
    m_session = viewDataAs<QuizViewData>(data());
    if (!m_session)
        return;
    m_added = true;

    // Once the answer has been revealed this way, oneFingerTap may turn the card back and forth.
    m_listeners.push_back(addTypedListener<QuizEvent>(QuizEvent::SHOW_ANSWER, [this](QuizEvent& event) {
        event.stopPropagation();
        if (!m_currentFlashcard)
            return;
        m_answerRevealed = true;
        m_face->setAnswered(true);
        m_sounds->sideShown(true);
    }));
    // An event without a QuizAnswerData is stopped as well, but nothing is recorded for it.
    m_listeners.push_back(addTypedListener<QuizEvent>(QuizEvent::RESPOND_TO_FLASHCARD, [this](QuizEvent& event) {
        event.stopPropagation();
        if (event.data().canConvert<QuizAnswerData>())
            recordAnswer(event.data().value<QuizAnswerData>());
    }));
    // Answers the event that modeSelected dispatches. Choosing the screen already in use changes
    // nothing.
    m_listeners.push_back(addTypedListener<LearnModeSelectionEvent>(
        LearnModeSelectionEvent::SELECTED, [this](LearnModeSelectionEvent& event) {
            const QString target = QuarnViews::getViewForMode(event.mode());
            logger()->debug("change learnMode to: {0}", event.mode());
            if (target == viewClass())
                return;
            // The screen that follows reads this flag in its own added(); false lets it announce
            // its mode's name.
            m_session->hideToast = false;
            changeMode(target, NavigatorAction::REPLACE);
        }));
    m_listeners.push_back(m_face->addEventListener(QuestionComp::ANSWER_CHANGED, [this](platform::Event&) { onAnswerChanged(); }));
    m_sounds->listen();
    // The filter sits on the application, so it sees the events of all widgets and of the native
    // window. The flag keeps it paired with its removal in removed().
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }

    // Read before the m_initialized check, so that example settings changed in the meantime take
    // effect when the screen is shown again.
    m_showExample = LearningSettings::showExample();
    m_playExample = LearningSettings::playExample();
    m_face->setHideExample(!m_showExample);
    m_sounds->setPlayExample(m_playExample);

    // A screen that comes back keeps its flashcard, menu and progress as they were.
    if (m_initialized)
        return;
    m_initialized = true;
    m_session->usingMode(viewClass());
    // The controls need the session before showCurrentFlashcard sends them NEW_FLASHCARD.
    if (m_controls)
        m_controls->setQuizData(std::make_shared<QuizViewDataSession>(m_session));
    updateProgress();
    if (m_session->hideToast)
        m_showToast = false;
    buildMenu();
    setRoundLabel();
    // The result is not needed here: with an empty session m_currentFlashcard stays empty, and
    // activated() then goes to the summary.
    showCurrentFlashcard();
    // The self-evaluation picture is narrower than the others.
    const double width = m_mode.number == 1 ? 8 : 12;
    m_modeImage->setPixmap(pixmapOf(SizeUtil::multiScale(headerIconSource(), SizeUtil::TO_WIDTH, width)));
    m_modeImage->adjustSize();
    updatePlayButton(m_sounds->playButtonEnabled());
    layoutParts();
}

// Undoes what added() attached and forgets a half-finished tap. Each step tolerates a screen that
// was never added, as the destructor calls this too.
void QuizViewBase::removed() {
    m_listeners.clear();
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    m_press.reset();
    if (m_sounds)
        m_sounds->dispose();
    // Lets the next show event attach everything again; m_initialized stays set on purpose, so the
    // round goes on where it was.
    m_added = false;
}

void QuizViewBase::activated() {
    MiraboViewBase::activated();
    if (m_showToast)
        toast(QStringLiteral("learn_mode"), {headerLabelText()});
    // Nothing to learn (an empty session): the summary, whose button leads back.
    if (m_session && !m_currentFlashcard && !m_changePending)
        endRound();
}

void QuizViewBase::deactivated() {
    MiraboViewBase::deactivated();
    if (m_menu->isOpen())
        m_menu->close();
    FlashcardResponseManager::processBatchAnswerCommand(true);
    if (m_sounds)
        m_sounds->stopAll();
}

// Returns false when the round is over, a repeat round is due or there is no card. It then leaves
// m_currentFlashcard alone, so the caller must clear it.
bool QuizViewBase::showCurrentFlashcard() {
    QuizViewData& session = *m_session;
    if (session.isEndOfRound() || session.isRepeatRoundDue())
        return false;
    const client::Flashcard* current = session.getCurrentFlashcard();
    if (!current)
        return false;
    // The screen keeps its own copy of the card, exchanged or not, so the session's card is not
    // altered and the copy stays valid when the session moves on.
    if (LearningSettings::swapped(session.identifier)) {
        m_currentFlashcard = client::MiraboUtil::switchFlashcard(*current);
        session.switched = true;
    } else {
        m_currentFlashcard = *current;
        session.switched = false;
    }
    // Turning the face back to the question can raise ANSWER_CHANGED. The flag makes
    // onAnswerChanged ignore it, since the sounds still hold the previous card at this point.
    m_showingFlashcard = true;
    m_face->setAnswered(false);
    m_showingFlashcard = false;
    m_sounds->newFlashcard(*m_currentFlashcard, session, LearningSettings::autoplay());
    if (m_controls)
        m_controls->dispatchEvent(QuizEvent(QuizEvent::NEW_FLASHCARD,
                                            QVariant::fromValue(NewFlashcardData{*m_currentFlashcard, session.currentRoundIndex()})));
    m_face->setFlashcard(*m_currentFlashcard);
    // The exchanged copy keeps the lesson's name.
    m_setLabel->setText(m_currentFlashcard->from);
    return true;
}

// Queues the answer, updates the session and the progress bar, and leaves the change of card to
// the next turn of the event loop. m_currentFlashcard remains the answered card until then.
void QuizViewBase::recordAnswer(const QuizAnswerData& answer) {
    // One answer per flashcard shown; none once the round is over.
    if (!m_currentFlashcard || m_changePending || !m_session)
        return;
    const client::FlashcardAnswer queued(m_currentFlashcard->id,
                                         answer.correct ? client::LearnAnswer::CORRECT : client::LearnAnswer::WRONG,
                                         learningMode(), answer.thinking);
    // Stored before anything else, so that nothing that follows can lose it.
    FlashcardResponseManager::addAnswer(queued);
    m_session->answeredFlashcard(answer.correct, answer.forward);
    updateProgress();
    // Shuts out a second answer until the timer has run, so two quick taps on the controls count
    // once.
    m_changePending = true;
    // The layout pass comes with the next flashcard, once for both.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the change, so the new card can be answered at once. The timer is bound
        // to this object and does not fire if the screen is deleted first.
        m_changePending = false;
        if (changeFlashcard())
            layoutParts();
    });
}

// Moves on after an answer. When it returns false it has already navigated to the summary, so the
// caller skips the layout.
bool QuizViewBase::changeFlashcard() {
    // From the first answer on, coming back to this screen no longer announces the mode.
    m_showToast = false;
    setRoundLabel();
    if (!showCurrentFlashcard()) {
        // With no card set, late answers, one-finger taps and reports are ignored while the
        // summary takes over.
        m_currentFlashcard.reset();
        m_answerRevealed = true;
        endRound();
        return false;
    }
    m_answerRevealed = false;
    m_sounds->sideShown(false);
    return true;
}

// The summary is told which screen class the round was played on. REPLACE keeps the finished round
// from staying behind it.
void QuizViewBase::endRound() {
    m_sounds->clearFlashcard();
    auto summary = ViewData::forRoundSummary(m_session);
    summary->fromQuizType(viewClass());
    navigate(QuarnViews::ROUND_SUMMARY, ViewData::wrap(summary), NavigatorAction::REPLACE);
}

QString QuizViewBase::roundText(const QuizViewData& session) {
    // The index counts from 0: index 4 of 10 cards reads 5/10. After the last card the index can
    // be 10, and the limit keeps the label at 10/10 instead of 11/10.
    const int position = std::min(session.currentRoundIndex() + 1, session.count());
    return Locale::getString(QStringLiteral("round")) + u' ' + QString::number(session.round) + u'\n' +
           QString::number(position) + u'/' + QString::number(session.count());
}

void QuizViewBase::setRoundLabel() {
    // Placed by the next layout pass.
    m_roundLabel->setText(roundText(*m_session));
}

// Negative counts are raised to 0 before the cast, because -1 as a quint32 would become
// 4294967295.
void QuizViewBase::updateProgress() {
    m_progress->setAll(quint32(std::max(0, m_session->count())));
    m_progress->setGood(quint32(std::max(0, m_session->goodInRound)));
    m_progress->setBad(quint32(std::max(0, m_session->badInRound)));
}

// A straight line from 0.6 at density 120 to 1.8 at 640. At 240 it gives 0.6 + 120 * 1.2 / 520,
// about 0.88.
double QuizViewBase::modeIconScale(int density) { return 0.6 + (density - 120) * 1.2 / 520.0; }

// The order of the items must agree with the MENU_ constants: two actions and three fillers take
// positions 0 to 4, so the modes start at 5. With five columns the modes fill the second row.
void QuizViewBase::buildMenu() {
    QList<platform::ui::ViewMenuItem*> items;
    auto add = [&items](const QString& label) {
        auto* item = new platform::ui::ViewMenuItem(label);
        items << item;
        return item;
    };
    add(Locale::getString(QStringLiteral("swap_sides")));
    add(Locale::getString(QStringLiteral("report")));
    for (int i = 0; i < 3; ++i)
        add(QString())->setEnabled(false);
    // In the order of the mode numbers, since menuItemTapped turns a position back into a mode by
    // subtraction.
    const QString names[] = {QStringLiteral("looking_mode"), QStringLiteral("true_false_mode"),
                             QStringLiteral("one_of_many_mode"), QStringLiteral("copy_mode"),
                             QStringLiteral("typing_mode")};
    for (const QString& name : names)
        add(Locale::getString(name));
    m_menu->setItems(items);
    m_menu->setColumns(5);
    // Comes after setItems, because the icons are set on the items read back from the menu.
    refreshMenuIcons();
}

void QuizViewBase::refreshMenuIcons() {
    const QList<platform::ui::ViewMenuItem*> items = m_menu->items();
    // Ten items are needed before the fixed positions may be indexed.
    if (items.size() < MENU_FIRST_MODE + MODE_COUNT)
        return;
    const bool swapped = m_session && LearningSettings::swapped(m_session->identifier);
    items[MENU_SWAP]->setIcon(pixmapOf(SizeUtil::multiScale(
        LearnStyles::picture(swapped ? QStringLiteral("qtoa") : QStringLiteral("qtoa_inactive")), SizeUtil::TO_HEIGHT, 32)));
    items[MENU_REPORT]->setIcon(pixmapOf(SizeUtil::multiScale(LearnStyles::picture(QStringLiteral("report")),
                                                              SizeUtil::TO_HEIGHT, 32)));
    const double scale = modeIconScale(SizeUtil::applicationDPI());
    for (int mode = 0; mode < MODE_COUNT; ++mode)
        items[MENU_FIRST_MODE + mode]->setIcon(pixmapOf(SizeUtil::scale(modePicture(mode, mode == m_mode.number), scale)));
}

void QuizViewBase::toggleMenu() {
    if (m_menu->isOpen())
        m_menu->close();
    else
        m_menu->open(window());
}

// Position 7 becomes mode 2. The fillers at 2 to 4 match no branch and do nothing.
void QuizViewBase::menuItemTapped(int index) {
    if (!m_session)
        return;
    if (index == MENU_SWAP) {
        swapQuestionAndAnswer();
    } else if (index == MENU_REPORT) {
        report();
    } else if (index >= MENU_FIRST_MODE && index < MENU_FIRST_MODE + MODE_COUNT) {
        modeSelected(index - MENU_FIRST_MODE);
    }
}

void QuizViewBase::modeSelected(int mode) {
    // The item of the mode in use shows its active picture and leads nowhere.
    if (mode == m_mode.number)
        return;
    // The one-of-many mode needs at least five flashcards in the session; with four the learner
    // gets a message and stays here.
    if (mode == 2 && m_session->count() < 5) {
        toast(QStringLiteral("too_little_flashcards"));
        return;
    }
    dispatchEvent(LearnModeSelectionEvent(mode, false, true));
}

// Remembers the mode for this session's identifier and navigates with the same session, so the
// round's state carries over. With NONE, as the exchange of sides uses it, the mode stays the
// same, so its name is not announced again.
void QuizViewBase::changeMode(const QString& target, const QString& action) {
    LearningSettings::rememberMode(m_session->identifier, QuarnViews::getViewNameForClass(target));
    if (action != NavigatorAction::NONE) {
        // The sounds pass their state to the session for the next screen, except when browsing.
        if (!m_session->isBrowsing())
            m_sounds->handOver(*m_session);
    } else {
        m_session->hideToast = true;
    }
    m_session->usingMode(target);
    navigate(target, ViewData::wrap(m_session), action);
}

// The setting is stored before changeMode, so whoever shows the card next already reads the new
// direction.
void QuizViewBase::swapQuestionAndAnswer() {
    const QString& id = m_session->identifier;
    LearningSettings::setSwapped(id, !LearningSettings::swapped(id));
    changeMode(viewClass(), NavigatorAction::NONE);
    refreshMenuIcons();
    if (m_menu->isOpen())
        m_menu->close();
}

void QuizViewBase::report() {
    if (!context().isLogged()) {
        toast(QStringLiteral("logged_in_only"));
        return;
    }
    // PUSH leaves this screen beneath the report, so the learner can return to the same card.
    if (m_currentFlashcard)
        navigate(QuarnViews::REPORT_ERROR, QVariant::fromValue(m_currentFlashcard->id), NavigatorAction::PUSH);
}

void QuizViewBase::onAnswerChanged() {
    if (m_showingFlashcard)
        return;
    m_sounds->sideShown(m_face->answered());
    layoutParts();
}

// Called after each accepted tap as well as from the sounds' signal, so it does nothing unless the
// state differs from the one drawn.
void QuizViewBase::updatePlayButton(bool enabled) {
    if (m_playShown == enabled)
        return;
    m_playShown = enabled;
    m_play->setEnabled(enabled);
    const QuarnIcons& icons = QuarnIcons::instance();
    m_play->setIcon(pixmapOf(enabled ? icons.PLAY : icons.PLAY_GRAY));
}

// Both edges count. Before the first layout pass both are 0, so only a tap at y 0 would pass.
bool QuizViewBase::tapCounts(const QPoint& point) const { return point.y() >= m_minY && point.y() <= m_maxY; }

void QuizViewBase::oneFingerTap(const QPoint& point) {
    logger()->info("tap at {0},{1}", point.x(), point.y());
    if (!m_session || !m_currentFlashcard || !tapCounts(point))
        return;
    // Outside browsing the card turns only after its answer has been revealed, so a tap cannot
    // show the answer early. Face and controls turn together.
    if (m_answerRevealed || m_session->isBrowsing()) {
        m_face->setAnswered(!m_face->answered());
        if (m_controls)
            m_controls->setAnswered(!m_controls->answered());
    }
    updatePlayButton(m_sounds->playButtonEnabled());
}

// A shortcut for the play button, and therefore bound to that button being enabled.
void QuizViewBase::twoFingerTap(const QPoint& point) {
    logger()->info("two-finger tap at {0},{1}", point.x(), point.y());
    if (!m_session || !tapCounts(point) || !m_play->isEnabled())
        return;
    m_sounds->playButtonTapped();
}

// Only watches: it returns false on each path, so the widgets still get their events.
bool QuizViewBase::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd ||
        type == QEvent::TouchCancel) {
        // Touches are watched where they reach the window, before any widget: no widget here takes
        // touch events, so one finger still reaches the buttons as a mouse press.
        if (watched->isWindowType() && watched == static_cast<QObject*>(window()->windowHandle()))
            trackTouch(static_cast<QTouchEvent&>(*event));
        return false;
    }
    // A quick second tap arrives as a double click; it is a press all the same.
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!press && type != QEvent::MouseButtonRelease)
        return false;
    // A mouse event passes the filter for the native window first and then for widgets; only the
    // widgets' deliveries are used.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isActive() || !isVisible() || m_menu->isOpen() || (widget != this && !isAncestorOf(widget)))
        return false;
    // Taps on the header's buttons and on the answer controls are theirs.
    if (m_play->isAncestorOf(widget) || widget == m_play || widget == m_menuButton || m_menuButton->isAncestorOf(widget) ||
        widget == m_controlsGroup || m_controlsGroup->isAncestorOf(widget))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // The first finger of a touch with more fingers also arrives as a mouse press: not a tap.
    if (mouse->pointingDevice() && mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen &&
        m_touchFingers > 1) {
        // m_touchFingers keeps its value after the touch ends, so the mouse release that follows
        // the fingers is turned away here too.
        m_press.reset();
        return false;
    }
    // Global coordinates stay equal while an event travels up through the parents, whereas local
    // ones change with each widget.
    const QPoint global = mouse->globalPosition().toPoint();
    if (press) {
        // The same press reaches the filter again for every parent it propagates to.
        if (!m_press || m_press->global != global || m_press->since.elapsed() > TAP_MS) {
            // Only a new press starts the clock; the copies that reach the parents keep the first
            // start time.
            m_press = Press{global, {}};
            m_press->since.start();
        }
        return false;
    }
    if (!m_press)
        return false;
    const Press down = *m_press;
    // Forgotten before the tap is handled, so the same release arriving again for a parent finds
    // no press and the tap counts once.
    m_press.reset();
    // The distance is the sum of both directions: at factor 1, 10 across and 6 down make 16 and
    // still count as a tap.
    const double slop = TAP_SLOP * SizeUtil::scaleFactor();
    if ((global - down.global).manhattanLength() <= slop && down.since.elapsed() <= TAP_MS)
        oneFingerTap(mapFromGlobal(global));
    return false;
}

// Follows one touch from begin to end and reports a two-finger tap when exactly two fingers came
// down, neither moved away and all was over in time.
void QuizViewBase::trackTouch(const QTouchEvent& touch) {
    if (touch.type() == QEvent::TouchBegin) {
        m_touch = TouchSequence{};
        m_touch->since.start();
        m_touchFingers = 0;
    }
    // After a cancel, or when the beginning was not seen, the rest of the touch is ignored.
    if (!m_touch)
        return;
    if (touch.type() == QEvent::TouchCancel) {
        m_touch.reset();
        return;
    }
    const double slop = TAP_SLOP * SizeUtil::scaleFactor();
    // The first sight of a finger's id stores where it came down; later ones are measured against
    // that. moved is never taken back, even if the finger returns.
    for (const QEventPoint& point : touch.points()) {
        const auto start = m_touch->starts.constFind(point.id());
        if (start == m_touch->starts.cend())
            m_touch->starts.insert(point.id(), point.globalPosition());
        else if (point.state() != QEventPoint::Stationary && (point.globalPosition() - *start).manhattanLength() > slop)
            m_touch->moved = true;
    }
    // Starting points are not removed when a finger lifts, so this counts the fingers that took
    // part and not those still down.
    m_touchFingers = std::max(m_touchFingers, int(m_touch->starts.size()));
    if (touch.type() != QEvent::TouchEnd)
        return;
    const TouchSequence done = *m_touch;
    m_touch.reset();
    if (done.starts.size() != 2 || done.moved || done.since.elapsed() > TAP_MS || !isActive() || !isVisible() ||
        m_menu->isOpen())
        return;
    QPointF centre;
    // Halving each start gives the middle only because there are exactly two: (100,200) and
    // (300,400) give (200,300).
    for (const QPointF& start : done.starts)
        centre += start / 2;
    const QPoint at = mapFromGlobal(centre.toPoint());
    if (rect().contains(at))
        twoFingerTap(at);
}

void QuizViewBase::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    layoutParts();
}

// The order matters: the round label's height sets the line for the buttons and the bar, the mode
// picture hangs on the menu button, and the face and the tap band depend on the controls' height.
void QuizViewBase::layoutParts() {
    // A resize may arrive before the children have been made.
    if (!m_face)
        return;
    const double scale = SizeUtil::scaleFactor();
    const int padding = int(20 * scale);
    const int w = width();
    const int h = height();
    const QSize label = m_roundLabel->sizeHint();
    m_roundLabel->setGeometry(padding, padding, label.width(), label.height());
    const int labelMiddle = padding + label.height() / 2;

    const QSize play = m_play->sizeHint();
    m_play->setGeometry(w - padding - play.width(), labelMiddle - play.height() / 2, play.width(), play.height());
    const QSize menu = m_menuButton->sizeHint();
    m_menuButton->setGeometry(m_play->x() - 5 - menu.width(), labelMiddle - menu.height() / 2, menu.width(), menu.height());
    const QSize mode = m_modeImage->sizeHint();
    // right() and bottom() of a QRect name the last pixel inside it, hence the + 1 to line up both
    // lower right corners.
    m_modeImage->setGeometry(m_menuButton->geometry().right() + 1 - mode.width(),
                             m_menuButton->geometry().bottom() + 1 - mode.height(), mode.width(), mode.height());

    const int length = std::min(SizeUtil::PROGLEN(), w);
    const int barHeight = m_progress->sizeHint().height();
    const int barTop = padding + label.height() / 2;
    m_progress->setGeometry((w - length) / 2, barTop, length, barHeight);
    // The lesson's name is measured again only when it changes.
    if (m_lessonMeasured != m_setLabel->text()) {
        m_lessonMeasured = m_setLabel->text();
        m_lessonHeight = m_setLabel->sizeHint().height();
    }
    const int lessonHeight = m_lessonHeight;
    // Three quarters of the free space goes above the name: with the bar at 40 and a height of 20
    // it lies at 15, leaving 5 below it.
    m_setLabel->setGeometry(m_progress->x(), int(0.75 * (barTop - lessonHeight)), length, lessonHeight);

    const int controlsHeight = m_controls ? m_controls->sizeHint().height() : 0;
    // Without controls the group has height 0 and lies at the bottom padding, so the tap band
    // reaches down to there.
    m_controlsGroup->setGeometry(0, h - padding - controlsHeight, w, controlsHeight);
    if (m_controls)
        m_controls->setGeometry(0, 0, w, controlsHeight);
    // On a very small screen the differences turn negative; they are held at 0.
    m_face->setGeometry(padding, padding, std::max(0, w - int(40 * scale)),
                        std::max(0, h - controlsHeight - label.height() - 2 * padding));

    m_minY = m_play->y() + m_play->width();
    m_maxY = m_controlsGroup->y();
}

// Without a native service the message is dropped silently.
void QuizViewBase::toast(const QString& key, const QStringList& args) {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(args.isEmpty() ? Locale::getString(key) : Locale::getString(key, args));
}

} // namespace app
