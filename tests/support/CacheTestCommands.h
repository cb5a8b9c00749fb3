#pragma once

#include "client/api/MiraboResponder.h"
#include "client/api/QuarnCommand.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "support/NullMiraboApi.h"

#include <memory>
#include <vector>

// Small stand-ins of call classes for the tests of the response cache and the caching wrapper.
// The cache's rules go by bare class names (GetFlashcardsForToday, ...), so these carry them too,
// under their own namespace.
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

// A command that records its responder with a RecordingApi when called.
class RecordedCommand : public client::QuarnCommand {
    Q_OBJECT
public:
    std::shared_ptr<PayloadResponder> payloadResponder() const;

protected:
    explicit RecordedCommand(const client::ResultEventClass& resultEvent, QString resultEventType = {});
    void doCall(client::MiraboApi& api) override;
};

class GetFolders final : public RecordedCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 limit MEMBER limit)
    Q_PROPERTY(quint32 offset MEMBER offset)
    Q_PROPERTY(QString imageSize MEMBER imageSize)
public:
    GetFolders();
    quint32 limit = 20;
    quint32 offset = 0;
    QString imageSize = QStringLiteral("90");
};

class GetFlashcardsForToday final : public RecordedCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId MEMBER folderId)
    Q_PROPERTY(quint32 limit MEMBER limit)
    Q_PROPERTY(quint32 offset MEMBER offset)
    Q_PROPERTY(QString imageSize MEMBER imageSize)
public:
    explicit GetFlashcardsForToday(quint32 folderId = 0);
    quint32 folderId = 0;
    quint32 limit = 0;
    quint32 offset = 0;
    QString imageSize;
};

// Same properties as GetFlashcardsForToday: limit and offset count here.
class GetAllFlashcards final : public RecordedCommand {
    Q_OBJECT
    Q_PROPERTY(quint32 folderId MEMBER folderId)
    Q_PROPERTY(quint32 limit MEMBER limit)
    Q_PROPERTY(quint32 offset MEMBER offset)
public:
    explicit GetAllFlashcards(quint32 folderId = 0);
    quint32 folderId = 0;
    quint32 limit = 0;
    quint32 offset = 0;
};

class LogIn final : public RecordedCommand {
    Q_OBJECT
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString password MEMBER password)
public:
    LogIn(QString username = {}, QString password = {});
    QString username;
    QString password;
};

// A report as the postponed queue holds it: every parameter a read-write property.
class QueuedReport final : public RecordedCommand {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(quint32 id MEMBER id)
public:
    QueuedReport(QString text = {}, QString type = {}, quint32 id = 0);
    // Registers the class under the alias "QueuedReport".
    static void registerType();
    QString text;
    QString type;
    quint32 id = 0;
};

} // namespace testsupport
