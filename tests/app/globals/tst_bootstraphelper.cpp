#include "app/events/NavigationEvent.h"
#include "app/globals/BootstrapHelper.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/Caches.h"
#include "client/api/ResponseCache.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;
using testsupport::ShellFixture;

namespace {

struct Outcome {
    explicit Outcome(BootstrapHelper& helper, platform::EventDispatcher& application)
        : completed(helper.addEventListener(BootstrapHelper::COMPLETE, [this](platform::Event&) { ++completes; })),
          navigated(application.addTypedListener<NavigationEvent>(NavigationEvent::NAVIGATE, [this](NavigationEvent& e) {
              requests << e.view() + " " + e.action();
              completesBeforeRequest = completes;
          })) {}
    int completes = 0;
    int completesBeforeRequest = -1;
    QStringList requests;
    platform::ListenerHandle completed;
    platform::ListenerHandle navigated;
};

// Sends the wrapper the context handed to the facade, and gives back the request's responder.
std::shared_ptr<client::MiraboResponder> send(ShellFixture& f, testsupport::RecordingMiraboApi& api) {
    auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(f.facade->calls.back().command);
    if (!wrapper)
        return {};
    wrapper->setCache(client::userResponseCache(f.context->name()));
    wrapper->call(api, f.facade->calls.back().mode);
    return api.last().responder;
}

client::RpcResultEvent reply(const QByteArray& body, int status = 200) {
    client::RpcResultEvent r;
    r.statusCode = status;
    r.body = body;
    return r;
}

} // namespace

class TestBootstrapHelper : public QObject {
    Q_OBJECT
private slots:
    void onlineStoresTheConfiguration() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        platform::EventDispatcher application;
        BootstrapHelper helper(&application);
        Outcome outcome(helper, application);
        helper.bootstrapAccountData();
        QCOMPARE(f.facade->calls.size(), size_t(1));
        QCOMPARE(f.facade->calls[0].mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(outcome.completes, 0);

        testsupport::RecordingMiraboApi api;
        auto responder = send(f, api);
        QCOMPARE(api.last().method, QStringLiteral("serverConfig"));
        responder->result(reply(R"({"actionSpeechToText":true,"version":"1.2"})"));
        QTRY_COMPARE(outcome.completes, 1);
        QCOMPARE(helper.returnedCalls(), 1u);
        QCOMPARE(f.context->config().value("actionSpeechToText"), QVariant(true));
        QVERIFY(outcome.requests.isEmpty());
        // The next start without the service finds it.
        QVERIFY(client::userResponseCache("ala")->contains(client::ServerConfig()));
    }

    void offlineFromTheCacheCompletesAtOnce() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        client::userResponseCache("ala")->put(QVariantMap{{"actionSpeechToText", false}},
                                                            client::ServerConfig());
        f.context->networkMonitor().setAvailable(false);
        platform::EventDispatcher application;
        BootstrapHelper helper(&application);
        Outcome outcome(helper, application);
        helper.bootstrapAccountData();
        QCOMPARE(outcome.completes, 1);
        QCOMPARE(f.context->config().value("actionSpeechToText"), QVariant(false));
        QVERIFY(f.facade->calls.empty());
    }

    void offlineWithNothingCachedNeverCompletes() {
        ShellFixture f;
        f.context->logIn(client::Credentials("nobody", "pw"));
        f.context->networkMonitor().setAvailable(false);
        platform::EventDispatcher application;
        BootstrapHelper helper(&application);
        Outcome outcome(helper, application);
        helper.bootstrapAccountData();
        QTest::qWait(50);
        QCOMPARE(outcome.completes, 0);
        QVERIFY(f.facade->calls.empty());
    }

    void faults_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("invalid_user") << 403 << QByteArray(R"({"error":"invalid_user","error_code":4,"error_text":"?"})")
                                      << QStringList{"HomeView popAll"};
        QTest::newRow("another service fault") << 500 << QByteArray(R"({"error":"internal","error_code":1})")
                                               << QStringList();
        QTest::newRow("transport failure") << 0 << QByteArray() << QStringList();
    }
    void faults() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, requests);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->setConfig({{"kept", 1}});
        platform::EventDispatcher application;
        BootstrapHelper helper(&application);
        Outcome outcome(helper, application);
        helper.bootstrapAccountData();
        testsupport::RecordingMiraboApi api;
        auto responder = send(f, api);
        if (status > 0) {
            responder->result(reply(body, status));
        } else {
            client::RpcFaultEvent fault;
            fault.fault.faultCode = QStringLiteral("Server.Error.Request");
            responder->fault(fault);
        }
        QTRY_COMPARE(outcome.completes, 1);
        QCOMPARE(outcome.requests, requests);
        if (!requests.isEmpty())
            QCOMPARE(outcome.completesBeforeRequest, 0); // the request goes first
        QCOMPARE(f.context->config().value("kept"), QVariant(1));
        QVERIFY(!client::userResponseCache("ala")->contains(client::ServerConfig()));
    }
};

QTEST_GUILESS_MAIN(TestBootstrapHelper)
#include "tst_bootstraphelper.moc"
