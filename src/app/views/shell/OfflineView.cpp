/*
 * Tells the user that the service is out of reach and offers a retry, a way back and a way out of
 * the application. A retry waits for the network monitor under a deadline, and whichever comes
 * first reaches answered(), which ends the wait and then shows the warning, asks for the welcome
 * screen or starts the bootstrap. What retry() sets up, stopWaiting() takes down, so the two must
 * change together. The back keys and the mouse's back button do not navigate: a second press
 * within the exit window ends the application.
 */
#include "app/views/shell/OfflineView.h"

#include "app/comps/Content.h"
#include "app/events/NetworkEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/ShellLooks.h"
#include "platform/ui/Button.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

namespace {

// The static is made on first use and shared by all views; the reference lets setExitFunction()
// replace it.
std::function<void(int)>& exitFunction() {
    static std::function<void(int)> exit = [](int code) { QCoreApplication::exit(code); };
    return exit;
}

} // namespace

void OfflineView::setExitFunction(std::function<void(int)> exit) {
    // An empty function brings back the default, so backKeyPressed() can call the result untested;
    // calling an empty std::function would throw.
    exitFunction() = exit ? std::move(exit) : [](int code) { QCoreApplication::exit(code); };
}

OfflineView::OfflineView(QWidget* parent) : MiraboViewBase(parent) {
    setTitle(Locale::getString(QStringLiteral("offline.title")));
    setActionBarVisible(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // Key events go to the widget with the focus, so the view must be able to take it for
    // keyPressEvent() to see the back keys.
    setFocusPolicy(Qt::StrongFocus);

    auto* nav = new NavigationContent;
    m_back = new platform::ui::Button(Locale::getString(QStringLiteral("back")));
    m_back->setObjectName(QStringLiteral("backButton"));
    nav->add(m_back);
    setNavigationContent(nav);
    // No action buttons on this screen.
    setActionContent(new ActionContent);

    auto* layout = new QVBoxLayout(this);
    const int pad = shell::scaled(30);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(shell::scaled(24));
    m_info = shell::textLabel(Locale::getString(QStringLiteral("offline.unreachable")), QStringLiteral("shellText"), this);
    m_info->setObjectName(QStringLiteral("info"));
    layout->addWidget(m_info);
    m_retry = shell::actionButton(Locale::getString(QStringLiteral("offline.retry")), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    layout->addWidget(m_retry);
    m_message = shell::textLabel(Locale::getString(QStringLiteral("offline.still_unreachable")),
                                 QStringLiteral("shellWarning"), this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->hide();
    layout->addWidget(m_message);
    layout->addStretch(1);

    // This timer has no timeout handler; whether it is still active is all that backKeyPressed()
    // asks.
    m_exitWindow.setSingleShot(true);
    m_exitWindow.setInterval(EXIT_WINDOW_MS);
    m_waiting.setSingleShot(true);
    m_waiting.setInterval(RETRY_DEADLINE_MS);
    // When neither event comes in time, the connection state known to the context decides.
    connect(&m_waiting, &QTimer::timeout, this, [this] { answered(context().hasNetConnection()); });
    connect(m_retry, &platform::ui::Button::clicked, this, &OfflineView::retry);
    connect(m_back, &platform::ui::Button::clicked, this,
            [this] { navigate(QString(), {}, NavigatorAction::POP); });
}

void OfflineView::activated() {
    MiraboViewBase::activated();
    // Why the account data could not be loaded, when it is more than being offline.
    const QString reason = data().toString();
    if (!reason.isEmpty())
        m_info->setText(reason);
}

void OfflineView::retry() {
    // A second press during a wait is dropped; it would add the listeners again and restart the
    // deadline.
    if (isWaiting())
        return;
    setBusy(true);
    NetworkMonitor& monitor = context().networkMonitor();
    // Both listeners and the deadline are in place before the monitor starts, so an answer that
    // comes during start() is not missed.
    m_connected = monitor.addEventListener(NetworkEvent::CONNECTED, [this](platform::Event&) { answered(true); });
    m_disconnected = monitor.addEventListener(NetworkEvent::DISCONNECTED, [this](platform::Event&) { answered(false); });
    m_waiting.start();
    // A running monitor starts no probe of its own: start it afresh, so that this retry probes now.
    if (monitor.isRunning())
        monitor.stop();
    monitor.start();
}

void OfflineView::stopWaiting() {
    m_waiting.stop();
    m_connected.remove();
    m_disconnected.remove();
    setBusy(false);
}

void OfflineView::answered(bool connected) {
    // Comes first on every path, so the first answer wins: the deadline and the other listener can
    // no longer call in, nor can a later change of the network.
    stopWaiting();
    if (!connected) {
        m_message->show();
        return;
    }
    const auto& credentials = context().credentials();
    // The credentials are tested before their fields are read, and an empty user name or password
    // counts as not signed in.
    const bool signedIn = credentials && !credentials->username.isEmpty() && !credentials->password.isEmpty();
    if (!signedIn) {
        navigate(QuarnViews::HOME, {}, NavigatorAction::POP_ALL);
        return;
    }
    // The road after a sign-in, bootstrap included; a service still out of reach keeps this screen.
    m_road = std::make_unique<SignedInRoad>(this, SignedInRoad::Hooks{{}, [this](const QString& reason) {
                                                // An empty reason keeps the text already shown; the
                                                // warning appears either way.
                                                if (!reason.isEmpty())
                                                    m_info->setText(reason);
                                                m_message->show();
                                            }});
    // The road is a member, so it outlives this call and its hook can still report later; the next
    // retry that gets this far replaces it.
    m_road->bootstrap();
}

// The first press shows the hint and opens the window, and a second one while the window is open
// exits with code 0. Once the window has run out, a press counts as the first again. Both paths
// return true, as the press is used up.
bool OfflineView::backKeyPressed() {
    if (m_exitWindow.isActive()) {
        m_exitWindow.stop();
        exitFunction()(0);
        return true;
    }
    // Without a native service there is no hint, but the window opens all the same.
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(QStringLiteral("again_to_exit")));
    m_exitWindow.start();
    return true;
}

void OfflineView::keyPressEvent(QKeyEvent* event) {
    // Left counts only together with Alt; alone it goes on to the base class.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
        (event->key() == Qt::Key_Left && (event->modifiers() & Qt::AltModifier))) {
        event->accept();
        backKeyPressed();
        return;
    }
    MiraboViewBase::keyPressEvent(event);
}

void OfflineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        event->accept();
        backKeyPressed();
        return;
    }
    MiraboViewBase::mousePressEvent(event);
}

} // namespace app
