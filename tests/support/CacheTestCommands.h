#pragma once

#include "client/api/MiraboResponder.h"
#include "client/api/QuarnCommand.h"
#include "client/event/PageEvents.h"
#include "support/NullMiraboApi.h"

#include <memory>
#include <vector>

// A stand-in call class for the tests of the caching wrapper, answered with whatever payload the
// test gives, and an API that keeps the responders of the requests it was given.
namespace testsupport {

// Keeps the responders of the requests it was given, so that a test answers them later.
class RecordingApi : public NullMiraboApi {
public:
    std::vector<std::shared_ptr<client::MiraboResponder>> sent;
    void binaryGet(Responder responder, const QString&) override { sent.push_back(std::move(responder)); }
};

// Answers with a payload the test gives, in an event of the command's result class.
class PayloadResponder final : public client::MiraboResponder {
public:
    PayloadResponder(const client::ResultEventClass& resultEvent, QString resultEventType);
    // A good reply carrying the data.
    void answer(const QVariant& data);
    // A transport fault.
    void fail();

protected:
    void handleResult(const client::RpcResultEvent& event) override;
    void handleFault(const client::RpcFaultEvent& event) override;

private:
    const client::ResultEventClass* m_resultEvent;
    QString m_resultEventType;
    QVariant m_pending;
};

// A page of folders, in a GetFoldersEvent of the type "getFolders"; it hands its responder to a
// RecordingApi when called.
class ListFolders final : public client::QuarnCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 limit MEMBER limit)
    Q_PROPERTY(quint32 offset MEMBER offset)
    Q_PROPERTY(QString imageSize MEMBER imageSize)
public:
    ListFolders();
    std::shared_ptr<PayloadResponder> payloadResponder() const;

    quint32 limit = 20;
    quint32 offset = 0;
    QString imageSize = QStringLiteral("90");

protected:
    void doCall(client::MiraboApi& api) override;
};

} // namespace testsupport
