/*
 * Runs commands against an API implementation made on demand and turns their replies into events
 * for the application. call() attaches a one-time reply handler, hands a cachable command its
 * user's cache and then runs the command; the handler ends in redispatch, which sends the cause
 * on. Credentials and endpoint are kept apart from the implementation, so that a new one can be
 * set up from them after setCredentials or logOut has dropped the old.
 */
#include "client/api/Mirabo.h"
#include "platform/services/ServiceOwner.h"

#include "client/RegisterClassAliasses.h"
#include "client/api/CommandDump.h"
#include "client/api/ICachableCommand.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/RequestCache.h"
#include "client/event/RemoteEvent.h"
#include "platform/logging/Log.h"

namespace client {

namespace {

QString describeEvent(const platform::Event& event) {
    return QStringLiteral("[Event type=\"%1\" bubbles=%2]").arg(event.type(), event.bubbles() ? "true" : "false");
}

} // namespace

namespace {
// The type is local to this source file, so other code cannot ask ServiceOwner for it and goes
// through getInstance().
struct Facade {
    Mirabo mirabo;
};
} // namespace

Mirabo& Mirabo::getInstance() { return platform::ServiceOwner::get<Facade>().mirabo; }

Mirabo::Mirabo() : m_log(platform::Log::getLogger(QStringLiteral("api"))) {
    // Stored files read back as their classes only with every alias in place.
    RegisterClassAliasses::touch();
    CallCommand::registerType();
}

Mirabo::~Mirabo() = default;

void Mirabo::setImplementationFactory(ImplementationFactory factory) { m_factory = std::move(factory); }

void Mirabo::makeImplementation() {
    m_impl = m_factory ? m_factory() : std::make_shared<MiraboApiImpl>();
    if (m_credentials)
        m_impl->setCredentials(*m_credentials);
    if (!m_endpoint.isEmpty())
        m_impl->setOverrideEndpoint(m_endpoint);
    m_violationHandle = m_impl->addEventListener(RemoteEvent::VIOLATION, [this](platform::Event&) {
        dispatchEvent(std::make_shared<RemoteEvent>(RemoteEvent::VIOLATION));
    });
}

void Mirabo::dropImplementation() {
    // Others may still hold the implementation, such as a call() in progress, so the listener that
    // captures this is removed first.
    m_violationHandle.remove();
    m_impl.reset();
}

QString Mirabo::cacheUser() const { return m_credentials ? m_credentials->storageName() : QString(); }

void Mirabo::call(const CommandPtr& command, unsigned mode) {
    if (!command)
        return;
    if (!m_impl)
        makeImplementation();
    // One handler per command: it passes one reply on and then goes.
    if (!command->hasEventListener(MiraboCommandEvent::MIRABO_COMMAND)) {
        auto handle = std::make_shared<platform::ListenerHandle>();
        *handle = command->addTypedListener<MiraboCommandEvent>(
            MiraboCommandEvent::MIRABO_COMMAND,
            [this, alive = std::weak_ptr<int>(m_alive), handle](MiraboCommandEvent& event) {
                const auto keep = handle; // the handle goes with the listener it removes
                keep->remove();
                if (!alive.expired() && event.cause())
                    redispatch(event.cause());
            });
    }
    if (m_log->isDebugEnabled())
        m_log->debug("calling {0} {1} for credentials: {2}", dumpCommand(*command), mode,
                     m_credentials ? m_credentials->username : Credentials::ANONYMOUS);
    // Chosen at each call, so a command made before a change of user works with the cache of the
    // current one.
    if (auto* cachable = dynamic_cast<ICachableCommand*>(command.get()))
        cachable->setCache(CacheFactory::getResponseCache(cacheUser()));
    // Keeps the implementation for the call, whatever a callback answered from the cache does.
    const std::shared_ptr<MiraboApiImpl> impl = m_impl;
    command->call(*impl, mode);
    // The count is process-wide: an uncounted call also announces WORKING while counted requests
    // are open, and a call answered from the cache with nothing open does not.
    if (MiraboResponder::ongoingRequests() > 0)
        dispatchEvent(std::make_shared<RemoteEvent>(RemoteEvent::WORKING));
}

void Mirabo::redispatch(const platform::EventPtr& cause) {
    m_log->debug("dispatching {0}", describeEvent(*cause));
    // The responder lowers the count before it passes a reply on. With two counted requests open,
    // the first reply finds 1 and sends no DONE; the second finds 0 and sends DONE ahead of its
    // cause.
    if (MiraboResponder::ongoingRequests() == 0)
        dispatchEvent(std::make_shared<RemoteEvent>(RemoteEvent::DONE));
    dispatchEvent(cause);
}

Mirabo& Mirabo::setCredentials(const std::optional<Credentials>& credentials) {
    // Equal credentials keep the implementation and with it the session token.
    if (credentials == m_credentials)
        return *this;
    m_credentials = credentials;
    dropImplementation();
    return *this;
}

void Mirabo::setEndpoint(const QString& url) { m_endpoint = url; }

Mirabo& Mirabo::logOut() {
    if (m_impl && m_impl->authToken())
        call(std::make_shared<LogOut>(), CallMode::LOGOUT);
    dropImplementation();
    return *this;
}

bool Mirabo::isLoggedIn() const { return m_impl && m_impl->authToken().has_value(); }

std::optional<AuthToken> Mirabo::authToken() const { return m_impl ? m_impl->authToken() : std::nullopt; }

quint32 Mirabo::allOngoingRequests() const { return m_impl ? m_impl->requestCount() : 0; }

// The user is read at this moment, so a queue has to be written before setCredentials switches to
// another user.
void Mirabo::persistCommands(const CallQueue& queue) {
    CacheFactory::getRequestCache(cacheUser())->persistRequests(queue);
}

CallQueue Mirabo::loadPersistedCommands() { return CacheFactory::getRequestCache(cacheUser())->loadRequests(); }

} // namespace client
