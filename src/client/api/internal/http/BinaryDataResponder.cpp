/*
 * Turns the outcome of a download into one command event. A reply with a good status has its body,
 * link and warning flag wrapped in a BinaryData and sent as the command's result event; a bad
 * status or a transport fault is sent as a GenericFaultEvent.
 */
#include "client/api/internal/http/BinaryDataResponder.h"

#include "client/event/FaultEvents.h"
#include "client/model/BinaryData.h"
#include "client/model/SmallResults.h"
#include "platform/logging/Log.h"

namespace client {

namespace {
const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.BinaryDataResponder"));
    return log;
}
} // namespace

// Keeps the address of resultEvent, which must outlive this responder.
BinaryDataResponder::BinaryDataResponder(const ResultEventClass& resultEvent, QString resultEventType,
                                         QString link)
    : m_resultEvent(&resultEvent), m_resultEventType(std::move(resultEventType)), m_link(std::move(link)) {}

// A status of 299 passes and 300 does not, so a redirect that arrives here counts as a failure
// too. The fault is empty because the transport itself succeeded; the status tells what happened.
bool BinaryDataResponder::rejectErrorStatus(const RpcResultEvent& event) {
    if (event.statusCode <= 299)
        return false;
    dispatchCommandEvent(QVariant::fromValue(EmptyObject::INSTANCE),
                         std::make_shared<GenericFaultEvent>(RpcFault{}, event.statusCode, true));
    return true;
}

// A missing header gives an empty value, which reads as false.
bool BinaryDataResponder::warningOf(const RpcResultEvent& event) {
    return event.headers.value(QStringLiteral("Warning")).toBool();
}

void BinaryDataResponder::dispatchResult(const QVariant& data) {
    dispatchCommandEvent(data, m_resultEvent->create(data, m_resultEventType, true));
}

void BinaryDataResponder::handleResult(const RpcResultEvent& event) {
    // The fault has been dispatched by then, and going on would answer the command a second time.
    if (rejectErrorStatus(event))
        return;
    const BinaryData data(m_link, event.body, warningOf(event));
    logger()->debug("Constructing binary {0} from ({1})", m_resultEvent->name, m_link);
    dispatchResult(QVariant::fromValue(data));
}

void BinaryDataResponder::handleFault(const RpcFaultEvent& event) {
    dispatchCommandEvent(QVariant::fromValue(event.fault),
                         std::make_shared<GenericFaultEvent>(event.fault, event.statusCode, true));
}

} // namespace client
