// The reachability monitor against a scripted ping address.
#include "app/events/NetworkEvent.h"
#include "app/utils/NetworkAccess.h"
#include "app/utils/NetworkMonitor.h"
#include "client/api/NetworkAccess.h"
#include "platform/logging/Log.h"
#include "support/ScriptedHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkInformation>
#include <QtTest>

// Lets a reply travel through a QVariant, which the data column in firstProbe_data needs.
Q_DECLARE_METATYPE(testsupport::ScriptedReply)

using namespace app;
using platform::Log;
using testsupport::RecordedRequest;
using testsupport::ScriptedHttpServer;
using testsupport::ScriptedReply;

namespace {

const QString kCategory = QStringLiteral("pl.tolvern.utils.NetworkMonitor");
// The messages that end a probe. "dispatching checking" is left out because it marks a forced
// probe starting, not one finishing.
const QStringList kReports{"no change in network", "dispatching connected", "dispatching disconnected"};

// Records the monitor's messages in order. The tests wait on reports() rather than on events,
// because a probe that changes nothing sends no event.
class MonitorLog : public platform::LogTarget {
public:
    MonitorLog() { setFilters({kCategory}); }
    void logEvent(const platform::LogEvent& event) override { lines << event.message; }
    int count(const QString& line) const { return int(lines.count(line)); }
    // How many probes have been concluded.
    int reports() const {
        int n = 0;
        // contains() gives a bool, which adds 0 or 1 for each line.
        for (const auto& l : lines)
            n += kReports.contains(l);
        return n;
    }
    QStringList lines;
};

ScriptedReply ok(int status = 200) { return ScriptedReply::json("{}", status); }

} // namespace

class TestNetworkMonitor : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;
    // Shared with the global Log, which feeds it, while the tests read the same object.
    std::shared_ptr<MonitorLog> log;
    std::unique_ptr<NetworkMonitor> monitor;
    QStringList events;
    std::vector<platform::ListenerHandle> handles;

    // CHECKING is listened for too, so the tests that compare the whole event list, or expect it
    // empty, also show that no such event reached these listeners.
    void makeMonitor() {
        monitor = std::make_unique<NetworkMonitor>(QUrl(server->baseUrl() + "/api/ping"), "g0a1b2c3");
        for (const QString& type : {NetworkEvent::CONNECTED, NetworkEvent::DISCONNECTED, NetworkEvent::CHECKING})
            handles.push_back(monitor->addTypedListener<NetworkEvent>(
                type, [this](NetworkEvent& e) { events << e.type(); }));
    }

private slots:
    // The server has to listen before the monitor is made, since its base URL goes into the ping
    // address. A new log target for each test lets the counts start from zero.
    void init() {
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->listen());
        log = std::make_shared<MonitorLog>();
        Log::addTarget(log);
        events.clear();
        makeMonitor();
    }
    void cleanup() {
        // Listeners go first, then the monitor, and the server last, so a probe still under way
        // never outlives the objects it reports to. The Log is global, so its targets have to be
        // removed by hand.
        handles.clear();
        monitor.reset();
        server.reset();
        Log::removeAllTargets();
    }

    void eventCopiesKeepTypeAndFlags() {
        NetworkEvent event(NetworkEvent::DISCONNECTED, true, true);
        const auto copy = event.clone();
        // The cast fails if clone() returns only the base event.
        QVERIFY(dynamic_cast<NetworkEvent*>(copy.get()));
        QCOMPARE(copy->type(), QString("disconnected"));
        QVERIFY(copy->bubbles());
        QVERIFY(copy->cancelable());
        QVERIFY(!NetworkEvent(NetworkEvent::CHECKING).clone()->bubbles());
    }

    void probeRequest() {
        // A cookie the shared manager would otherwise send along.
        sharedNetworkAccessManager()->cookieJar()->insertCookie(
            [&] {
                QNetworkCookie c("session", "abc");
                c.setDomain("127.0.0.1");
                c.setPath("/");
                return c;
            }());
        // Shows that the jar would offer the cookie for this address; without it, the missing
        // Cookie header below would prove nothing.
        QCOMPARE(sharedNetworkAccessManager()->cookieJar()->cookiesForUrl(QUrl(server->baseUrl())).size(), 1);
        server->enqueue("/api/ping", ok().withHeader("Set-Cookie", "other=1; Path=/"));
        monitor->start();
        QVERIFY(server->waitForRequests(1));
        const RecordedRequest& r = server->requests().at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QString("/api/ping"));
        // The key given to the constructor is sent with a plus sign in front.
        QCOMPARE(r.header("Authorization"), QByteArray("+g0a1b2c3"));
        QVERIFY(!r.hasHeader("Cookie"));
        QCOMPARE(r.header("Cache-Control"), QByteArray("no-cache"));
        // The request reaching the server does not mean that the reply has been handled, so the
        // jar is looked at again only after the probe has concluded.
        QTRY_COMPARE(log->reports(), 1);
        // The reply's cookie was not kept either.
        QCOMPARE(sharedNetworkAccessManager()->cookieJar()->cookiesForUrl(QUrl(server->baseUrl())).size(), 1);

        const QNetworkRequest& request = monitor->probeRequest();
        QCOMPARE(request.transferTimeout(), NetworkMonitor::PROBE_TIMEOUT_MS);
        QCOMPARE(request.attribute(QNetworkRequest::CacheSaveControlAttribute).toBool(), false);
        QCOMPARE(monitor->checkInterval(), NetworkMonitor::CHECK_INTERVAL_MS);
    }

    // One probe from a given starting flag: which event, if any, it sends.
    void firstProbe_data() {
        QTest::addColumn<bool>("availableBefore");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QStringList>("expectedEvents");
        QTest::addColumn<bool>("availableAfter");
        QTest::addColumn<int>("probeTimeoutMs");
        // The last column is the time-out for each row; every row but the time-out one uses this
        // normal value.
        const int normal = NetworkMonitor::PROBE_TIMEOUT_MS;
        QTest::newRow("success while online") << true << ok() << QStringList() << true << normal;
        QTest::newRow("204 counts as success") << true << ok(204) << QStringList() << true << normal;
        QTest::newRow("500 while online") << true << ok(500) << QStringList{"disconnected"} << false << normal;
        QTest::newRow("404 while online") << true << ok(404) << QStringList{"disconnected"} << false << normal;
        QTest::newRow("300 while online") << true << ok(300) << QStringList{"disconnected"} << false << normal;
        // Follows the redirect to /api/pong and judges the probe by the 200 found there, so the
        // 302 itself is no failure.
        QTest::newRow("redirect to a success")
            << true << ok(302).withHeader("Location", "/api/pong") << QStringList() << true << normal;
        QTest::newRow("dropped while online")
            << true << ScriptedReply::dropped() << QStringList{"disconnected"} << false << normal;
        // The reply comes after 2000 ms, far beyond the 200 ms allowed.
        QTest::newRow("time-out while online")
            << true << ok().delayed(2000) << QStringList{"disconnected"} << false << 200;
        QTest::newRow("success after available=false") << false << ok() << QStringList{"connected"} << true << normal;
        // The flag is already false, so a failure is no change and sends nothing.
        QTest::newRow("failure after available=false") << false << ok(500) << QStringList() << false << normal;
    }
    void firstProbe() {
        QFETCH(bool, availableBefore);
        QFETCH(ScriptedReply, reply);
        QFETCH(QStringList, expectedEvents);
        QFETCH(bool, availableAfter);
        QFETCH(int, probeTimeoutMs);
        // A dropped connection is retried by the client, so every attempt gets the same reply.
        server->setHandler([reply](const RecordedRequest&) { return reply; });
        // The redirect row relies on this queued reply taking precedence over the handler, which
        // would answer /api/pong with another 302.
        server->enqueue("/api/pong", ok());
        // Only the time-out row shortens the time-out: a slow machine must not turn a reply into one.
        monitor->setProbeTimeout(probeTimeoutMs);
        monitor->setAvailable(availableBefore);
        // Setting the flag must send nothing, so that the events compared below come from the
        // probe alone.
        QVERIFY(events.isEmpty());
        monitor->start();
        QTRY_COMPARE(log->reports(), 1);
        QCOMPARE(events, expectedEvents);
        QCOMPARE(monitor->available(), availableAfter);
    }

    // The timer forces fresh probes; only changes are sent. A tick drops a probe still under way,
    // so the interval leaves a slow machine ample time for each reply.
    void timerProbesAndSendsChangesOnly() {
        // Starting from available, the changes come at the second (500), fourth (200) and sixth
        // (503) reply; the repeated 500 and 200 between them send nothing.
        const QList<int> statuses{200, 500, 500, 200, 200, 503};
        // n lives in the handler and counts requests across calls. Requests past the end of the
        // list get 200.
        server->setHandler([&, n = 0](const RecordedRequest&) mutable {
            return ok(statuses.value(n++, 200));
        });
        monitor->setCheckInterval(500);
        monitor->start();
        QTRY_VERIFY_WITH_TIMEOUT(log->reports() >= statuses.size(), 30000);
        monitor->stop();
        // More than six probes may have run before stop(), and a seventh would add "connected", so
        // only the first three events are compared.
        QCOMPARE(events.mid(0, 3), (QStringList{"disconnected", "connected", "disconnected"}));
        // The probe made by start() logs no "dispatching checking"; the later ones, forced by the
        // timer, do, which makes at least five for six probes.
        QVERIFY(log->count("dispatching checking") >= statuses.size() - 1);
        QCOMPARE(log->lines.mid(0, 3),
                 (QStringList{"network monitor starting", "no change in network", "dispatching checking"}));
    }

    void writingAvailableSendsNothing() {
        monitor->setAvailable(false);
        QVERIFY(!monitor->available());
        monitor->setAvailable(true);
        QVERIFY(events.isEmpty());
    }

    void startWhileRunningStartsNoProbe() {
        // The delay keeps the first probe open while start() is called again.
        server->setHandler([](const RecordedRequest&) { return ok().delayed(200); });
        monitor->start();
        QVERIFY(server->waitForRequests(1));
        monitor->start();
        // A second probe would have replaced the first and reached the server long before the
        // first's delayed reply.
        QTRY_COMPARE(log->reports(), 1);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(log->count("network monitor starting"), 1);
        QVERIFY(monitor->isRunning());
    }

    void stopThenStartProbesOnce() {
        server->setHandler([](const RecordedRequest&) { return ok(500); });
        monitor->start();
        QTRY_COMPARE(log->reports(), 1);
        // This probe leaves the flag at false, which is the state the rest of the test builds on.
        QCOMPARE(events, QStringList{"disconnected"});

        monitor->stop();
        QVERIFY(!monitor->isRunning());
        // stop() leaves the flag as the last probe set it, so the success after the restart counts
        // as a change and sends "connected".
        QVERIFY(!monitor->available());
        QCOMPARE(log->count("network monitor stopped"), 1);
        // Stopping a stopped monitor does nothing, so the message count stays at 1.
        monitor->stop();
        QCOMPARE(log->count("network monitor stopped"), 1);

        server->setHandler([](const RecordedRequest&) { return ok(); });
        monitor->start();
        QTRY_COMPARE(log->reports(), 2);
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(events, (QStringList{"disconnected", "connected"}));
    }

    void stopDropsTheProbeUnderWay() {
        // If this late 500 were still handled after stop(), it would send "disconnected" and add a
        // second report.
        server->setHandler([](const RecordedRequest&) { return ok(500).delayed(100); });
        monitor->start();
        QVERIFY(server->waitForRequests(1));
        monitor->stop();
        server->setHandler([](const RecordedRequest&) { return ok(); });
        monitor->start();
        QTRY_COMPARE(log->reports(), 1);
        // The flag was never lowered, so the success from the restarted monitor is no change.
        QCOMPARE(log->lines.last(), QString("no change in network"));
        QVERIFY(events.isEmpty());
    }

    void networkChangesProbeOnlyWhileRunning() {
        // Null when Qt has loaded no backend for the platform.
        auto* info = QNetworkInformation::instance();
        if (!info)
            QSKIP("no network-change backend on this system");
        server->setHandler([](const RecordedRequest&) { return ok(); });
        // Emits the signal on Qt's shared object, so the monitor sees a change without the
        // machine's network being touched.
        const auto change = [info] { emit info->reachabilityChanged(QNetworkInformation::Reachability::Online); };

        change(); // made, not started
        QCOMPARE(log->count("dispatching checking"), 0);
        monitor->start();
        QTRY_COMPARE(log->reports(), 1);
        change();
        // Compared without waiting: the message is written during the emit, before change()
        // returns.
        QCOMPARE(log->count("dispatching checking"), 1);
        QTRY_COMPARE(log->reports(), 2);

        monitor->stop();
        change();
        QCOMPARE(log->count("dispatching checking"), 1);
        monitor->start();
        QTRY_COMPARE(log->reports(), 3);
        change();
        // The restarted monitor must react to changes again, so stop() may not end that for good.
        QTRY_COMPARE(log->reports(), 4);
        // Two starts and the two changes made while running give four requests; the changes made
        // before the start and after the stop add none.
        QCOMPARE(server->requests().size(), 4);
        QVERIFY(events.isEmpty());
    }

    // Why a probe's certificate was refused: its dates (the device's clock, likely) or anything
    // else; a probe that gets through clears it.
    void certificateProblem_data() {
        // Both enums travel as int, so they need no metatype of their own, and are cast back where
        // they are used.
        QTest::addColumn<int>("certificate");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("problem");
        // First: the test CA is trusted from the next row on, for the rest of the run.
        QTest::newRow("unknown issuer") << int(ScriptedHttpServer::Certificate::Valid) << false
                                        << int(NetworkMonitor::CertificateProblem::Other);
        QTest::newRow("valid") << int(ScriptedHttpServer::Certificate::Valid) << true
                               << int(NetworkMonitor::CertificateProblem::None);
        QTest::newRow("expired") << int(ScriptedHttpServer::Certificate::Expired) << true
                                 << int(NetworkMonitor::CertificateProblem::Dates);
        QTest::newRow("another name") << int(ScriptedHttpServer::Certificate::OtherName) << true
                                      << int(NetworkMonitor::CertificateProblem::Other);
    }
    void certificateProblem() {
        QFETCH(int, certificate);
        QFETCH(bool, trusted);
        QFETCH(int, problem);
        const auto which = ScriptedHttpServer::Certificate(certificate);
        // Adding the same CA file again in a later row is still expected to report 1.
        if (trusted)
            QCOMPARE(client::addCaCertificatesFromFile(ScriptedHttpServer::caFile(which)), 1);
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https, which);
        QVERIFY(https.listen());
        https.setHandler([](const RecordedRequest&) { return ok(); });
        // A monitor of its own, aimed at the HTTPS server. The one from init() is never started
        // here, so the single report counted below belongs to this probe.
        NetworkMonitor probe(QUrl(https.baseUrl() + "/api/ping"), "g0a1b2c3");
        probe.start();
        QTRY_COMPARE(log->reports(), 1);
        QCOMPARE(int(probe.certificateProblem()), problem);
        // A refused certificate also counts as a failed probe and lowers the flag, so the device
        // is available only in the row without a problem.
        QCOMPARE(probe.available(), problem == int(NetworkMonitor::CertificateProblem::None));
    }
};

// The monitor needs an event loop for its timer and replies, but no window system, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestNetworkMonitor)
#include "tst_networkmonitor.moc"
