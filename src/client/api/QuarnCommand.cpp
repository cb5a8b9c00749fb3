#include "client/api/QuarnCommand.h"

#include "client/api/CallMode.h"
#include "client/api/MiraboCommandEvent.h"
#include "platform/logging/Log.h"

#include <QScopeGuard>

#include <stdexcept>

namespace client {

namespace {
const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.Command"));
    return log;
}
} // namespace

QuarnCommand::QuarnCommand(const ResultEventClass& resultEvent, QString resultEventType)
    : m_resultEvent(&resultEvent), m_resultEventType(std::move(resultEventType)) {}

QuarnCommand::~QuarnCommand() = default;

void QuarnCommand::setResponder(std::shared_ptr<MiraboResponder> responder) {
    if (!responder)
        return;
    m_ownedResponder = responder;
    m_responder = responder;
    m_replyHandle = responder->addTypedListener<MiraboCommandEvent>(
        MiraboCommandEvent::MIRABO_COMMAND, [this](MiraboCommandEvent& event) { onReply(event); });
}

void QuarnCommand::call(MiraboApi& api, unsigned mode) {
    const std::shared_ptr<MiraboResponder> responder = m_responder.lock();
    if (!responder) {
        logger()->error("responder is null!");
        return;
    }
    const bool countable = CallMode::isCountable(mode);
    // True only when this call adds to the count. On a second call before the reply it is false,
    // so an exception then leaves the first request's count alone.
    const bool raised = countable && !responder->isCounted();
    responder->setCountRequest(countable);

    const bool first = m_ownedResponder != nullptr;
    if (first) {
        // Null when no shared_ptr owns the command; its creator then has to keep it alive until
        // the reply.
        responder->keepAlive(weak_from_this().lock());
        m_ownedResponder.reset();
    }
    try {
        doCall(api);
    } catch (...) {
        // No request was made: take the count back and stay ready for another call.
        if (raised)
            responder->withdrawCount();
        if (first) {
            m_ownedResponder = responder;
            responder->keepAlive(nullptr);
        }
        throw;
    }
}

void QuarnCommand::doCall(MiraboApi&) {
    throw std::logic_error("Abstract implementation - calling not allowed");
}

platform::EventPtr QuarnCommand::createResultEvent(const QVariant& data) const {
    return m_resultEvent->create(data, m_resultEventType, true);
}

void QuarnCommand::onReply(MiraboCommandEvent& event) {
    // The command has served its one request, also when a callback throws.
    auto spend = qScopeGuard([this] {
        m_replyHandle.remove();
        m_ownedResponder.reset();
        m_responder.reset();
    });
    const platform::EventPtr cause = event.cause();
    bool kept = false;
    // Whoever keeps track of the request (the context's postponed requests) hears of its end
    // also when a fault callback kept the fault to itself, or a callback threw.
    auto answered = [&] { dispatchEvent(std::make_shared<CommandAnsweredEvent>(cause, kept)); };
    try {
        auto* fault = dynamic_cast<QuarnFaultEvent*>(cause.get());
        if (fault && hasFaultCallback()) {
            // Kept to itself: nobody after the command sees the fault.
            kept = true;
            doProcessFaultCallbacks(*fault);
        } else {
            if (fault)
                cancel();
            else if (cause)
                doProcessCallbacks(*cause);
            dispatchEvent(event.clone());
        }
    } catch (...) {
        answered();
        throw;
    }
    answered();
}

} // namespace client
