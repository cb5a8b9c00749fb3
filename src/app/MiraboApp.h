#pragma once

#include "app/MiraboAppBusy.h"
#include "app/MiraboAppFaults.h"
#include "app/MiraboAppKeys.h"
#include "app/MiraboAppNavigation.h"
#include "client/api/Credentials.h"
#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"
#include "platform/ui/ApplicationFrame.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace client {
class QuarnFaultEvent;
} // namespace client

namespace platform::ui {
class Button;
} // namespace platform::ui

namespace app {

class ActionContent;
class SignedInRoad;
class MenuCallout;
class BufferLoggingTarget;
class NavigationContent;
class QuarnViewNavigator;

// How the application starts.
struct MiraboAppOptions {
    // Signs in as this user at start (as the sign-in screen would), in place of the stored one.
    std::optional<client::Credentials> signIn;
    // The splash stays at least this long.
    int splashMs = 3000;
    // A start-up that shows no screen by then takes the offline road.
    int startupDeadlineMs = 30000;
    // Tests drive the reachability themselves.
    bool startMonitor = true;
};

// The application: one window the size of the device's screen with the action bar and the
// navigator of screens. It starts the shell's services in order, decides the first screen,
// carries out every navigation request of the screens, shows the busy state, is the display of
// server faults that no screen handled, reports uncaught errors, follows the window's activation
// and handles BACK and SEARCH.
class MiraboApp : public platform::ui::ApplicationFrame, public platform::EventDispatcher {
    Q_OBJECT
public:
    static constexpr int LOG_BUFFER_LINES = 100;

    using Options = MiraboAppOptions;

    explicit MiraboApp(Options options = Options(), QWidget* parent = nullptr);
    ~MiraboApp() override;

    // The one application while it lives; none before and after.
    static MiraboApp* instance();

    // Pre-initialisation and creation complete: texts, development log, device identifier, the
    // context and its monitor, the log buffer, the stored sign-in, then the first screen. Once.
    void start();

    // The common end of every sign-in, registration and start with a stored user.
    void afterLoggedIn(platform::Event* completion = nullptr);
    // A refused sign-in: the welcome screen alone with the sign-in screen above it, given `data`.
    void showSignIn(const QVariant& data);
    // Whether the password of the context's user has been refused since it signed in.
    bool passwordRefused() const { return m_passwordRefused; }
    // Signed in for the action bar: credentials held and not refused.
    bool signedIn() const;

    static void supressBusy(bool value) { MiraboAppBusy::supressBusy(value); }
    // The last log lines of the application's categories, for error reports.
    static BufferLoggingTarget* bufferTarget();

    QuarnViewNavigator& navigator() const { return *m_navigator; }
    MiraboAppNavigation& navigation() { return *m_navigation; }
    MiraboAppBusy& busy() { return *m_busy; }
    MiraboAppKeys& keys() { return *m_keys; }
    bool isActive() const { return m_active; }
    // Whether the first screen has been shown (faults before it are only logged).
    bool hasScreen() const;
    bool isStarted() const { return m_started; }
    bool splashShowing() const;

    // The life cycle: the window came to the front or went to the background.
    void activate();
    void deactivate();

    // BACK and SEARCH, as the keys give them.
    bool backPressed();
    void searchPressed();

    // The uncaught-error report of an error that escaped a handler.
    void onUncaughtError(std::exception_ptr error);
    // Its text: the error, a blank line, the user, the system, the runtime and the processor.
    static QString uncaughtErrorText(std::exception_ptr error, const QString& user);

    // The action-bar controls; screens show and hide them.
    NavigationContent* nContent = nullptr;
    ActionContent* aContent = nullptr;
    platform::ui::Button* logoButton = nullptr;
    platform::ui::Button* backButton = nullptr;
    platform::ui::Button* menuButton = nullptr;
    platform::ui::Button* coursesView = nullptr;
    platform::ui::Button* coursesViewIos = nullptr;
    platform::ui::Button* addButton = nullptr;
    platform::ui::Button* searchButton = nullptr;
    // A control by its name ("menuButton", ...); none for another name.
    platform::ui::Button* control(const QString& name) const;

    // The main menu, made with the application.
    MenuCallout* menu() const { return m_menu; }
    void openMenu();

    // If the active screen is of that class, pop it; else push it.
    void navigateToOrPop(const QString& view);

signals:
    // A screen change has ended with this screen on top.
    void screenShown(const QString& name);
    // The first screen is up (or the start-up has settled on none).
    void started();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildChrome();
    void listen();
    void creationComplete();
    void showWelcome();
    void takeOfflineRoad(const QString& why);
    void navigateTo(const QString& view, const QVariant& data, const QString& action);
    void onNavigate(platform::Event& event);
    void onFault(platform::Event& event);
    void onChangeFinished();
    void markStarted();
    void hideSplash();
    void onStorageFailure(const QString& reason);
    void showStorageToast();

    Options m_options;
    QuarnViewNavigator* m_navigator = nullptr;
    QWidget* m_splash = nullptr;
    MenuCallout* m_menu = nullptr;
    std::unique_ptr<MiraboAppNavigation> m_navigation;
    std::unique_ptr<MiraboAppFaults> m_faults;
    MiraboAppBusy* m_busy = nullptr;
    MiraboAppKeys* m_keys = nullptr;
    std::unique_ptr<SignedInRoad> m_road;
    QVariant m_pendingSignIn;
    bool m_signInPending = false;
    bool m_passwordRefused = false;
    std::vector<platform::ListenerHandle> m_handles;
    QTimer m_deadline;
    QElapsedTimer m_sinceStart;
    bool m_preInitialized = false;
    bool m_started = false;
    bool m_active = true;
    bool m_splashDue = true;
    // The learner is told once per run that the storage cannot be written; owed while no window
    // shows.
    bool m_toldStorage = false;
    bool m_storageToastOwed = false;
    platform::LoggerPtr m_log;
};

} // namespace app
