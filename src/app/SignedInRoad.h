#pragma once

#include "client/api/Credentials.h"
#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace client {
class QuarnFaultEvent;
} // namespace client

namespace app {

class BootstrapHelper;

// The one road after a sign-in, for every start (a restored user, --user), the sign-in and
// registration screens and the offline screen's retry: the credentials are proven (where they
// have to be), the account's data is loaded (the bootstrap), the application does its
// after-sign-in work and the Learn screen opens with the stack cleared. A service that cannot be
// reached ends on the offline screen unless the cache can serve the Learn screen; a refused
// sign-in ends where the learner can type the password again. One road serves one sign-in; its
// owner keeps it and may drop it at any time (nothing of it runs afterwards).
class SignedInRoad {
public:
    // Why a sign-in did not go through, in the learner's words.
    struct Refusal {
        QString name;        // the user name to fill in again
        QString field;       // the sign-in screen's input that shows the message ("" for none)
        QString message;     // localized, or the service's own text of a refusal; "" when said already
        QString error;       // the service's code word of a refusal
        bool transport = false; // the service was not reached
        bool obsolete = false;  // this version is too old: shown by the application's display
    };

    struct Hooks {
        // The sign-in was refused; the context is signed out again. Default: the welcome screen
        // with the sign-in screen above it, showing why.
        std::function<void(const Refusal&)> refused;
        // Nothing can be loaded and the cache cannot serve the Learn screen. Default: the
        // offline screen alone, with `reason` (a text for the learner, or "") as its data.
        std::function<void(const QString& reason)> offline;
    };

    // origin: where the navigation requests are dispatched (a screen, or the application);
    // none: the application's.
    explicit SignedInRoad(platform::EventDispatcher* origin = nullptr, Hooks hooks = {});
    ~SignedInRoad();
    SignedInRoad(const SignedInRoad&) = delete;
    SignedInRoad& operator=(const SignedInRoad&) = delete;

    // Hands the credentials to the context and proves them with LogIn (offline: an earlier
    // sign-in's cached reply); accepted, they are stored and the bootstrap follows.
    void signIn(const client::Credentials& credentials);
    // The credentials the context holds are accepted: bootstrap, then the Learn screen.
    void bootstrap();
    bool isStarted() const { return m_started; }

    // The sign-in screen's wording of a fault: which input shows it and what it says.
    static Refusal refusalOf(const client::QuarnFaultEvent& event, const QString& name);
    // A fault of the transport: no status came back (refused connection, TLS, time-out).
    static bool isTransport(const client::QuarnFaultEvent& event);
    // The learner's text for a transport fault: "connection_error", or the certificate's kin.
    static QString transportText(const client::QuarnFaultEvent& event);
    // The text of the monitor's last failed probe when it was the certificate's; "" otherwise.
    static QString monitorCertificateText();

private:
    void onBootstrapComplete();
    void refuse(const Refusal& refusal);
    void goOffline(const QString& why, const QString& reason);
    void navigate(const QString& view, const QVariant& data, const QString& action);
    void hold(bool on);

    platform::EventDispatcher* m_origin;
    Hooks m_hooks;
    std::unique_ptr<BootstrapHelper> m_bootstrap;
    platform::ListenerHandle m_done;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_started = false;
    bool m_fromCache = false;
    bool m_holding = false;
    platform::LoggerPtr m_log;
};

} // namespace app
