// The whole road of a JSON call: command, API implementation with its token, transport, a scripted
// HTTPS service, responder, the command's event.
#include "client/api/BinaryDataCommand.h"
#include "client/api/CallMode.h"
#include "client/api/JsonCommand.h"
#include "client/api/call/LoadImage.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/NetworkAccess.h"
#include "client/api/internal/http/MessageResponders.h"
#include "client/event/FaultEvents.h"
#include "client/event/PageEvents.h"
#include "client/model/ResultLists.h"
#include "platform/events/UncaughtError.h"
#include "support/CommandProbe.h"
#include "support/FoldersCall.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace client;
using namespace testsupport;

// QFETCH and addColumn keep their values in QVariant, which needs the type declared here.
Q_DECLARE_METATYPE(testsupport::ScriptedReply)

namespace {

// The lifetime is one day in seconds, long enough for the token to be accepted and to serve the
// later calls of a test.
ScriptedReply tokenReply() { return ScriptedReply::json(R"({"token":"T","expires":86400})"); }

// Collects what reaches the uncaught-error handler while it lives.
struct UncaughtErrors {
    // The exact list is kept, not a flag, so that a test can also tell that an error was reported
    // once and not twice.
    QStringList messages;
    // The handler captures this, so the object has to stay where it was built and outlive the
    // calls whose errors it collects; the destructor installs an empty handler in its place.
    UncaughtErrors() {
        platform::setUncaughtErrorHandler([this](std::exception_ptr error) {
            try {
                // An exception_ptr gives access to its exception only by throwing it again, hence
                // the try block around a single line.
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                messages << QString::fromUtf8(e.what());
            }
        });
    }
    ~UncaughtErrors() { platform::setUncaughtErrorHandler({}); }
};

} // namespace

// One server and one static count of ongoing requests serve all tests here. The tests compare that
// count with exact numbers, so a command left unanswered in one of them would upset the next.
class TestApiRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;

    // Sends nothing by itself: the token request starts with the first call that needs a token, so
    // replies may be queued before or after this.
    void signIn(MiraboApiImpl& api) const {
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({"alice", "pw"});
    }

private slots:
    void initTestCase() {
        QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server->listen());
    }

    void signedInCallArrivesAsItsEvent() {
        server->enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":"T","expires":86400})"));
        // The folders reply is gzipped and carries an ETag, so one call covers unpacking, decoding
        // and the header that ends up in the result's etag.
        server->enqueue("/api/folders",
                        ScriptedReply::json(R"({"count":1,"items":[{"id":7,"name":"A"}]})").gzipped().withHeader(
                            "ETag", "\"v9\""));
        MiraboApiImpl api;
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({"alice", "pw"});
        auto call = std::make_shared<FoldersCall>();
        CommandProbe probe(*call);
        call->call(api, CallMode::REQUIRED);
        // The command counts as ongoing from the moment it is called, although at this point only
        // the token request is on its way.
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
        // The status here is 200, so the failure shows only when the body is read as a token
        // reply. As with the 502 page there is no JSON error to hand on, and the empty cell stands
        // for a GenericFaultEvent.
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
        // Both commands wait for the same token request, yet the count is 2: it follows waiting
        // commands, not HTTP requests. One queued token reply therefore has to end both.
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
        // The state has to leave AUTHORIZING after a failure, or later calls would wait for a
        // request that is already over.
        QCOMPARE(api.authState(), AuthState::NON_AUTHORIZED);
    }

    // What a screen's callback throws, once the reply has been decoded, goes to the uncaught-error
    // handler; the process goes on and so do later calls.
    void aThrowingCallbackReachesTheUncaughtErrorHandler_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::newRow("result callback") << ScriptedReply::json(R"({"count":0,"items":[]})");
        QTest::newRow("fault callback")
            << ScriptedReply::json(R"({"error":"not_found","error_code":404,"error_text":"No"})", 404);
    }
    void aThrowingCallbackReachesTheUncaughtErrorHandler() {
        QFETCH(ScriptedReply, reply);
        UncaughtErrors errors;
        // One token reply is enough for both calls of this test, while the two folder replies are
        // taken in order: the row's reply by the throwing command, the plain one by the next.
        server->enqueue("/api/auth/tokens", tokenReply());
        server->enqueue("/api/folders", reply);
        server->enqueue("/api/folders", ScriptedReply::json(R"({"count":0,"items":[]})"));
        MiraboApiImpl api;
        signIn(api);
        auto call = std::make_shared<FoldersCall>();
        // Both callbacks are registered for either row and the reply decides which one runs: the
        // 200 row reaches the first, the 404 row the second.
        call->addCallback([](GetFoldersEvent&) { throw std::runtime_error("the screen failed"); });
        call->addFaultCallback([](QuarnFaultEvent&) { throw std::runtime_error("the screen failed"); });
        call->call(api, CallMode::REQUIRED);
        // The list must hold exactly one message. If the throw of the result callback were turned
        // into a fault, the fault callback would throw too and add the same text again.
        QTRY_COMPARE(errors.messages, QStringList{"the screen failed"});
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);

        auto next = std::make_shared<FoldersCall>();
        CommandProbe probe(*next);
        next->call(api, CallMode::REQUIRED);
        QTRY_VERIFY(probe.answered());
        QVERIFY(probe.causeAs<GetFoldersEvent>());
    }

    // A body larger than its kind takes ends in a fault, refused on its announced length or while
    // it is read, and nothing of it is decoded.
    void oversizedBodyOfEachKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("announced");
        for (const BodyKind kind : {BodyKind::Json, BodyKind::Picture, BodyKind::Recording}) {
            const QByteArray name = HttpService::nameOf(kind).toUtf8();
            QTest::newRow(name + ", announced") << int(kind) << true;
            QTest::newRow(name + ", while reading") << int(kind) << false;
        }
    }
    void oversizedBodyOfEachKind() {
        QFETCH(int, kind);
        QFETCH(bool, announced);
        // The limit itself is still within bounds, so both variants use limit + 1, the smallest
        // size that must be refused.
        const qint64 limit = HttpService::maxBodyBytes(BodyKind(kind));
        // Announced: a short body behind a Content-Length one byte too large; the client must not
        // wait for the rest.
        ScriptedReply reply = announced ? ScriptedReply::json("{}").announcing(limit + 1)
                                        : ScriptedReply::json(QByteArray(limit + 1, 'x')).inChunks();
        // The three kinds are asked for by different command classes, so the call is held by their
        // common base. The two downloads take absolute links, the folders call finds its path
        // through the API's endpoint.
        std::shared_ptr<QuarnCommand> call;
        switch (BodyKind(kind)) {
        case BodyKind::Json:
            call = std::make_shared<FoldersCall>();
            server->enqueue("/api/folders", reply);
            break;
        case BodyKind::Picture:
            call = std::make_shared<LoadImage>(server->baseUrl() + "/pics/big.png");
            server->enqueue("/pics/big.png", reply);
            break;
        case BodyKind::Recording:
            call = std::make_shared<BinaryDataCommand>(server->baseUrl() + "/sounds/big.mp3");
            server->enqueue("/sounds/big.mp3", reply);
            break;
        }
        // Signed-in downloads wait for the token just as the folders call does, so every kind
        // needs this reply.
        server->enqueue("/api/auth/tokens", tokenReply());
        MiraboApiImpl api;
        signIn(api);
        CommandProbe probe(*call);
        call->call(api, CallMode::REQUIRED);
        // The longer wait leaves time for the rows that really transfer a whole body of limit + 1
        // bytes over TLS.
        QTRY_VERIFY_WITH_TIMEOUT(probe.answered(), 20000);
        auto* fault = probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->fault().faultCode, HttpMessageResponder::FAULT_TOO_LARGE);
        QVERIFY2(fault->fault().faultDetail.contains(HttpService::nameOf(BodyKind(kind))),
                 qPrintable(fault->fault().faultDetail));
        QVERIFY(!fault->fault().content.isValid() || fault->fault().content.toByteArray().isEmpty());
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    // The token goes into a header of every later request: a token that could break out of it
    // or swell it is a fault of the token request, and nothing else is sent.
    void malformedTokenIsAFault_data() {
        QTest::addColumn<QByteArray>("token");
        // The doubled backslashes put JSON escapes into the reply, not raw control characters. The
        // reply stays valid JSON, and the line break appears only once the parser has decoded the
        // token, which is the value to be refused.
        QTest::newRow("CR/LF") << QByteArray("T\\r\\nX-Injected: yes");
        QTest::newRow("LF") << QByteArray("T\\nX-Injected: yes");
        QTest::newRow("1 MB") << QByteArray(1024 * 1024, 'a');
        QTest::newRow("a space") << QByteArray("T U");
        QTest::newRow("not ASCII") << QByteArray("T\\u00e9");
    }
    void malformedTokenIsAFault() {
        QFETCH(QByteArray, token);
        // The server still remembers the requests of earlier tests, and the count at the end must
        // cover this test alone.
        server->clearRequests();
        server->enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":")" + token + R"(","expires":86400})"));
        MiraboApiImpl api;
        signIn(api);
        auto call = std::make_shared<FoldersCall>();
        CommandProbe probe(*call);
        call->call(api, CallMode::REQUIRED);
        QTRY_VERIFY(probe.answered());
        auto* fault = probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->fault().faultDetail, QString("The token reply holds no valid token"));
        QCOMPARE(api.authState(), AuthState::NON_AUTHORIZED);
        QVERIFY(!api.authToken());
        // An absence can't be awaited with QTRY, so a folders request sent in error gets 100 ms to
        // arrive before the requests are counted.
        QTest::qWait(100);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().at(0).path, QString("/api/auth/tokens"));
    }
};

QTEST_GUILESS_MAIN(TestApiRoad)
#include "tst_apiroad.moc"
