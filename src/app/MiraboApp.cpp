/*
 * Builds the application's window and carries it from start-up to the first screen and on through
 * sign-in, faults, going to the background and closing. start() prepares storage, logging and the
 * context, then creationComplete() chooses between a given sign-in, a stored session and the
 * welcome screen, while a deadline timer leads to the offline road if no screen appears. Requests
 * for a screen travel as NavigationEvents to onNavigate(), which leaves the decision to
 * m_navigation; onChangeFinished() then settles the splash, the deadline and a waiting sign-in.
 * The helpers for navigation, faults, busy state and keys reach the window through hooks given in
 * the constructor.
 */
#include "app/MiraboApp.h"

#include "app/comps/Content.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/events/NavigationEvent.h"
#include "app/SignedInRoad.h"
#include "app/SuperQuarnSplashScreen.h"
#include "app/globals/Edition.h"
#include "app/globals/BrandIcons.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnIcons.h"
#include "app/globals/QuarnSettings.h"
#include "app/offline/OfflineHelper.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/DevelopmentLog.h"
#include "app/utils/Device.h"
#include "app/utils/DeviceIdentifier.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "app/utils/SplunkLoggingTarget.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/shell/MenuCallout.h"
#include "app/views/shell/SettingsView.h"
#include "app/views/shell/WhatsNewView.h"
#include "client/api/DeviceId.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/RemoteEvent.h"
#include "platform/events/UncaughtError.h"
#include "platform/store/FileStore.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/popups/Toast.h"
#include "platform/logging/Log.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Style.h"
#include "platform/ui/popups/PopupStack.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>

#include <stdexcept>

namespace app {

namespace {

// Points to the window constructed last and does not own it. The destructor clears it only if it
// still names that window, so an older window going away does not unregister a newer one.
MiraboApp* g_instance = nullptr;

// Kept outside the window so that the log buffer outlives it: a second window's start() finds the
// slot filled and does not add a second target. The slot is empty until the first start().
std::shared_ptr<BufferLoggingTarget>& bufferSlot() {
    static std::shared_ptr<BufferLoggingTarget> buffer;
    return buffer;
}

// Where there is no native service the text is dropped without a sign, so a message the learner
// must see needs another way, as showStorageToast() has.
void shortToast(const QString& text) {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(text, false);
}

// The object name is the key by which control() finds the button, so it has to match the name a
// screen passes to show or hide it. Without focus, a click on the bar leaves the keyboard with the
// current screen.
platform::ui::Button* iconButton(const QString& name, const QImage& icon, QWidget* parent) {
    auto* button = new platform::ui::Button(QString(), parent);
    button->setObjectName(name);
    button->setIcon(QPixmap::fromImage(icon));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Puts the window together but chooses no screen; that waits for start(). The navigator is made
// first because m_navigation takes it by reference and the other hooks use it.
MiraboApp::MiraboApp(Options options, QWidget* parent)
    : ApplicationFrame(parent), m_options(std::move(options)),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.MiraboApp"))) {
    g_instance = this;
    m_sinceStart.start();
    setObjectName(QStringLiteral("MiraboApp"));
    setStyleName(QStringLiteral("viewnavigator"));
    m_navigator = new QuarnViewNavigator(this);
    m_navigator->setObjectName(QStringLiteral("navigator"));
    setContent(m_navigator);
    // A request that comes during a change is dropped by the rules, never queued.
    m_navigator->setBusyPolicy(platform::ui::ViewNavigator::BusyPolicy::Drop);
    m_navigator->setDefaultPushTransition(platform::ui::Transition::slide(platform::ui::Transition::Direction::Left));
    m_navigator->setDefaultPopTransition(platform::ui::Transition::slide(platform::ui::Transition::Direction::Right));
    connect(m_navigator, &platform::ui::ViewNavigator::changeFinished, this, &MiraboApp::onChangeFinished);

    m_navigation = std::make_unique<MiraboAppNavigation>(
        *m_navigator, MiraboAppNavigation::Hooks{
                          [] {
                              // Comes before logOut() so that the batch of answers is handled
                              // while the user they belong to is still signed in.
                              FlashcardResponseManager::processBatchAnswerCommand(true);
                              QuarnContext::instance().logOut();
                          },
                          [](platform::ui::View* learn) {
                              // The Learn screen reloads when asked for while it is on top.
                              if (auto* folders = qobject_cast<BrowseFoldersView*>(learn))
                                  folders->update();
                          }});
    m_faults = std::make_unique<MiraboAppFaults>(MiraboAppFaults::Hooks{
        [this] { return hasScreen(); },
        [this](const QString& view, const QVariant& data, const QString& action) { navigateTo(view, data, action); }});
    // A screen that is not a MiraboViewBase gets no busy flag, yet its pointer input is still
    // switched, since that goes through the navigator. Without a context the count of running
    // requests is 0.
    m_busy = new MiraboAppBusy(
        MiraboAppBusy::Hooks{
            [this](bool enabled) { m_navigator->setPointerInputEnabled(enabled); },
            [this](bool busy) {
                if (auto* screen = qobject_cast<MiraboViewBase*>(m_navigator->activeView()))
                    screen->setBusy(busy);
            },
            [] { return QuarnContext::hasInstance() ? QuarnContext::instance().ongoingRequestsCount() : 0u; },
            [] { client::MiraboResponder::resetCounters(); }},
        this);
    // The hooks are matched by position alone. Several have the same signature, such as closing
    // the menu, popping a screen and logging out, so swapping two of them would still compile and
    // bind a key to the wrong action.
    m_keys = new MiraboAppKeys(
        MiraboAppKeys::Hooks{
            [this] { return m_menu && m_menu->isOpen(); },
            [this] {
                if (m_menu)
                    m_menu->close();
            },
            [this] { return m_navigator->length(); },
            [this] { m_navigator->popView(); },
            [](const QString& text) { shortToast(text); },
            [] {
                if (QuarnContext::hasInstance())
                    QuarnContext::instance().api().logOut();
            },
            [] { QCoreApplication::exit(0); },
            [this] { navigateTo(QuarnViews::SEARCH, {}, NavigatorAction::PUSH); },
            [this] { return platform::ui::PopupStack::back(window()); },
            [this] {
                // A screen that declares its own BACK rule (backKeyPressed) takes the key.
                QWidget* view = m_navigator->activeView();
                // The rule is found by its exact signature in the meta object, so a screen has to
                // declare it as a slot or Q_INVOKABLE without arguments. During a change, or
                // without such a method, the answer is false and the key counts as not taken by
                // the screen.
                if (!view || m_navigator->isChanging() ||
                    view->metaObject()->indexOfMethod("backKeyPressed()") < 0)
                    return false;
                bool taken = false;
                QMetaObject::invokeMethod(view, "backKeyPressed", Q_RETURN_ARG(bool, taken));
                return taken;
            }},
        this);

    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Asked again when the timer fires, because the timer is stopped in onChangeFinished() and
        // a screen may be on the stack before that.
        if (!hasScreen())
            takeOfflineRoad(QStringLiteral("no screen after %1 ms").arg(m_options.startupDeadlineMs));
    });

    buildChrome();
    m_menu = new MenuCallout(this);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->hide();
    m_splash = new SuperQuarnSplashScreen(this);
    m_splash->setGeometry(rect());
    m_splash->raise();
    // The splash goes at the later of two moments: its time is up, and a screen is there. With
    // splashMs 2000 and a screen after 800 ms, onChangeFinished() leaves it up and the timer hides
    // it at 2000; with a screen after 3000 ms, the timer just clears the flag and
    // onChangeFinished() hides it. With 0 it is not shown at all.
    m_splashDue = m_options.splashMs > 0;
    m_splash->setVisible(m_splashDue);
    if (m_splashDue)
        QTimer::singleShot(m_options.splashMs, this, [this] {
            m_splashDue = false;
            if (hasScreen())
                hideSplash();
        });

    // Screens' requests bubble up to here; components outside the screens dispatch here directly.
    MiraboViewBase::setRootDispatcher(this);
    m_handles.push_back(addEventListener(NavigationEvent::NAVIGATE, [this](platform::Event& e) { onNavigate(e); }));
    // Both handlers are process-wide and hold this window's pointer, so the destructor has to
    // replace them before the window is gone.
    platform::setUncaughtErrorHandler([this](std::exception_ptr error) { onUncaughtError(error); });
    platform::setWriteFailureHandler([this](const QString&, const QString& reason) { onStorageFailure(reason); });
}

// Callbacks held outside the window are detached first, while the members they use still exist.
// qApp is tested because the application object may already be gone, and the root dispatcher is
// left alone if another window has taken it over.
MiraboApp::~MiraboApp() {
    platform::setUncaughtErrorHandler({});
    platform::setWriteFailureHandler({});
    if (qApp)
        qApp->removeEventFilter(this);
    m_handles.clear();
    m_road.reset();
    BrowseFoldersView::setActionButtons({});
    if (MiraboViewBase::rootDispatcher() == this)
        MiraboViewBase::setRootDispatcher(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

MiraboApp* MiraboApp::instance() { return g_instance; }

BufferLoggingTarget* MiraboApp::bufferTarget() { return bufferSlot().get(); }

bool MiraboApp::hasScreen() const { return m_navigator->length() > 0; }

bool MiraboApp::splashShowing() const { return m_splash && m_splash->isVisible(); }

void MiraboApp::buildChrome() {
    const QuarnIcons& icons = QuarnIcons::instance();
    nContent = new NavigationContent(this);
    nContent->setObjectName(QStringLiteral("nContent"));
    logoButton = iconButton(QStringLiteral("logo"), icons.LOGO_MENU, nContent);
    // The logo opens the menu: drawn as a menu button, not as a framed one.
    logoButton->setStyle(QStringLiteral("skinClass"), QStringLiteral("MenuBorderlessTransparentNavigationButtonSkin"));
    backButton = iconButton(QStringLiteral("backButton"), BrandIcons::instance().BACK, nContent);
    // The back button is added before the logo, although it is made after it, so it comes first in
    // the bar.
    nContent->add(backButton);
    nContent->add(logoButton);

    aContent = new ActionContent(this);
    aContent->setObjectName(QStringLiteral("aContent"));
    coursesView = iconButton(QStringLiteral("coursesView"), icons.KURSY, aContent);
    coursesViewIos = iconButton(QStringLiteral("coursesViewIos"), icons.KURSY, aContent);
    addButton = iconButton(QStringLiteral("addButton"), icons.PLUS, aContent);
    searchButton = iconButton(QStringLiteral("searchButton"), icons.SEARCH, aContent);
    menuButton = iconButton(QStringLiteral("menuButton"), icons.OPT, aContent);
    for (auto* b : {coursesView, coursesViewIos, addButton, searchButton, menuButton})
        aContent->add(b);
    // Until a screen says otherwise: the menu; the back arrow only on iOS.
    backButton->setVisible(false);
    coursesView->setVisible(false);
    coursesViewIos->setVisible(false);
    addButton->setVisible(false);
    searchButton->setVisible(Edition::current().showSearch);
    // The Learn screen says which of the bar's buttons it wants.
    BrowseFoldersView::setActionButtons([this](const QString& name, bool visible) {
        // A refused password does not count as signed in for the new-lesson button.
        if (name == QLatin1String("addButton") && !signedIn())
            visible = false;
        if (platform::ui::Button* button = control(name))
            button->setVisible(visible);
    });
    m_navigator->setNavigationContent(nContent);
    m_navigator->setActionContent(aContent);
    // The height is 46 pixels at density 160 and grows in proportion: at 240 it is 46 * 240 / 160
    // = 69.
    m_navigator->actionBar()->setMinimumHeight(int(46 * platform::ui::Density::application() / 160));

    // On iOS the logo works as a back button as long as there is a screen below the current one.
    // On the last screen it opens the menu, so this path cannot empty the stack.
    connect(logoButton, &platform::ui::Button::clicked, this, [this] {
        if (Device::isIOS() && m_navigator->length() > 1)
            m_navigator->popView();
        else
            openMenu();
    });
    connect(menuButton, &platform::ui::Button::clicked, this, [this] {
        if (Device::isIOS() && m_navigator->length() > 1)
            m_navigator->popView();
        else
            openMenu();
    });
    connect(backButton, &platform::ui::Button::clicked, this, [this] { m_navigator->popView(); });
    auto courses = [this] {
        OfflineHelper::doIfOnline(QuarnContext::instance(), [this] { navigateToOrPop(QuarnViews::COURSES); });
    };
    connect(coursesView, &platform::ui::Button::clicked, this, courses);
    connect(coursesViewIos, &platform::ui::Button::clicked, this, courses);
    connect(addButton, &platform::ui::Button::clicked, this, [this] {
        // The connection is checked before the sign-in, so the hint about signing in is left to
        // the case where the online check lets the action run.
        OfflineHelper::doIfOnline(QuarnContext::instance(), [this] {
            if (!signedIn())
                shortToast(Locale::getString(QStringLiteral("logged_in_only")));
            else
                navigateToOrPop(QuarnViews::CREATE);
        });
    });
    connect(searchButton, &platform::ui::Button::clicked, this, [this] {
        OfflineHelper::doIfOnline(QuarnContext::instance(),
                                  [this] { navigateTo(QuarnViews::SEARCH, {}, NavigatorAction::PUSH); });
    });
}

// Returns null for an unknown name, and callers have to test for it.
platform::ui::Button* MiraboApp::control(const QString& name) const {
    for (auto* b : {logoButton, backButton, menuButton, coursesView, coursesViewIos, addButton, searchButton})
        if (b && b->objectName() == name)
            return b;
    return nullptr;
}

void MiraboApp::openMenu() {
    if (!m_menu)
        return;
    m_menu->resize(int(1.3 * SizeUtil::FP()), m_menu->height());
    if (QuarnContext::instance().credentials())
        m_menu->setMyAccount(QuarnContext::instance().name());
    // The menu opens for a signed-in user only; for anyone else it asks for the welcome screen.
    m_menu->open(logoButton, true);
    // Its top edge one pixel above the action bar's lower edge, whatever the logo's height.
    if (m_menu->isOpen()) {
        // The bar's position is mapped to window coordinates first. A bar at y = 0 with a height
        // of 69 puts the menu's top edge at 68.
        const QWidget* bar = m_navigator->actionBar();
        m_menu->move(m_menu->x(), bar->mapTo(window(), QPoint(0, 0)).y() + bar->height() - 1);
    }
}

// Makes a bar button work as a switch: pressed on its own screen it goes back, anywhere else it
// opens that screen. Just the top of the stack is compared, so the same screen lying deeper does
// not count.
void MiraboApp::navigateToOrPop(const QString& view) {
    if (m_navigation->topName() == view)
        m_navigator->popView();
    else
        navigateTo(view, {}, NavigatorAction::PUSH);
}

// Dispatches on the window itself, so the window's own requests pass through the same listener and
// the same rules as those that bubble up from screens.
void MiraboApp::navigateTo(const QString& view, const QVariant& data, const QString& action) {
    dispatchEvent(std::make_shared<NavigationEvent>(view, data, action));
}

void MiraboApp::onNavigate(platform::Event& event) {
    auto* request = dynamic_cast<NavigationEvent*>(&event);
    if (!request)
        return;
    event.stopPropagation();
    QString sender;
    // The class name of the object that sent the request goes to the navigation rules; it stays
    // empty when the target is not a QObject.
    if (auto* object = dynamic_cast<QObject*>(event.target()))
        sender = QString::fromLatin1(object->metaObject()->className());
    const auto outcome = m_navigation->handle(*request, sender);
    // A start-up whose first screen is not built in settles on none.
    if (outcome.kind == MiraboAppNavigation::Outcome::Kind::Unknown && !hasScreen())
        markStarted();
}

void MiraboApp::onChangeFinished() {
    const QString top = m_navigation->topName();
    // Second half of showSignIn(): the welcome screen it asked for is now on top. The flag is
    // cleared first so that later visits to the welcome screen do not open the sign-in screen
    // again.
    if (m_signInPending && top == QuarnViews::HOME) {
        m_signInPending = false;
        // The zero timer lets the navigator finish with this signal before the next request, since
        // one that comes during a change is dropped. std::exchange also empties the stored data,
        // so it is used once.
        QTimer::singleShot(0, this, [this, data = std::exchange(m_pendingSignIn, {})] {
            navigateTo(QuarnViews::LOG_IN_USER, data, NavigatorAction::PUSH);
        });
    }
    if (hasScreen()) {
        m_deadline.stop();
        if (!m_splashDue)
            hideSplash();
        markStarted();
    }
    // Sent after each finished change, and on the first screen after started(), so a listener for
    // both gets started() first.
    emit screenShown(top);
}

void MiraboApp::markStarted() {
    if (m_started)
        return;
    // Set before the signal is sent, so that a slot leading back here cannot send it a second
    // time.
    m_started = true;
    emit started();
}

void MiraboApp::hideSplash() {
    if (m_splash)
        m_splash->hide();
}

void MiraboApp::resizeEvent(QResizeEvent* event) {
    ApplicationFrame::resizeEvent(event);
    // The splash lies over the content and outside its layout, so it has to be fitted to the new
    // size by hand.
    if (m_splash)
        m_splash->setGeometry(rect());
}

void MiraboApp::showEvent(QShowEvent* event) {
    ApplicationFrame::showEvent(event);
    if (m_storageToastOwed)
        showStorageToast();
}

// Every write that fails lands here; the caller has logged what it could not store.
void MiraboApp::onStorageFailure(const QString& reason) {
    if (m_toldStorage)
        return;
    // Nothing here resets the flag: the learner is told once per window, however many writes fail
    // afterwards.
    m_toldStorage = true;
    m_log->warn("The device's storage cannot be written ({0}); the learner is told, the answers wait in memory", reason);
    showStorageToast();
}

// A failure found in start() may come before the window is shown. The message is then marked as
// owed, and showEvent() calls this again; by then the window is visible, so the same assignment
// clears the mark.
void MiraboApp::showStorageToast() {
    m_storageToastOwed = !isVisible();
    if (m_storageToastOwed)
        return;
    // Shown on the window on every platform: it says why answers may not survive a restart.
    platform::ui::Toast::show(this, Locale::getString(QStringLiteral("storage_unwritable")),
                              platform::ui::Toast::Duration::Long);
}

// A second call does nothing. The order matters: Locale comes before the storage check because the
// message takes its text from there, and listen() comes before the context is initialized so that
// faults raised on the way are already heard.
void MiraboApp::start() {
    if (m_preInitialized)
        return;
    m_preInitialized = true;
    Locale::initialize();
    // A data folder that cannot be written is said at the start, not only at the first answer.
    if (const QString folder = platform::storageDirectory(); !platform::folderWritable(folder))
        platform::reportWriteFailure(folder, QStringLiteral("the folder cannot be written"));
    DevelopmentLog::setUp();
    client::setDeviceId(deviceIdentifier());
    m_log->debug("init network");
    QuarnContext& context = QuarnContext::instance();
    if (m_options.startMonitor)
        context.networkMonitor().start();
    if (!bufferSlot()) {
        bufferSlot() = std::make_shared<BufferLoggingTarget>(LOG_BUFFER_LINES);
        bufferSlot()->setFilters({QStringLiteral("pl.*")});
        platform::Log::addTarget(bufferSlot());
    }
    listen();
    // Started before the context is initialized, so it also covers an initialization that never
    // calls back. A value of 0 or less turns the deadline off.
    if (m_options.startupDeadlineMs > 0)
        m_deadline.start(m_options.startupDeadlineMs);
    // The callback may come after the window has been destroyed; the QPointer is then null and the
    // call is skipped.
    QPointer<MiraboApp> self(this);
    QuarnContext::initialize([self] {
        if (self)
            self->creationComplete();
    });
}

void MiraboApp::listen() {
    QuarnContext& context = QuarnContext::instance();
    auto fault = [this](platform::Event& e) { onFault(e); };
    m_handles.push_back(context.addEventListener(client::JsonFaultEvent::JSON_FAULT, fault, 0));
    m_handles.push_back(context.addEventListener(client::GenericFaultEvent::GENERIC_FAULT, fault, 0));
    m_handles.push_back(context.addEventListener(client::RemoteEvent::DONE, [this](platform::Event&) { m_busy->onDone(); }));
    m_handles.push_back(
        context.addEventListener(client::RemoteEvent::WORKING, [this](platform::Event&) { m_busy->onWorking(); }));
    m_handles.push_back(context.addEventListener(client::RemoteEvent::VIOLATION, [](platform::Event&) {
        shortToast(Locale::getString(QStringLiteral("logged_in_only")));
    }));
    qApp->installEventFilter(this);
    // Any state other than active counts as leaving, which on a desktop includes losing the focus
    // to another application.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            activate();
        else
            deactivate();
    });
}

void MiraboApp::onFault(platform::Event& event) {
    if (auto* fault = dynamic_cast<client::QuarnFaultEvent*>(&event))
        if (m_faults->display(*fault, QuarnContext::instance()) == MiraboAppFaults::Shown::SignIn)
            m_passwordRefused = true; // not signed in for the action bar until the next sign-in
}

// Runs once the context is ready. A sign-in given in the options comes before a stored session, so
// it is used even when another user is still logged in.
void MiraboApp::creationComplete() {
    QuarnContext& context = QuarnContext::instance();
    if (m_options.signIn) {
        m_road = std::make_unique<SignedInRoad>(this);
        m_road->signIn(*m_options.signIn);
    } else if (context.isLogged()) {
        m_road = std::make_unique<SignedInRoad>(this);
        m_road->bootstrap();
    } else {
        showWelcome();
    }
}

void MiraboApp::afterLoggedIn(platform::Event* completion) {
    Q_UNUSED(completion);
    m_passwordRefused = false;
    QuarnContext::instance().persistUserData();
    // Fresh rows: the previous user's values never reach this user's file.
    SettingsView::SETTINGS_ARRAY() = SettingsView::createSettings();
    if (QuarnSettings::getValue(QStringLiteral("adv_logging")).toBool()) {
        const auto& remote = SplunkLoggingTarget::instance();
        // Without this test a second sign-in in the same run would add the target again and send
        // log lines twice.
        if (!platform::Log::hasTarget(remote))
            platform::Log::addTarget(remote);
    }
}

bool MiraboApp::signedIn() const {
    return QuarnContext::hasInstance() && QuarnContext::instance().isLogged() && !m_passwordRefused;
}

// Brings up the sign-in screen above the welcome screen, from whatever the stack holds. With no
// screen, or the welcome screen alone, it can ask for it at once. From a deeper stack it takes two
// changes, and as a request during the first would be dropped, the data waits for
// onChangeFinished(). Without a registered sign-in screen it settles for the welcome screen.
void MiraboApp::showSignIn(const QVariant& data) {
    if (!QuarnViews::metaObject(QuarnViews::LOG_IN_USER)) {
        showWelcome();
        return;
    }
    if (!hasScreen() || (m_navigator->length() == 1 && m_navigation->topName() == QuarnViews::HOME)) {
        if (!hasScreen())
            showWelcome();
        else
            QuarnContext::instance().logOut(); // as the request for the welcome screen would
        navigateTo(QuarnViews::LOG_IN_USER, data, NavigatorAction::PUSH);
        return;
    }
    // The welcome screen first (it signs the user out); the sign-in screen once it is up.
    m_pendingSignIn = data;
    m_signInPending = true;
    navigateTo(QuarnViews::HOME, {}, NavigatorAction::POP_ALL);
}

void MiraboApp::showWelcome() {
    const QMetaObject* home = QuarnViews::metaObject(QuarnViews::HOME);
    if (!home) {
        m_log->warn("no screen is registered as {0}: the application shows no screen", QuarnViews::HOME);
        // No change will ever finish in this case, so the end of start-up is announced here;
        // otherwise anyone waiting for started() would wait forever.
        markStarted();
        return;
    }
    // On an empty stack the first screen is put in place without a transition, which gives the
    // REPLACE request below something to replace.
    if (!hasScreen())
        m_navigator->pushView(home, {}, platform::ui::Transition::none());
    navigateTo(QuarnViews::HOME, {}, NavigatorAction::REPLACE);
}

// Used when start-up gives no screen in time. It falls back to the welcome screen where no offline
// screen is registered, and if that brings nothing up either, start-up still counts as over.
void MiraboApp::takeOfflineRoad(const QString& why) {
    m_log->warn("start-up takes the offline road: {0}", why);
    if (QuarnViews::metaObject(QuarnViews::OFFLINE))
        navigateTo(QuarnViews::OFFLINE, {}, NavigatorAction::POP_ALL);
    else
        navigateTo(QuarnViews::HOME, {}, NavigatorAction::POP_ALL);
    if (!hasScreen())
        markStarted();
}

void MiraboApp::activate() {
    if (m_active)
        return;
    m_active = true;
    if (QuarnContext::hasInstance() && m_options.startMonitor)
        QuarnContext::instance().networkMonitor().start();
    // Counts left over from before the pause would otherwise keep the busy state on, and with it
    // the pointer input off.
    client::MiraboResponder::resetCounters();
    m_busy->setBusy(false);
}

void MiraboApp::deactivate() {
    // Closing the window and the change of application state can both lead here; the flag makes
    // the second call do nothing, so data and answers are handled once per pause.
    if (!m_active)
        return;
    m_active = false;
    if (QuarnContext::hasInstance()) {
        QuarnContext& context = QuarnContext::instance();
        context.networkMonitor().stop();
        context.persistUserData();
        FlashcardResponseManager::processBatchAnswerCommand(true);
    }
    client::MiraboResponder::resetCounters();
    m_busy->setBusy(false);
}

void MiraboApp::closeEvent(QCloseEvent* event) {
    // Closing the window keeps the user's data the way going to the background does.
    deactivate();
    event->accept();
}

bool MiraboApp::backPressed() { return m_keys->back(); }

void MiraboApp::searchPressed() { m_keys->search(); }

bool MiraboApp::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sits on the application and sees events for all its objects. Limiting it to
    // widgets of this window leaves the keys of separate windows alone and skips objects that are
    // not widgets.
    const bool ours = widget && widget->window() == window();
    if (ours && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly, so Alt+Shift+Left is not taken as back.
        const bool back = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back ||
                          (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
        const bool search = key->key() == Qt::Key_Search ||
                            (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier);
        if (back) {
            // The result is not used: the event ends here whether or not the back rules found
            // something to do, so the focused widget does not see it.
            backPressed();
            return true;
        }
        if (search) {
            searchPressed();
            return true;
        }
    } else if (ours && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        backPressed();
        return true;
    }
    return ApplicationFrame::eventFilter(watched, event);
}

// Rethrowing is the way to learn what an exception_ptr holds. A null pointer must not be rethrown,
// so it keeps the first text, and an empty user name is written as null.
QString MiraboApp::uncaughtErrorText(std::exception_ptr error, const QString& user) {
    QString what = QStringLiteral("unknown error (no error object)");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = QStringLiteral("Error: %1").arg(QString::fromUtf8(e.what()));
    } catch (...) {
        what = QStringLiteral("Error: an exception that is not a std::exception");
    }
    return what + QStringLiteral("\n\nUser: ") + (user.isEmpty() ? QStringLiteral("null") : user) +
           QStringLiteral("\nOS: ") + QSysInfo::prettyProductName() + QStringLiteral("\nQt version: ") +
           QString::fromLatin1(qVersion()) + QStringLiteral("\ncpu architecture: ") + QSysInfo::currentCpuArchitecture();
}

void MiraboApp::onUncaughtError(std::exception_ptr error) {
    const QString user = QuarnContext::hasInstance() ? QuarnContext::instance().name() : QString();
    const QString text = uncaughtErrorText(error, user);
    // Logged before the buffer is read below, so the log sent with the report can include this
    // error. Without a context the error is logged and shown but not reported, since the call goes
    // through the context.
    m_log->error("{0}", text);
    shortToast(Locale::getString(QStringLiteral("application_error")));
    if (!QuarnContext::hasInstance())
        return;
    const QString buffer = bufferTarget() ? bufferTarget()->log() : QString();
    QuarnContext::instance().call(std::make_shared<client::ReportError>(
        QStringLiteral("Application exception: ") + text + QStringLiteral(" ") + buffer, client::ReportError::TYPE_APP));
}

} // namespace app
