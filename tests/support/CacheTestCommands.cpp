/*
 * A test answers a command by hand: answer() or fail() passes a result or fault to the responder,
 * whose handlers then dispatch the command event. The payload travels in m_pending, beside the
 * reply and not in its body.
 */
#include "support/CacheTestCommands.h"

#include "client/event/FaultEvents.h"

namespace testsupport {

using namespace client;

PayloadResponder::PayloadResponder(const ResultEventClass& resultEvent, QString resultEventType)
    : m_resultEvent(&resultEvent), m_resultEventType(std::move(resultEventType)) {}

void PayloadResponder::answer(const QVariant& data) {
    // Must be set before result(), because handleResult() takes the payload from here and ignores
    // the event it is given.
    m_pending = data;
    RpcResultEvent reply;
    reply.statusCode = 200;
    result(reply);
}

void PayloadResponder::fail() {
    RpcFaultEvent fault;
    fault.fault.faultCode = QStringLiteral("Server.Error.Request");
    // Qualified because the local variable hides the inherited method of the same name.
    MiraboResponder::fault(fault);
}

void PayloadResponder::handleResult(const RpcResultEvent&) {
    dispatchCommandEvent(m_pending, m_resultEvent->create(m_pending, m_resultEventType, true));
}

void PayloadResponder::handleFault(const RpcFaultEvent& event) {
    dispatchCommandEvent({}, std::make_shared<GenericFaultEvent>(event.fault, event.statusCode));
}

ListFolders::ListFolders() : QuarnCommand(resultEventClass<GetFoldersEvent>(), GetFoldersEvent::GET_FOLDERS) {
    setResponder(std::make_shared<PayloadResponder>(resultEventClass<GetFoldersEvent>(), GetFoldersEvent::GET_FOLDERS));
}

std::shared_ptr<PayloadResponder> ListFolders::payloadResponder() const {
    // Unchecked cast; it relies on the responder set in the constructor.
    return std::static_pointer_cast<PayloadResponder>(responder());
}

void ListFolders::doCall(MiraboApi& api) { static_cast<RecordingApi&>(api).sent.push_back(responder()); }

} // namespace testsupport
