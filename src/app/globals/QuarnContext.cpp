#include "app/globals/QuarnContext.h"
#include "platform/services/ServiceOwner.h"

#include "app/events/NetworkEvent.h"
#include "app/globals/Configuration.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/NetworkAccess.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/CommandDump.h"
#include "client/api/Mirabo.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/DeviceId.h"
#include "client/api/NetworkAccess.h"
#include "client/event/FaultEvents.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/logging/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace app {

using client::CallCommand;
using client::CallMode;
using client::CallQueue;

namespace {

struct TheInstance {
    std::unique_ptr<QuarnContext> context;
};
std::unique_ptr<QuarnContext>& theInstance() { return platform::ServiceOwner::get<TheInstance>().context; }

// No cookies are kept or sent by any request of the application.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

void applyHttpDefaults(QNetworkAccessManager* manager) {
    manager->setTransferTimeout(QuarnContext::HTTP_IDLE_TIMEOUT_MS);
    manager->setCookieJar(new NoCookieJar(manager));
}

void showToast(const QString& key) {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(key));
}

// A fresh command with the stored properties of the given one, as a restart would read it back.
client::CommandPtr revive(const client::ICommand& command) {
    const auto* object = dynamic_cast<const QObject*>(&command);
    if (!object)
        return {};
    client::RegisterClassAliasses::touch();
    // The object is only read: the writer takes its persisted properties.
    const std::shared_ptr<QObject> alias(const_cast<QObject*>(object), [](QObject*) {});
    const QByteArray bytes = platform::AmfWriter::encode(QVariant::fromValue(alias));
    QVariant back;
    if (bytes.isEmpty() || !platform::AmfReader::decode(bytes, back))
        return {};
    return std::dynamic_pointer_cast<client::ICommand>(platform::TypeRegistry::instance().toObject(back));
}

} // namespace

QuarnContext& QuarnContext::instance() {
    if (!theInstance())
        theInstance() = std::make_unique<QuarnContext>(client::MiraboFactory::getInstance(),
                                                       Configuration::current().endpoint,
                                                       client::deviceId());
    return *theInstance();
}

void QuarnContext::setInstance(std::unique_ptr<QuarnContext> context) { theInstance() = std::move(context); }

bool QuarnContext::hasInstance() { return theInstance() != nullptr; }

void QuarnContext::initialize(std::function<void()> ready) { instance().initializeContext(std::move(ready)); }

QuarnContext::QuarnContext(client::IMirabo& api, const QString& endpoint, const QString& deviceId,
                           std::unique_ptr<CredentialsFile> credentialsFile)
    : m_api(api), m_endpoint(endpoint),
      m_credentialsFile(credentialsFile ? std::move(credentialsFile) : std::make_unique<CredentialsFile>()),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.QuarnContext"))) {
    QString base = endpoint;
    while (base.endsWith(u'/'))
        base.chop(1);
    m_monitor = std::make_unique<NetworkMonitor>(QUrl(base + QStringLiteral("/api/ping")), deviceId);
    m_handles.push_back(m_monitor->addEventListener(NetworkEvent::CONNECTED, [this](platform::Event&) { onConnected(); }));
    m_handles.push_back(
        m_monitor->addEventListener(NetworkEvent::DISCONNECTED, [this](platform::Event&) { onDisconnected(); }));
    // "checking" is of no interest here.
    m_clock.start();
    m_now = [this] { return m_clock.elapsed(); };
    m_timer.setInterval(PASS_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (hasNetConnection())
            processCommands();
    });
    setEndpoint();
}

QuarnContext::~QuarnContext() = default;

void QuarnContext::initializeContext(std::function<void()> ready) {
    applyHttpDefaults(client::apiNetworkAccessManager());
    if (sharedNetworkAccessManager() != client::apiNetworkAccessManager())
        applyHttpDefaults(sharedNetworkAccessManager());
    // The file outlives no context: its answer never reaches a context that is gone.
    m_credentialsFile->read([this, ready = std::move(ready)](const std::optional<client::Credentials>& stored) {
        applyCurrentSettings(stored);
        if (m_credentials) {
            setUpApiAndEvents();
        } else {
            // What the anonymous user left queued goes out too, and is not overwritten by the next save.
            m_postponedQueue = m_api.loadPersistedCommands() + m_postponedQueue;
            m_postponedLoaded = true;
        }
        m_initialized = true;
        if (ready)
            ready();
    });
}

void QuarnContext::applyCurrentSettings(const std::optional<client::Credentials>& stored) {
    if (stored && !stored->username.isEmpty() && !stored->password.isEmpty())
        m_credentials = stored;
    else
        m_credentials.reset();
}

QString QuarnContext::name() const { return m_credentials ? m_credentials->storageName() : QString(); }

bool QuarnContext::isLogged() const {
    return m_credentials && !m_credentials->username.isEmpty() && !m_credentials->password.isEmpty();
}

void QuarnContext::call(const client::CommandPtr& command, unsigned mode) {
    if (!command)
        return;
    const CallCommand record(command, mode);
    if (mode & CallMode::LOGOUT) {
        m_api.call(command, CallMode::SYSTEM);
        // The postponed requests stay stored for the user; the others are forgotten.
        savePostponed();
        clearQueue();
        return;
    }
    if (mode & CallMode::FORCE_CALL) {
        m_api.call(command, CallMode::SYSTEM);
        return;
    }
    if (mode & CallMode::POSTPONABLE) {
        m_postponedQueue.append(record);
        m_log->debug("adding to postponed queue: {0}", record.toString());
        // Saved at once: a run that is killed loses nothing it queued.
        savePostponed();
    } else if (mode & (CallMode::SYSTEM | CallMode::BACKGROUND | CallMode::OPTIONAL)) {
        m_systemQueue.append(record);
        m_log->debug("adding to system queue: {0}", record.toString());
    } else {
        m_callQueue.append(record);
        m_log->debug("adding to call queue: {0}", record.toString());
    }
    if (!hasNetConnection()) {
        if (!(mode & CallMode::POSTPONABLE))
            dropCommand(record);
        return;
    }
    processCommands();
}

void QuarnContext::dropCommand(const CallCommand& record) {
    record.command->cancel();
    m_callQueue.removeAll(record);
    m_systemQueue.removeAll(record);
    if (record.mode & CallMode::OPTIONAL)
        m_log->warn("No network, dropping command {0}", client::dumpCommand(*record.command));
    else
        m_log->warn("no net connection");
}

void QuarnContext::processCommands() {
    m_log->debug("processing commands");
    if (!m_timer.isActive())
        m_timer.start();
    if (m_postponedQueue.isEmpty() && m_callQueue.isEmpty() && m_systemQueue.isEmpty()) {
        m_timer.stop();
        return;
    }
    if (m_api.allOngoingRequests() >= MAX_ONGOING_REQUESTS)
        return;
    bool handed = processPostponed(MAX_QUEUE_REQUESTS);
    handed = processQueue(m_callQueue, MAX_QUEUE_REQUESTS) || handed;
    handed = processQueue(m_systemQueue, MAX_QUEUE_REQUESTS) || handed;
    // Once per pass: the answer queue sends at most one batch for all the commands of a pass.
    if (handed)
        FlashcardResponseManager::processBatchAnswerCommand();
}

bool QuarnContext::processQueue(CallQueue& queue, quint32 maxCalls) {
    bool handed = false;
    while (!queue.isEmpty() && m_api.allOngoingRequests() < maxCalls) {
        // Out of the queue before the hand-over: a reply from the cache may queue more.
        const CallCommand record = queue.takeFirst();
        handOver(record);
        handed = true;
    }
    return handed;
}

// As processQueue, passing over the requests whose next attempt is not due yet.
bool QuarnContext::processPostponed(quint32 maxCalls) {
    bool handed = false;
    const qint64 now = m_now();
    qsizetype i = 0;
    while (i < m_postponedQueue.size() && m_api.allOngoingRequests() < maxCalls) {
        const CallCommand record = m_postponedQueue.at(i);
        const auto retry = m_retries.constFind(record.command.get());
        if (retry != m_retries.cend() && retry->notBefore > now) {
            ++i;
            continue;
        }
        const int attempts = retry != m_retries.cend() ? retry->attempts : 0;
        m_retries.remove(record.command.get());
        m_postponedQueue.removeAt(i);
        handOver(record, attempts);
        handed = true;
    }
    return handed;
}

void QuarnContext::handOver(const CallCommand& record, int attempts) {
    // The facade gives a caching wrapper the cache of its own user.
    try {
        m_api.call(record.command, record.mode);
    } catch (const std::exception& e) {
        // A command that cannot be sent must not stop the pass, nor escape into the event loop.
        m_log->error("Handing over {0} failed: {1}", client::dumpCommand(*record.command), QString::fromUtf8(e.what()));
        // A postponed one is not tried again in this run, but stays saved for the next.
        if (record.mode & CallMode::POSTPONABLE)
            m_inFlight.push_back(InFlight{record, {}, {}, attempts});
        return;
    }
    if (record.mode & CallMode::POSTPONABLE)
        keepPostponedFor(record, attempts);
}

// A postponed request stays known until its reply: it is saved with the queue meanwhile, and one
// that did not reach the service goes back into the queue.
void QuarnContext::keepPostponedFor(const CallCommand& record, int attempts) {
    const client::ICommand* key = record.command.get();
    InFlight entry{record,
                   record.command->addTypedListener<client::MiraboCommandEvent>(
                       client::MiraboCommandEvent::MIRABO_COMMAND,
                       [this, key](client::MiraboCommandEvent& event) {
                           if (event.cause())
                               onPostponedAnswered(key, *event.cause(), false);
                       },
                       // After the facade's own handler.
                       -1000),
                   // A fault that the command's own callbacks kept goes no further than them; this
                   // tells of it all the same.
                   record.command->addTypedListener<client::CommandAnsweredEvent>(
                       client::CommandAnsweredEvent::ANSWERED,
                       [this, key](client::CommandAnsweredEvent& event) {
                           if (event.cause())
                               onPostponedAnswered(key, *event.cause(), event.keptByCallbacks());
                       }),
                   attempts};
    m_inFlight.push_back(std::move(entry));
}

void QuarnContext::onPostponedAnswered(const client::ICommand* command, const platform::Event& cause, bool handled) {
    const auto it = std::find_if(m_inFlight.begin(), m_inFlight.end(),
                                 [command](const InFlight& e) { return e.record.command.get() == command; });
    if (it == m_inFlight.end())
        return;
    const CallCommand record = it->record;
    const int attempts = it->attempts + 1;
    m_inFlight.erase(it);
    const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&cause);
    // Only a request that got no reply at all (no status) is sent again; whatever the service
    // answered stands, and the stored queue forgets it at once. A screen whose own callbacks took
    // the fault has told the learner, who saves again or leaves: sent again as well, it would
    // store the flashcard twice.
    if (handled || !generic || generic->statusCode() > 0)
        return savePostponed();
    const client::CommandPtr copy = revive(*record.command);
    if (!copy) {
        m_log->error("A postponed request got no reply and cannot be queued again: {0}",
                     client::dumpCommand(*record.command));
        return savePostponed();
    }
    // Waits longer after every attempt, so that a request that never gets through does not keep
    // the connection busy.
    const qint64 delay = std::min<qint64>(qint64(RETRY_FIRST_MS) << std::min(attempts - 1, 20), RETRY_MAX_MS);
    m_log->warn("A postponed request got no reply; it is sent again in {0} ms: {1}", delay, client::dumpCommand(*copy));
    m_retries.insert(copy.get(), Retry{attempts, m_now() + delay});
    m_postponedQueue.prepend(CallCommand(copy, record.mode));
    savePostponed();
    if (!m_timer.isActive())
        m_timer.start();
}

CallQueue QuarnContext::postponedInFlight() const {
    CallQueue queue;
    for (const InFlight& e : m_inFlight)
        queue.append(e.record);
    return queue;
}

CallQueue QuarnContext::queueToPersist() {
    if (!m_postponedLoaded) {
        m_postponedQueue = m_api.loadPersistedCommands() + m_postponedQueue;
        m_postponedLoaded = true;
    }
    return postponedInFlight() + m_postponedQueue;
}

void QuarnContext::savePostponed() { m_api.persistCommands(queueToPersist()); }

void QuarnContext::clearQueue() {
    m_callQueue.clear();
    m_systemQueue.clear();
    m_postponedQueue.clear();
    m_inFlight.clear();
    m_retries.clear();
    // The saved queue of the user is no longer all in memory.
    m_postponedLoaded = false;
}

void QuarnContext::setUpApiAndEvents() {
    savePostponed();
    clearQueue();
    m_api.setCredentials(m_credentials);
    m_postponedQueue = m_api.loadPersistedCommands();
    m_postponedLoaded = true;
    setEndpoint();
    mySetsFolderId = 0;
}

void QuarnContext::setEndpoint() { m_api.setEndpoint(m_endpoint); }

void QuarnContext::logIn(const client::Credentials& credentials) {
    m_credentials = credentials;
    setUpApiAndEvents();
}

void QuarnContext::logOut() {
    if (isLogged()) {
        m_api.logOut();
        m_credentials.reset();
        setUpApiAndEvents();
    } else {
        m_credentials.reset();
    }
    m_config = QVariantMap();
    persistUserData();
}

void QuarnContext::persistUserData() {
    const CallQueue queue = queueToPersist();
    m_api.persistCommands(queue);
    m_log->debug("Persisting postponed requests queue with {0} requests.", queue.size());
    storeCurrentSettings();
}

void QuarnContext::storeCurrentSettings() { m_credentialsFile->write(m_credentials); }

platform::ListenerHandle QuarnContext::addEventListener(const QString& type, platform::Listener listener, int priority) {
    return m_api.addEventListener(type, std::move(listener), priority);
}

void QuarnContext::onConnected() {
    m_log->debug("connected");
    const QVariant remembered = QuarnSettings::getValue(NETWORK_STATUS);
    if (remembered.isValid() && !remembered.toBool()) {
        showToast(QStringLiteral("back_online"));
        QuarnSettings::setValue(NETWORK_STATUS, true);
    }
    processCommands();
}

void QuarnContext::onDisconnected() {
    m_log->debug("disconnected");
    const QVariant remembered = QuarnSettings::getValue(NETWORK_STATUS);
    if (!remembered.isValid() || remembered.toBool()) {
        // A certificate refused for its dates is the device's clock, not being offline.
        const bool clock = m_monitor->certificateProblem() == NetworkMonitor::CertificateProblem::Dates;
        if (!m_offlineToastHeld)
            showToast(clock ? QStringLiteral("certificate_date") : QStringLiteral("going_offline"));
        QuarnSettings::setValue(NETWORK_STATUS, false);
    }
}

} // namespace app
