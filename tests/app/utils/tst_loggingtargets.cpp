// The client's own log targets: the in-memory buffer, the remote target and the development log.
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/DevelopmentLog.h"
#include "app/utils/LogMasking.h"
#include "app/utils/NetworkAccess.h"
#include "app/utils/SplunkLoggingTarget.h"
#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/FileTarget.h"
#include "platform/logging/Log.h"
#include "support/ScriptedHttpServer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include "support/FileChecks.h"
#include "platform/store/StorageLocation.h"

#include <QtTest>

// QTest columns and QFETCH carry values as QVariant, which needs the type known to the meta-type
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(app::SplunkLoggingTarget::Config)
Q_DECLARE_METATYPE(platform::LogLevel)

using namespace app;
using platform::Log;
using platform::LogEvent;
using platform::LogLevel;
using testsupport::RecordedRequest;
using testsupport::ScriptedHttpServer;
using testsupport::ScriptedReply;

namespace {

// Keeps each message as Log hands it over, with placeholders filled but secrets not masked. Tests
// use it to see what was logged, independently of what another target makes of it.
class RecordingTarget : public platform::LogTarget {
public:
    void logEvent(const LogEvent& event) override { messages << event.message; }
    QStringList messages;
};

// The message part of buffered lines: what follows "[LEVEL] category ".
QStringList messagesOf(const QString& log) {
    static const QRegularExpression line(
        R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[[A-Z]+\] \S+ (.*)$)");
    QStringList out;
    // The log ends with a newline, so splitting leaves an empty last piece, which is skipped here.
    // Blank lines inside the log would be skipped too, which is why bufferKeepsTheLastLines() also
    // counts the newlines.
    for (const QString& l : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto m = line.match(l);
        // A line in the wrong format is kept with a marker instead of being dropped, so the
        // comparison fails and shows the line.
        out << (m.hasMatch() ? m.captured(1) : QStringLiteral("<unformatted: %1>").arg(l));
    }
    return out;
}

QStringList numbered(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("line %1").arg(i);
    return out;
}

const QString kIndex = QStringLiteral("0123456789abcdef0123456789abcdef");

// Everything but the address is filled in, so whether a target configured with this becomes active
// depends on the address alone.
SplunkLoggingTarget::Config configFor(const QString& baseUrl) {
    return {baseUrl, QStringLiteral("collector"), QStringLiteral("s3cret"), kIndex};
}

} // namespace

class TestLoggingTargets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The remote target's manager is made on its first post, with the default TLS settings.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The https test server's certificate is checked against these authorities. They are added
        // to the default ones and have to be in place before the first post; otherwise the TLS
        // handshake would fail and no request would be recorded.
        ssl.addCaCertificates(ScriptedHttpServer::caCertificates());
        QSslConfiguration::setDefaultConfiguration(ssl);
    }

    // The list of targets is shared by the whole process. Emptying it after each test and each
    // data row keeps lines out of old targets, and the development log test relies on it when it
    // expects no target at all.
    void cleanup() { Log::removeAllTargets(); }

    // --- the buffer ---

    void bufferKeepsTheLastLines_data() {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("logged");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing logged") << 100 << 0 << QStringList();
        QTest::newRow("fewer than the capacity") << 100 << 3 << numbered(1, 3);
        QTest::newRow("exactly the capacity") << 100 << 100 << numbered(1, 100);
        QTest::newRow("one past the capacity") << 100 << 101 << numbered(2, 101);
        QTest::newRow("rolled more than once") << 3 << 8 << numbered(6, 8);
        QTest::newRow("twice the capacity") << 3 << 6 << numbered(4, 6);
        QTest::newRow("one slot") << 1 << 2 << numbered(2, 2);
        QTest::newRow("no slot") << 0 << 2 << QStringList();
    }
    void bufferKeepsTheLastLines() {
        QFETCH(int, capacity);
        QFETCH(int, logged);
        QFETCH(QStringList, expected);
        auto buffer = std::make_shared<BufferLoggingTarget>(capacity);
        Log::addTarget(buffer);
        auto log = Log::getLogger("pl.tolvern.test.Buffer");
        for (int i = 1; i <= logged; ++i)
            log->info("line {0}", i);
        QCOMPARE(messagesOf(buffer->log()), expected);
        // One newline for each line, the last included. This also catches blank lines, which
        // messagesOf() skips.
        QCOMPARE(buffer->log().count(QLatin1Char('\n')), expected.size());
        if (!expected.isEmpty())
            QVERIFY(buffer->log().endsWith(QLatin1Char('\n')));
    }

    void bufferLineHasAllFourPrefixes() {
        auto buffer = std::make_shared<BufferLoggingTarget>(100);
        Log::addTarget(buffer);
        Log::getLogger("pl.tolvern.MiraboApp")->warn("hello {0}", "world");
        // Date, time, level and category stand before the message, each followed by one blank, and
        // the line ends with a newline.
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[WARN\] pl\.tolvern\.MiraboApp hello world\n$)")
                     .match(buffer->log())
                     .hasMatch(),
                 qPrintable(buffer->log()));
    }

    void bufferFilter_data() {
        // The filter "pl.*" used below asks for the dot as well, so the bare category "pl" is not
        // kept, and neither is anything that starts differently.
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("kept");
        QTest::newRow("application") << "pl.tolvern.globals.QuarnContext" << true;
        QTest::newRow("monitor") << "pl.tolvern.utils.NetworkMonitor" << true;
        QTest::newRow("api") << "api" << false;
        QTest::newRow("api class") << "api.internal.ApiImpl" << false;
        QTest::newRow("text input") << "comps.textinput" << false;
        QTest::newRow("fallback natives") << "DefaultNativeUtil" << false;
        QTest::newRow("bare prefix") << "pl" << false;
    }
    void bufferFilter() {
        QFETCH(QString, category);
        QFETCH(bool, kept);
        auto buffer = std::make_shared<BufferLoggingTarget>(100);
        buffer->setFilters({"pl.*"});
        Log::addTarget(buffer);
        // Logged at debug level, so the kept rows also show that the buffer takes debug lines
        // without a level being set.
        Log::getLogger(category)->debug("message");
        QCOMPARE(!buffer->log().isEmpty(), kept);
    }

    // --- masking what could carry a secret ---

    void masking_data() {
        // A value is masked when a sensitive name is followed by "=" or ":", with quotes and
        // blanks allowed around them. The name and the separator stay, so the log still shows that
        // a value was sent.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // An unquoted value ends at a delimiter: "&" here, "}" in the map dump and a blank in the
        // "colon" row. What follows it is left as it was.
        QTest::newRow("form field") << "login=ala&password=kot&x=1" << "login=ala&password=***&x=1";
        QTest::newRow("map dump") << "{login=ala, password=kot}" << "{login=ala, password=***}";
        QTest::newRow("json") << R"({"token":"abc.def","n":1})" << R"({"token":"***","n":1})";
        // A quoted value runs to its closing quote, so the blank in "a b" does not end it and no
        // part of the value is left over.
        QTest::newRow("json with blanks") << R"({"password" : "a b"})" << R"({"password" : "***"})";
        QTest::newRow("colon") << "access_token: xyz done" << "access_token: *** done";
        QTest::newRow("case") << "PASSWORD=Kot" << "PASSWORD=***";
        QTest::newRow("quoted header") << R"("Authorization": "Basic dXNlcjpwdw==")"
                                       << R"("Authorization": "***")";
        QTest::newRow("single quotes") << "secret='x y'" << "secret='***'";
        // For an Authorization header the scheme and the credential both go. Stopping at the first
        // blank would mask "Basic" and leave the credential readable.
        QTest::newRow("basic header") << "Authorization: Basic dXNlcjpwdw==" << "Authorization: ***";
        QTest::newRow("api header") << "Authorization=tok123+g42" << "Authorization=***";
        QTest::newRow("several") << "password=a token=b" << "password=*** token=***";
        // With nothing between "=" and "&" there is nothing to hide, and the line stays as it was.
        QTest::newRow("empty value") << "password=&x=1" << "password=&x=1";
        // "tokens" is part of a path here, with no separator after it, so the request line stays
        // readable.
        QTest::newRow("word only") << "POST /api/auth/tokens with parameters"
                                   << "POST /api/auth/tokens with parameters";
        QTest::newRow("plain") << "Calling GET /api/folders" << "Calling GET /api/folders";
    }
    void masking() {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(maskLogSecrets(line), expected);
    }

    void bufferMasksSecrets() {
        auto buffer = std::make_shared<BufferLoggingTarget>(10);
        Log::addTarget(buffer);
        // The password arrives as an argument, not in the format string, so masking has to work on
        // the finished message. The path "/api/auth/tokens" must come through unchanged.
        Log::getLogger("pl.tolvern.test.Buffer")->info("Calling {0} {1} with parameters {2}", "POST",
                                                       "/api/auth/tokens", "login=ala&password=kot");
        QCOMPARE(messagesOf(buffer->log()),
                 QStringList{"Calling POST /api/auth/tokens with parameters login=ala&password=***"});
    }

    // --- the remote target ---

    void remoteLineFormat_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("expected");
        // Milliseconds are padded to three digits, 7 becoming ".007", and a "T" joins date and
        // time where the buffer has a blank. The "{0}" stays because formatLine() takes the
        // message as already finished and fills in nothing.
        QTest::newRow("nine seconds past midnight")
            << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 9, 7)) << LogLevel::Debug
            << "2024-01-01T00:00:09.007 [DEBUG] pl.tolvern.MiraboApp some {0} text";
        QTest::newRow("afternoon")
            << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)) << LogLevel::Info
            << "2023-12-31T23:59:59.999 [INFO] pl.tolvern.MiraboApp some {0} text";
        QTest::newRow("warn") << QDateTime(QDate(2024, 10, 5), QTime(13, 4, 5, 60)) << LogLevel::Warn
                              << "2024-10-05T13:04:05.060 [WARN] pl.tolvern.MiraboApp some {0} text";
        QTest::newRow("error") << QDateTime(QDate(2024, 2, 29), QTime(9, 0, 0, 0)) << LogLevel::Error
                               << "2024-02-29T09:00:00.000 [ERROR] pl.tolvern.MiraboApp some {0} text";
    }
    void remoteLineFormat() {
        QFETCH(QDateTime, time);
        QFETCH(LogLevel, level);
        QFETCH(QString, expected);
        const LogEvent event{level, "pl.tolvern.MiraboApp", "some {0} text", time};
        QCOMPARE(SplunkLoggingTarget::formatLine(event), expected);
    }

    void remotePostShape() {
        ScriptedHttpServer server(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server.listen());
        server.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        auto target = std::make_shared<SplunkLoggingTarget>();
        // The added slash checks the joining of addresses: the path expected below is
        // "/1/inputs/http", without a doubled slash.
        target->configure(configFor(server.baseUrl() + "/"));
        QVERIFY(target->isActive());
        Log::addTarget(target);

        Log::getLogger("pl.tolvern.test.Remote")->info("hello {0}", "world");
        // The post is asynchronous. Waiting here runs the event loop until the server has recorded
        // the request.
        QVERIFY(server.waitForRequests(1));
        const RecordedRequest& r = server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QString("/1/inputs/http"));
        QCOMPARE(r.query.toString(QUrl::FullyDecoded), "index=" + kIndex + "&sourcetype=storm_multi_line");
        QCOMPARE(r.header("Content-Type"), QByteArray("plain/text"));
        // HTTP Basic authentication: the user and the password joined by a colon, then encoded as
        // Base64.
        QCOMPARE(r.header("Authorization"), "Basic " + QByteArray("collector:s3cret").toBase64());
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3} \[INFO\] pl\.tolvern\.test\.Remote hello world$)")
                     .match(QString::fromUtf8(r.body))
                     .hasMatch(),
                 r.body.constData());
    }

    void remoteBaseWithPath() {
        auto target = std::make_shared<SplunkLoggingTarget>();
        target->configure(configFor("https://logs.example.org:8088/collector"));
        // Port and path of the base address are kept, and the fixed part is appended to the path
        // instead of replacing it. request() can be examined without sending anything.
        QCOMPARE(target->request().url().toString(),
                 "https://logs.example.org:8088/collector/1/inputs/http?index=" + kIndex +
                     "&sourcetype=storm_multi_line");
    }

    // Every line is posted, also after failed posts, and no failure is logged.
    void remotePostsEveryLineDespiteFailures() {
        ScriptedHttpServer server(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server.listen());
        // The reply depends on how the body ends: "one" is refused with 401, "two" meets a 503,
        // and the third line gets the ordinary reply. Neither kind of failure may stop later
        // posts.
        server.setHandler([](const RecordedRequest& r) {
            if (r.body.endsWith("one"))
                return ScriptedReply::json("{}", 401);
            if (r.body.endsWith("two"))
                return ScriptedReply::json("{}", 503);
            return ScriptedReply::json("{}");
        });
        auto target = std::make_shared<SplunkLoggingTarget>();
        target->configure(configFor(server.baseUrl()));
        auto recorder = std::make_shared<RecordingTarget>();
        Log::addTarget(target);
        Log::addTarget(recorder);
        auto log = Log::getLogger("pl.tolvern.test.Remote");
        log->debug("one");
        // Waiting for each request before logging the next line fixes the order of arrival, which
        // the comparison of the bodies relies on.
        QVERIFY(server.waitForRequests(1));
        log->debug("two");
        QVERIFY(server.waitForRequests(2));
        log->debug("three {0}", "password=kot");
        QVERIFY(server.waitForRequests(3));

        QStringList bodies;
        // Fields 0 to 2 are the time, the level and the category. Taking everything from field 3
        // on keeps the blanks inside the message, as in "three password=***".
        for (const auto& r : server.requests())
            bodies << QString::fromUtf8(r.body).section(QLatin1Char(' '), 3);
        QCOMPARE(bodies, (QStringList{"one", "two", "three password=***"}));
        // Give the failed replies time to finish: still nothing but our own lines is logged.
        QTRY_VERIFY(sharedNetworkAccessManager()->findChildren<QNetworkReply*>().isEmpty());
        // The recorder still has "password=kot", so masking is done by the remote target and not
        // by Log. Exactly three messages also means that no failure was logged; such a line would
        // itself be posted, could fail again and so feed itself.
        QCOMPARE(recorder->messages, (QStringList{"one", "two", "three password=kot"}));
    }

    void remoteRefusesPlainHttp() {
        ScriptedHttpServer plain;
        QVERIFY(plain.listen());
        // The http server would answer normally, so the absence of requests is due to the target
        // and not to a server that fails.
        plain.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        ScriptedHttpServer secure(ScriptedHttpServer::Scheme::Https);
        QVERIFY(secure.listen());
        secure.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });

        // The recorder has to be in place before configure(), because the refusal is reported
        // during that call. At level Warn it takes in nothing lower.
        auto warnings = std::make_shared<RecordingTarget>();
        warnings->setLevel(LogLevel::Warn);
        Log::addTarget(warnings);
        auto target = std::make_shared<SplunkLoggingTarget>();
        target->configure(configFor(plain.baseUrl()));
        QVERIFY(!target->isActive());
        QCOMPARE(warnings->messages.size(), 1);
        // The warning may explain the refusal but must not carry the password from the
        // configuration.
        QVERIFY(!warnings->messages.at(0).contains("s3cret"));
        Log::removeTarget(warnings);

        Log::addTarget(target);
        auto log = Log::getLogger("pl.tolvern.test.Remote");
        log->info("not posted");
        log->warn("not posted either");
        // A later line over https arrives; the http server never saw one before it.
        target->configure(configFor(secure.baseUrl()));
        // The target stays registered while it is configured again, so moving to an https address
        // is enough to make it active.
        log->info("posted");
        QVERIFY(secure.waitForRequests(1));
        // Exactly one request: the two lines logged while the target was inactive were dropped,
        // not kept for sending later.
        QCOMPARE(secure.requests().size(), 1);
        QVERIFY(secure.requests().at(0).body.endsWith("posted"));
        QCOMPARE(plain.requests().size(), 0);
    }

    void remoteNeedsCompleteConfiguration_data() {
        // Apart from the first row, each configuration has a single defect, so a row fails only if
        // that one check is lost. The target has to stay inactive without an address, a password
        // or an index.
        QTest::addColumn<SplunkLoggingTarget::Config>("config");
        QTest::newRow("nothing") << SplunkLoggingTarget::Config{};
        QTest::newRow("no address") << SplunkLoggingTarget::Config{"", "u", "p", kIndex};
        QTest::newRow("no credential") << SplunkLoggingTarget::Config{"https://h", "u", "", kIndex};
        QTest::newRow("no index") << SplunkLoggingTarget::Config{"https://h", "u", "p", ""};
        // The scheme is acceptable here but there is no host, so checking only how the address
        // begins would not be enough.
        QTest::newRow("not an address") << SplunkLoggingTarget::Config{"https://", "u", "p", kIndex};
        QTest::newRow("other scheme") << SplunkLoggingTarget::Config{"ftp://h", "u", "p", kIndex};
    }
    void remoteNeedsCompleteConfiguration() {
        QFETCH(SplunkLoggingTarget::Config, config);
        auto target = std::make_shared<SplunkLoggingTarget>();
        target->configure(config);
        QVERIFY(!target->isActive());
    }

    void remoteInstanceStartsUnconfigured() {
        QVERIFY(!SplunkLoggingTarget::instance()->isActive());
        // Repeated calls return the same object, so configuring it in one place takes effect
        // wherever it is used.
        QCOMPARE(SplunkLoggingTarget::instance(), SplunkLoggingTarget::instance());
        // Without configuration a line costs nothing: no request is made.
        QTRY_VERIFY(sharedNetworkAccessManager()->findChildren<QNetworkReply*>().isEmpty());
        Log::addTarget(SplunkLoggingTarget::instance());
        Log::getLogger("pl.tolvern.test.Remote")->info("dropped");
        // A QNetworkAccessManager is the parent of its replies, so a post would show up here as a
        // child. The wait above lets replies from earlier tests go first, or they would be counted
        // as well.
        QVERIFY(sharedNetworkAccessManager()->findChildren<QNetworkReply*>().isEmpty());
    }

    // --- the development log ---

    void developmentLogOnlyInDevelopmentBuilds_data() {
        // The label counts as a development build if it contains "dev" anywhere, in lower case:
        // "2.0.dev7" does, "1.4.2-DEV" does not.
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("written");
        QTest::newRow("release") << "1.4.2" << false;
        QTest::newRow("development") << "1.4.2-dev" << true;
        QTest::newRow("dev inside") << "2.0.dev7" << true;
        QTest::newRow("capital") << "1.4.2-DEV" << false;
    }
    void developmentLogOnlyInDevelopmentBuilds() {
        QFETCH(QString, label);
        QFETCH(bool, written);
        QTemporaryDir data;
        auto target = DevelopmentLog::setUp(label, data.filePath("logs"));
        // For any other label setUp() returns null, and the checks below make sure that it left
        // neither a file nor a registered target behind.
        QCOMPARE(bool(target), written);
        QCOMPARE(QFile::exists(data.filePath("logs/full.log")), written);
        if (!written)
            QVERIFY(Log::targets().empty());
    }

    void developmentLogStartsAfreshWithEveryCategory() {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath("logs"));
        const QString path = data.filePath("logs/full.log");
        {
            // The inner scope closes the file, so its content is on disk before setUp() moves it
            // aside.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("from the last run\n");
        }
        auto target = DevelopmentLog::setUp("1.0.0-dev", data.filePath("logs"));
        // A console target would also be non-null, so the cast shows that the file could really be
        // opened.
        QVERIFY(std::dynamic_pointer_cast<platform::FileTarget>(target));
        QVERIFY(Log::hasTarget(target));
        // Unlike the buffer with its "pl.*" filter, this log takes categories outside "pl" too,
        // and levels down to debug.
        Log::getLogger("api.Command")->debug("first");
        Log::getLogger("pl.tolvern.MiraboApp")->error("second");

        QFile file(path);
        // The target is still alive and holds the file open, so this also checks that lines reach
        // the file as they are logged and do not wait for it to be closed.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(messagesOf(lines.join('\n')), (QStringList{"first", "second"}));
        QVERIFY(lines.at(0).contains(" [DEBUG] api.Command first"));
        // The run before stays readable once, for a run that ended in a crash.
        QFile previous(data.filePath("logs/full.previous.log"));
        QVERIFY(previous.open(QIODevice::ReadOnly));
        // The old content was moved unchanged to the second file, which is why full.log holds just
        // the two new lines.
        QCOMPARE(previous.readAll(), QByteArray("from the last run\n"));
    }

    // The log may hold personal data: it lives in the private folder, for the owner only.
    void developmentLogIsPrivate() {
        QTemporaryDir data;
        // Without a folder argument setUp() puts "logs" under the storage directory, so that is
        // pointed at the temporary folder first. It can be cleared right after the call, because
        // the target has its path by then.
        platform::setStorageDirectory(data.filePath("private"));
        auto target = DevelopmentLog::setUp("1.0.0-dev");
        platform::setStorageDirectory({});
        QVERIFY(std::dynamic_pointer_cast<platform::FileTarget>(target));
        QCOMPARE(std::dynamic_pointer_cast<platform::FileTarget>(target)->path(), data.filePath("private/logs/full.log"));
        // 0600 lets only the owner read and write the file, and 0700 lets only the owner list or
        // enter the folder.
        QCOMPARE(testsupport::permissionBits(data.filePath("private/logs/full.log")), 0600);
        QCOMPARE(testsupport::permissionBits(data.filePath("private/logs")), 0700);
    }

    void developmentLogFallsBackToTheConsole() {
        QTemporaryDir dir;
        // A home that is a plain file: nothing can be made under it.
        const QString home = dir.filePath("not-a-folder");
        {
            QFile f(home);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A path below a plain file cannot be created by any user. Taking away write permission
        // instead would not stop a test run as root.
        auto target = DevelopmentLog::setUp("1.0.0-dev", home + "/logs");
        QVERIFY(std::dynamic_pointer_cast<platform::ConsoleTarget>(target));
        QVERIFY(Log::hasTarget(target));
        // The console stands in for the file, so it has to show the same four prefixes and accept
        // every category.
        auto console = std::dynamic_pointer_cast<platform::LineFormattedTarget>(target);
        QVERIFY(console->includeDate() && console->includeTime() && console->includeLevel() &&
                console->includeCategory());
        QCOMPARE(console->filters(), QStringList{"*"});
    }
};

// A QCoreApplication without a GUI is enough: the network tests need its event loop, and nothing
// here opens a window.
QTEST_GUILESS_MAIN(TestLoggingTargets)
#include "tst_loggingtargets.moc"
