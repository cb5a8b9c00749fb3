#pragma once

#include "client/api/MiraboResponder.h"
#include "client/event/ResultEvent.h"

#include <QString>

namespace client {

// Delivers the bytes of a download as a BinaryData in the command's result event; an error
// status or a transport fault becomes a GenericFaultEvent.
class BinaryDataResponder : public MiraboResponder {
public:
    // link is the address that was requested, URI-encoded already.
    BinaryDataResponder(const ResultEventClass& resultEvent, QString resultEventType, QString link);

    const QString& link() const { return m_link; }
    void setLink(QString link) { m_link = std::move(link); }

    // Sounds and recordings; pictures say so.
    BodyKind bodyKind() const override { return BodyKind::Recording; }

protected:
    void handleResult(const RpcResultEvent& event) override;
    void handleFault(const RpcFaultEvent& event) override;

    // Answers a reply whose status is above 299 with a generic fault; true when it did.
    bool rejectErrorStatus(const RpcResultEvent& event);
    // Whether the reply carried the service's limit warning.
    static bool warningOf(const RpcResultEvent& event);
    void dispatchResult(const QVariant& data);

    const ResultEventClass& resultEvent() const { return *m_resultEvent; }

private:
    const ResultEventClass* m_resultEvent;
    QString m_resultEventType;
    QString m_link;
};

} // namespace client
