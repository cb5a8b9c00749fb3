/*
 * Implements the configuration request and the two reports; each doCall forwards the responder and
 * the stored values to one MiraboApi method.
 */
#include "client/api/call/ReportCalls.h"

#include "client/api/MiraboApi.h"
#include "client/event/ResultEvents.h"
#include "client/model/SmallResults.h"

namespace client {

ServerConfig::ServerConfig() : JsonCommand(QMetaType::fromType<QVariant>(), resultEventClass<ServerConfigEvent>()) {}

void ServerConfig::doCall(MiraboApi& api) { api.serverConfig(responder()); }

// All three parameters are strings, so their order is not checked by the compiler. The id is text
// here, but a number in ReportFlashcard, which also takes it first.
ReportError::ReportError(QString text, QString type, QString id)
    : JsonCommand(QMetaType::fromType<Id>(), resultEventClass<ReportErrorEvent>()), m_text(std::move(text)),
      m_type(std::move(type)), m_id(std::move(id)) {}

void ReportError::doCall(MiraboApi& api) { api.reportError(responder(), m_text, m_type, m_id); }

ReportFlashcard::ReportFlashcard(quint32 id, QString text)
    : JsonCommand(QMetaType::fromType<QVariant>(), resultEventClass<ReportFlashcardEvent>()), m_id(id),
      m_text(std::move(text)) {}

void ReportFlashcard::doCall(MiraboApi& api) { api.reportFlashcard(responder(), m_id, m_text); }

} // namespace client
