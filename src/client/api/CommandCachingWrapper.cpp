/*
 * Answers a wrapped command from the response cache, or sends it and stores the reply. With
 * readFromCache set, call() dispatches a hit at once; otherwise send() listens for the command's
 * finish event, which leads to onCommandFinished(). Ownership shifts on the way: m_command holds
 * the command before and after a request, m_sent only watches it while the request is out, and
 * command() looks in both. The cache has to be set before call(), since without one nothing is
 * read or stored.
 */
#include "client/api/CommandCachingWrapper.h"

#include "client/api/CommandDump.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/ResponseCache.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/logging/Log.h"

#include <stdexcept>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.CommandCachingWrapper"));
    return log;
}

// A command's text form: its class and properties, passwords masked.
QString textOf(const QObject& object) { return dumpObject(object); }

} // namespace

void CommandCachingWrapper::registerType() {
    static const bool registered = [] {
        auto& registry = platform::TypeRegistry::instance();
        registry.registerObjectPointer<AbstractCommand>();
        registry.registerObjectPointer<QuarnCommand>();
        registry.registerType<CommandCachingWrapper>(QStringLiteral("client::CommandCachingWrapper"),
                                                     QStringLiteral("CommandCachingWrapper"));
        return true;
    }();
    Q_UNUSED(registered);
}

CommandCachingWrapper::CommandCachingWrapper(std::shared_ptr<AbstractCommand> command, bool readFromCache,
                                             bool writeToCache) {
    registerType();
    setCommand(std::move(command));
    m_readFromCache = readFromCache;
    m_writeToCache = writeToCache;
}

CommandCachingWrapper::~CommandCachingWrapper() = default;

std::shared_ptr<QuarnCommand> CommandCachingWrapper::command() const {
    // During a request m_command is empty and the command is reached through m_sent; the result is
    // null once that has expired too.
    return m_command ? m_command : m_sent.lock();
}

void CommandCachingWrapper::setCommand(std::shared_ptr<AbstractCommand> command) {
    if (!command) {
        logger()->warn("set command to 'null' in CommandCachingWrapper ");
        return;
    }
    if (auto* wrapper = dynamic_cast<ICachableCommand*>(command.get())) {
        // A wrapper that has no command itself changes nothing here: the current command stays.
        if (std::shared_ptr<QuarnCommand> inner = wrapper->command()) {
            m_command = std::move(inner);
            m_sent.reset();
        }
        return;
    }
    auto quarn = std::dynamic_pointer_cast<QuarnCommand>(command);
    if (!quarn) {
        logger()->warn("cannot wrap {0}", textOf(*command));
        return;
    }
    m_command = std::move(quarn);
    m_sent.reset();
}

ICommand& CommandCachingWrapper::appendCallback(ResultCallback) { throw std::logic_error(NOT_ALLOWED.toStdString()); }

ICommand& CommandCachingWrapper::appendFaultCallback(FaultCallback) {
    throw std::logic_error(NOT_ALLOWED.toStdString());
}

void CommandCachingWrapper::cancel() {
    // m_finishedHandle is not touched here: cancelling is about callbacks, while that listener
    // stores the reply and passes it on.
    AbstractCommand::cancel();
    if (const auto inner = command())
        inner->cancel();
}

void CommandCachingWrapper::doProcessCallbacks(platform::Event& event) {
    if (const auto inner = command())
        inner->doProcessCallbacks(event);
}

void CommandCachingWrapper::doProcessFaultCallbacks(QuarnFaultEvent& event) {
    if (const auto inner = command())
        inner->doProcessFaultCallbacks(event);
}

void CommandCachingWrapper::call(MiraboApi& api, unsigned mode) {
    const std::shared_ptr<QuarnCommand> inner = command();
    if (!inner) {
        logger()->warn("CommandCachingWrapper called without a command");
        return;
    }
    if (m_readFromCache) {
        const QVariant value = m_cache ? m_cache->get(*inner) : QVariant();
        if (value.isValid()) {
            logger()->debug("Found call result of {0} in cache. Skipping network call.", textOf(*inner));
            const platform::EventPtr event = inner->createResultEvent(value);
            dispatchEvent(std::make_shared<MiraboCommandEvent>(event, value));
            inner->doProcessCallbacks(*event);
            return;
        }
        // A read-only miss normally ends here without a request. The exception is an entry that
        // the cache still contains although get gave no valid value for it: then the command is
        // sent, but its reply is not stored.
        if (!m_writeToCache) {
            m_finishedHandle.remove();
            if (!m_cache || !m_cache->contains(*inner)) {
                logger()->warn("Command has readFromCache flag set, but there's no matching item in the cache "
                               "and writeToCache is false");
                return;
            }
        }
    }
    send(inner, api, mode);
}

void CommandCachingWrapper::send(const std::shared_ptr<QuarnCommand>& inner, MiraboApi& api, unsigned mode) {
    // Null when no shared_ptr owns the wrapper. The listener then has only the raw this pointer,
    // and m_command is left in place further down.
    const auto self = std::static_pointer_cast<CommandCachingWrapper>(weak_from_this().lock());
    m_finishedHandle = inner->addTypedListener<MiraboCommandEvent>(
        MiraboCommandEvent::MIRABO_COMMAND, [this, self](MiraboCommandEvent& event) {
            const auto keep = self;  // the listener goes away while it runs
            onCommandFinished(event);
        });
    try {
        inner->call(api, mode);
    } catch (...) {
        // Breaks the cycle of command, listener and wrapper, which would otherwise keep all of
        // them alive after the failed call.
        m_finishedHandle.remove();
        throw;
    }
    if (!inner->hasResponder()) {
        // Spent or refused at once: no reply will come.
        m_finishedHandle.remove();
        return;
    }
    if (self) {
        // The request's responder holds the command now; holding it here as well would keep the
        // pair alive for ever if the request is dropped unanswered.
        m_sent = inner;
        m_command.reset();
    }
}

void CommandCachingWrapper::onCommandFinished(MiraboCommandEvent& event) {
    m_finishedHandle.remove();
    // Takes the command back strongly before m_sent is cleared; it is needed below as the cache
    // key and afterwards for another call.
    if (!m_command)
        m_command = m_sent.lock();
    m_sent.reset();
    // A fault is told by the class of the event's cause. It is passed on to the wrapper's
    // listeners like a good result but does not enter the cache.
    const bool fault = dynamic_cast<const QuarnFaultEvent*>(event.cause().get()) != nullptr;
    if (m_writeToCache && !fault && m_command && m_cache) {
        logger()->debug("Caching result of a command {0}", textOf(*m_command));
        m_cache->put(event.result(), *m_command);
    }
    // A clone goes out because the received event is still being dispatched by the wrapped
    // command.
    dispatchEvent(event.clone());
}

} // namespace client
