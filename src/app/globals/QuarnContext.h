#pragma once

#include "app/globals/CredentialsFile.h"
#include "app/utils/NetworkMonitor.h"
#include "client/api/CallCommand.h"
#include "client/api/CallMode.h"
#include "client/api/Credentials.h"
#include "client/api/IMirabo.h"
#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// The hub of the running session: the signed-in user, the server configuration, the one
// reachability monitor and the three call queues, drained into the API facade while the learning
// service is reachable. Listeners for the result, fault and activity events of every command
// register here; they land on the facade.
class QuarnContext : public QObject {
    Q_OBJECT
public:
    // A queue pass starts only while fewer requests run.
    static constexpr quint32 MAX_ONGOING_REQUESTS = 5;
    // Each queue is drained within a pass while fewer requests run.
    static constexpr quint32 MAX_QUEUE_REQUESTS = 50;
    static constexpr int PASS_INTERVAL_MS = 500;
    // A postponed request that got no reply waits this long before it is sent again, twice as
    // long after every further attempt, at most RETRY_MAX_MS.
    static constexpr int RETRY_FIRST_MS = 1000;
    static constexpr int RETRY_MAX_MS = 5 * 60 * 1000;
    static constexpr int DEFAULT_LISTENER_PRIORITY = 100;
    // Every request of the application gives up after this long without data.
    static constexpr int HTTP_IDLE_TIMEOUT_MS = 20000;
    static inline const QString QUARN_SETTING = CredentialsFile::QUARN_SETTING;
    // The reachability state last announced to the user, kept among the in-memory settings.
    static inline const QString NETWORK_STATUS = QStringLiteral("NETWORK_STATUS");

    // The one context, made at first use over the one facade. The application sets the device
    // identifier of the API client before it first touches the context.
    static QuarnContext& instance();
    // Puts another context in place of the one (tests); none drops it, so that the next use
    // makes the usual one.
    static void setInstance(std::unique_ptr<QuarnContext> context);
    static bool hasInstance();

    // Reads the stored sign-in, sets up the facade for it and sets the HTTP defaults (idle time-out,
    // no cookies); called once at start-up. `ready` runs from the event loop once the stored
    // sign-in is known.
    static void initialize(std::function<void()> ready = {});

    // The monitor probes endpoint + "/api/ping" and sends the device identifier.
    QuarnContext(client::IMirabo& api, const QString& endpoint, const QString& deviceId,
                 std::unique_ptr<CredentialsFile> credentialsFile = {});
    ~QuarnContext() override;

    void initializeContext(std::function<void()> ready = {});
    // Whether initializeContext has completed.
    bool isInitialized() const { return m_initialized; }

    // Routes the command by its CallMode flags.
    void call(const client::CommandPtr& command, unsigned mode = client::CallMode::REQUIRED);
    // Keeps the credentials and sets the facade up for them; the file is written by
    // storeCurrentSettings.
    void logIn(const client::Credentials& credentials);
    void logOut();
    bool isLogged() const;
    bool hasNetConnection() const { return m_monitor->available(); }

    // The user name trimmed; "" when nobody is signed in. It keys every per-user file and value.
    QString name() const;
    const std::optional<client::Credentials>& credentials() const { return m_credentials; }

    // The server configuration: the raw object of the ServerConfig reply; empty when signed out.
    const QVariantMap& config() const { return m_config; }
    void setConfig(const QVariantMap& config) { m_config = config; }

    // The id of the user's own-lessons folder; 0 while unknown.
    quint32 mySetsFolderId = 0;

    NetworkMonitor& networkMonitor() { return *m_monitor; }
    client::IMirabo& api() { return m_api; }
    quint32 ongoingRequestsCount() const { return m_api.allOngoingRequests(); }

    // Saves the postponed queue for the facade's user, then the credentials file.
    void persistUserData();
    // While a sign-in's road is under way it says itself why the service was not reached: the
    // "going offline" toast of a failed probe is held back (the state is still remembered).
    void holdOfflineToast(bool hold) { m_offlineToastHeld = hold; }
    // The credentials file completes from the event loop; see credentialsFile().pending().
    void storeCurrentSettings();
    CredentialsFile& credentialsFile() { return *m_credentialsFile; }

    // Registers on the facade: every result, fault and activity event of every command reaches the
    // listener. Screens use the default priority 100.
    platform::ListenerHandle addEventListener(const QString& type, platform::Listener listener,
                                              int priority = DEFAULT_LISTENER_PRIORITY);
    template <typename T>
    platform::ListenerHandle addTypedListener(const QString& type, std::function<void(T&)> listener,
                                              int priority = DEFAULT_LISTENER_PRIORITY) {
        return m_api.addTypedListener<T>(type, std::move(listener), priority);
    }

    // The queues, for inspection.
    const client::CallQueue& callQueue() const { return m_callQueue; }
    const client::CallQueue& postponedQueue() const { return m_postponedQueue; }
    const client::CallQueue& systemQueue() const { return m_systemQueue; }
    // Postponed records handed to the facade and not yet answered, and those that could not be
    // handed over in this run; they are saved with the postponed queue.
    client::CallQueue postponedInFlight() const;
    const QTimer& passTimer() const { return m_timer; }
    // Milliseconds on a steady clock, for the retry delays; tests put a clock of their own.
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }

private:
    void processCommands();
    bool processQueue(client::CallQueue& queue, quint32 maxCalls);
    bool processPostponed(quint32 maxCalls);
    void handOver(const client::CallCommand& record, int attempts = 0);
    void dropCommand(const client::CallCommand& record);
    void clearQueue();
    void setUpApiAndEvents();
    void setEndpoint();
    void keepPostponedFor(const client::CallCommand& record, int attempts);
    void onPostponedAnswered(const client::ICommand* command, const platform::Event& cause, bool handled);
    client::CallQueue queueToPersist();
    // Saves the postponed requests as they are now, for the facade's user.
    void savePostponed();
    void onConnected();
    void onDisconnected();
    void applyCurrentSettings(const std::optional<client::Credentials>& stored);

    client::IMirabo& m_api;
    QString m_endpoint;
    std::unique_ptr<NetworkMonitor> m_monitor;
    std::unique_ptr<CredentialsFile> m_credentialsFile;
    std::optional<client::Credentials> m_credentials;
    QVariantMap m_config;
    QTimer m_timer;
    client::CallQueue m_callQueue;
    client::CallQueue m_postponedQueue;
    client::CallQueue m_systemQueue;
    struct InFlight {
        client::CallCommand record;
        platform::ListenerHandle handle;
        platform::ListenerHandle answeredHandle;
        int attempts = 0; // earlier attempts that got no reply
    };
    std::vector<InFlight> m_inFlight;
    // Queued postponed requests that got no reply before: when each may go again.
    struct Retry {
        int attempts = 0;
        qint64 notBefore = 0; // on m_clock
    };
    QHash<const client::ICommand*, Retry> m_retries;
    QElapsedTimer m_clock;
    std::function<qint64()> m_now;
    // Whether m_postponedQueue holds what is stored for the facade's user. While it does not, what
    // is stored is taken in before the next save, so that a save cannot replace it.
    bool m_postponedLoaded = false;
    bool m_initialized = false;
    bool m_offlineToastHeld = false;
    std::vector<platform::ListenerHandle> m_handles;
    platform::LoggerPtr m_log;
};

} // namespace app
