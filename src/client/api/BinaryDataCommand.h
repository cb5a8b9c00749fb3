#pragma once

#include "client/api/QuarnCommand.h"
#include "client/event/DownloadEvents.h"

#include <QString>

namespace client {

class BinaryDataResponder;

// A plain GET of an absolute URL whose reply is delivered as bytes (recordings and other
// downloads), in a BinaryDataEvent of the given type.
class BinaryDataCommand : public QuarnCommand {
    Q_OBJECT
    // URI-encoded; persisted with the command and part of its identity.
    Q_PROPERTY(QString link READ link WRITE setLink)
public:
    Q_INVOKABLE BinaryDataCommand();
    // The link is URI-encoded here (encodeURI), not a second time where it is encoded already.
    explicit BinaryDataCommand(const QString& link, QString resultEventType = BinaryDataEvent::BINARY_DATA);
    ~BinaryDataCommand() override;

    QString link() const { return m_link; }
    // Stores the text as it is: a link read back from the persisted queue is encoded already.
    void setLink(const QString& link);

protected:
    // For downloads delivered another way: encodes the link and leaves the responder to the
    // subclass, which gives it through setBinaryResponder.
    BinaryDataCommand(const ResultEventClass& resultEvent, const QString& link, QString resultEventType);
    void setBinaryResponder(std::shared_ptr<BinaryDataResponder> responder);

    void doCall(MiraboApi& api) override;

private:
    QString m_link;
    std::weak_ptr<BinaryDataResponder> m_binaryResponder;
};

} // namespace client
