/*
 * Fetches a link as binary data by pairing a command with a BinaryDataResponder. The public
 * constructors encode the link and create the responder; doCall then hands responder and link to
 * the API's binaryGet.
 */
#include "client/api/BinaryDataCommand.h"

#include "client/api/MiraboApi.h"
#include "client/api/UriEncoding.h"
#include "client/api/internal/http/BinaryDataResponder.h"

namespace client {

BinaryDataCommand::BinaryDataCommand() : BinaryDataCommand(QString()) {}

BinaryDataCommand::BinaryDataCommand(const QString& link, QString resultEventType)
    : BinaryDataCommand(resultEventClass<BinaryDataEvent>(), link, std::move(resultEventType)) {
    // m_link is already encoded by the constructor delegated to, so the responder starts with the
    // same text that doCall requests.
    setBinaryResponder(std::make_shared<BinaryDataResponder>(resultEvent(), this->resultEventType(), m_link));
}

BinaryDataCommand::BinaryDataCommand(const ResultEventClass& resultEvent, const QString& link,
                                     QString resultEventType)
    : QuarnCommand(resultEvent, std::move(resultEventType)), m_link(encodeURI(link)) {}

BinaryDataCommand::~BinaryDataCommand() = default;

void BinaryDataCommand::setBinaryResponder(std::shared_ptr<BinaryDataResponder> responder) {
    // Copied before the move below empties the parameter. The weak reference lets setLink skip a
    // responder that is gone.
    m_binaryResponder = responder;
    setResponder(std::move(responder));
}

void BinaryDataCommand::setLink(const QString& link) {
    m_link = link;
    // The delivered data names the link that was requested.
    if (auto responder = m_binaryResponder.lock())
        responder->setLink(link);
}

void BinaryDataCommand::doCall(MiraboApi& api) { api.binaryGet(responder(), m_link); }

} // namespace client
