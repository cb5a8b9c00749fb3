// The whole road of a JSON call: command, API implementation with its token, transport, a scripted
// HTTPS service, responder, the command's event.
#include "client/api/CallMode.h"
#include "client/api/JsonCommand.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/NetworkAccess.h"
#include "client/event/FaultEvents.h"
#include "client/event/PageEvents.h"
#include "client/model/ResultLists.h"
#include "support/CommandProbe.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace client;
using namespace testsupport;

Q_DECLARE_METATYPE(testsupport::ScriptedReply)

namespace {

class FoldersCall final : public JsonCommand {
public:
    FoldersCall()
        : JsonCommand(QMetaType::fromType<Folders>(), resultEventClass<GetFoldersEvent>(), {}, {},
                      GetFoldersEvent::GET_FOLDERS) {}

protected:
    void doCall(MiraboApi& api) override { api.getFolders(responder(), 0, 0, "100"); }
};

} // namespace

class TestApiRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;

private slots:
    void initTestCase() {
        QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server->listen());
    }

    void signedInCallArrivesAsItsEvent() {
        server->enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":"T","expires":86400})"));
        server->enqueue("/api/folders",
                        ScriptedReply::json(R"({"count":1,"items":[{"id":7,"name":"A"}]})").gzipped().withHeader(
                            "ETag", "\"v9\""));
        MiraboApiImpl api;
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({"alice", "pw"});
        auto call = std::make_shared<FoldersCall>();
        CommandProbe probe(*call);
        call->call(api, CallMode::REQUIRED);
        QCOMPARE(MiraboResponder::ongoingRequests(), 1u);
        QTRY_VERIFY(probe.answered());
        auto* event = probe.causeAs<GetFoldersEvent>();
        QVERIFY(event);
        QCOMPARE(event->result().items.size(), 1);
        QCOMPARE(event->result().items[0].id, 7u);
        QCOMPARE(event->result().etag, QString("\"v9\""));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QCOMPARE(api.requestCount(), 0u);
    }

    // A token request that fails ends the waiting command with a fault event it can show.
    void failedTokenRequestEndsInAFaultEvent_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password")
            << ScriptedReply::json(R"({"error":"invalid_password","error_code":401,"error_text":"Wrong"})", 401)
            << "invalid_password";
        QTest::newRow("error page") << ScriptedReply::json("<html><body>Bad gateway</body></html>", 502) << "";
        QTest::newRow("no token in the reply") << ScriptedReply::json("<html>ok</html>") << "";
    }
    void failedTokenRequestEndsInAFaultEvent() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, error);
        server->enqueue("/api/auth/tokens", reply);
        MiraboApiImpl api;
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({"alice", "pw"});
        auto first = std::make_shared<FoldersCall>();
        auto second = std::make_shared<FoldersCall>();
        CommandProbe firstProbe(*first), secondProbe(*second);
        first->call(api, CallMode::REQUIRED);
        second->call(api, CallMode::REQUIRED);
        QCOMPARE(MiraboResponder::ongoingRequests(), 2u);
        QTRY_VERIFY(firstProbe.answered() && secondProbe.answered());
        for (const CommandProbe* probe : {&firstProbe, &secondProbe}) {
            if (error.isEmpty()) {
                QVERIFY(probe->causeAs<GenericFaultEvent>());
            } else {
                auto* fault = probe->causeAs<JsonFaultEvent>();
                QVERIFY(fault);
                QCOMPARE(fault->fault().error, error);
            }
        }
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QCOMPARE(api.authState(), AuthState::NON_AUTHORIZED);
    }
};

QTEST_GUILESS_MAIN(TestApiRoad)
#include "tst_apiroad.moc"
