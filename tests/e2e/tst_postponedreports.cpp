// A user's error report written offline, kept across a restart of the application and a request
// that never reached the service, until the scripted HTTPS service has it.
#include "app/events/NetworkEvent.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "client/api/Mirabo.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/NetworkAccess.h"
#include "platform/store/StorageLocation.h"
#include "support/MemorySecretStore.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace testsupport;

namespace {

// The shell's context over a facade of its own, as one run of the application makes them.
struct Run {
    Run(const QString& endpoint, std::shared_ptr<MemorySecretStore> secrets) {
        facade = std::make_unique<client::Mirabo>();
        auto made = std::make_unique<app::QuarnContext>(*facade, endpoint, QStringLiteral("gdevice"),
                                                        std::make_unique<app::CredentialsFile>(std::move(secrets)));
        context = made.get();
        app::QuarnContext::setInstance(std::move(made));
        context->initializeContext();
        QTRY_VERIFY(context->isInitialized());
    }
    ~Run() { app::QuarnContext::setInstance(nullptr); }
    std::unique_ptr<client::Mirabo> facade;
    app::QuarnContext* context = nullptr;
};

int reportsReceived(const ScriptedHttpServer& server) {
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path == QStringLiteral("/api/errors") ? 1 : 0;
    return n;
}

} // namespace

class TestPostponedReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(client::addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0); }

    void reportSurvivesRestartAndALostRequest() {
        QTemporaryDir dir;
        platform::setStorageDirectory(dir.path());
        app::QuarnSettings::reset();
        auto secrets = std::make_shared<MemorySecretStore>();
        ScriptedHttpServer server(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server.listen());

        {
            Run first(server.baseUrl(), secrets);
            first.context->logIn(client::Credentials("ala", "pw"));
            first.context->storeCurrentSettings();
            first.context->networkMonitor().setAvailable(false);
            first.context->call(std::make_shared<client::ReportError>("Crash ### on start", client::ReportError::TYPE_USER),
                                client::CallMode::POSTPONABLE);
            QCOMPARE(first.context->postponedQueue().size(), 1);
            // Deactivation saves the session.
            first.context->persistUserData();
            QTRY_VERIFY(!first.context->credentialsFile().pending());
        }
        QVERIFY(server.requests().isEmpty());

        // The next start finds the user and the report; the service is reachable again, but the
        // first attempt gets no reply.
        client::MiraboResponder::resetCounters();
        Run second(server.baseUrl(), secrets);
        QCOMPARE(second.context->credentials(), client::Credentials("ala", "pw"));
        QCOMPARE(second.context->postponedQueue().size(), 1);
        server.enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":"TOKEN-2","expires":86400})"));
        server.enqueue("/api/errors", ScriptedReply::dropped());
        server.enqueue("/api/errors", ScriptedReply::json(R"({"id":41})"));
        second.context->networkMonitor().dispatchEvent(std::make_shared<app::NetworkEvent>(app::NetworkEvent::CONNECTED));

        QTRY_COMPARE_WITH_TIMEOUT(reportsReceived(server), 2, 10000);
        QTRY_VERIFY(second.context->postponedInFlight().isEmpty());
        QVERIFY(second.context->postponedQueue().isEmpty());
        const RecordedRequest& report = server.requests().last();
        QCOMPARE(report.method, QByteArray("POST"));
        QCOMPARE(report.form().queryItemValue("text", QUrl::FullyDecoded), QStringLiteral("Crash ### on start"));
        QCOMPARE(report.header("Authorization").left(8), QByteArray("TOKEN-2+"));

        // Nothing is left to send at the next start.
        second.context->persistUserData();
        QVERIFY(second.facade->loadPersistedCommands().isEmpty());
        platform::setStorageDirectory({});
    }
};

QTEST_GUILESS_MAIN(TestPostponedReports)
#include "tst_postponedreports.moc"
