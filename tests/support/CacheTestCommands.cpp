#include "support/CacheTestCommands.h"

#include "client/event/FaultEvents.h"
#include "platform/amf/TypeRegistry.h"

namespace testsupport {

using namespace client;

PayloadResponder::PayloadResponder(const ResultEventClass& resultEvent, QString resultEventType)
    : m_resultEvent(&resultEvent), m_resultEventType(std::move(resultEventType)) {}

void PayloadResponder::answer(const QVariant& data) {
    m_pending = data;
    RpcResultEvent reply;
    reply.statusCode = 200;
    result(reply);
}

void PayloadResponder::fail() {
    RpcFaultEvent fault;
    fault.fault.faultCode = QStringLiteral("Server.Error.Request");
    MiraboResponder::fault(fault);
}

void PayloadResponder::handleResult(const RpcResultEvent&) {
    dispatchCommandEvent(m_pending, m_resultEvent->create(m_pending, m_resultEventType, true));
}

void PayloadResponder::handleFault(const RpcFaultEvent& event) {
    dispatchCommandEvent({}, std::make_shared<GenericFaultEvent>(event.fault, event.statusCode));
}

RecordedCommand::RecordedCommand(const ResultEventClass& resultEvent, QString resultEventType)
    : QuarnCommand(resultEvent, resultEventType) {
    setResponder(std::make_shared<PayloadResponder>(resultEvent, resultEventType));
}

std::shared_ptr<PayloadResponder> RecordedCommand::payloadResponder() const {
    return std::static_pointer_cast<PayloadResponder>(responder());
}

void RecordedCommand::doCall(MiraboApi& api) { static_cast<RecordingApi&>(api).sent.push_back(responder()); }

GetFolders::GetFolders() : RecordedCommand(resultEventClass<GetFoldersEvent>(), GetFoldersEvent::GET_FOLDERS) {}

GetFlashcardsForToday::GetFlashcardsForToday(quint32 folderId)
    : RecordedCommand(resultEventClass<GetFlashcardsForTodayEvent>(),
                      GetFlashcardsForTodayEvent::GET_FLASHCARDS_FOR_TODAY),
      folderId(folderId) {}

GetAllFlashcards::GetAllFlashcards(quint32 folderId)
    : RecordedCommand(resultEventClass<GetAllFlashcardsEvent>(), GetAllFlashcardsEvent::GET_ALL_FLASHCARDS),
      folderId(folderId) {}

LogIn::LogIn(QString username, QString password)
    : RecordedCommand(resultEventClass<LogInEvent>()), username(std::move(username)), password(std::move(password)) {}

QueuedReport::QueuedReport(QString text, QString type, quint32 id)
    : RecordedCommand(resultEventClass<ReportErrorEvent>()), text(std::move(text)), type(std::move(type)), id(id) {
    registerType();
}

void QueuedReport::registerType() {
    static const bool registered = [] {
        platform::TypeRegistry::instance().registerType<QueuedReport>(QStringLiteral("testsupport::QueuedReport"),
                                                                      QStringLiteral("QueuedReport"));
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace testsupport
