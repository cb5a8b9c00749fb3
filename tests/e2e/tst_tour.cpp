// The client started against the stand-in service, offscreen, walked through its screens by the
// tour: every screen's state is checked by the tour itself and its picture must show something.
// Also the start-up's roads that must never hang: no service, a certificate it cannot trust, and
// the options it refuses.
#include "support/StandInService.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("tour-user");
const QString kPassword = QStringLiteral("tour-Secret-9");

struct Run {
    int exitCode = -1;
    bool finished = false;
    QString output;
    QStringList lines(const QString& prefix) const {
        QStringList out;
        for (const QString& l : output.split('\n'))
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
};

// How many distinct colours a picture holds, up to `enough`.
int colours(const QImage& image, int enough = 3) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            seen.insert(image.pixel(x, y));
            if (seen.size() >= enough)
                return int(seen.size());
        }
    return int(seen.size());
}

// Where a case's pictures go: under the build folder, so that they can be looked at.
QString tourDir(const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + "/tour-e2e/" + name;
    QDir(dir).removeRecursively();
    return dir;
}

} // namespace

class TestTour : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;

    Run client(const QStringList& args, const QString& home, const QString& password = {}, int timeoutMs = 120000) {
        Run run;
#ifdef FLASHCARDS_BINARY
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.remove("DISPLAY");
        if (!password.isEmpty())
            env.insert("FLASHCARDS_PASSWORD", password);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(FLASHCARDS_BINARY), args);
        run.finished = process.waitForFinished(timeoutMs);
        if (!run.finished)
            process.kill();
        run.exitCode = process.exitCode();
        run.output = QString::fromUtf8(process.readAll());
#else
        Q_UNUSED(args);
        Q_UNUSED(home);
        Q_UNUSED(password);
        Q_UNUSED(timeoutMs);
#endif
        return run;
    }

    QStringList serviceArgs(const QString& dataDir) const {
        return {"--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(), "--ca-file", m_service.caFile(),
                "--data-dir", dataDir};
    }

    // Every step the run can show says ok and exactly those; every other step says "skipped"
    // with a reason, never "ok"; no step fails. Each picture is the window's and shows more than
    // one colour.
    void verifyTour(const Run& run, const QStringList& mustBeOk) {
        QVERIFY2(run.finished, qPrintable(run.output));
        const QStringList steps = run.lines("tour: ");
        QVERIFY2(steps.size() >= 2, qPrintable(run.output)); // at least the start-up and the summary
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        static const QRegularExpression line(QStringLiteral("^tour: (\\S+) (\\S+\\.png) (.*)$"));
        QStringList ok;
        int skipped = 0;
        for (const QString& step : steps) {
            const auto m = line.match(step);
            if (!m.hasMatch())
                continue;
            const QString outcome = m.captured(3);
            if (outcome == QLatin1String("ok")) {
                ok << m.captured(1);
            } else {
                QVERIFY2(outcome.startsWith("skipped: ") && outcome.size() > 9, qPrintable(step));
                ++skipped;
            }
            const QImage picture(m.captured(2));
            QVERIFY2(!picture.isNull(), qPrintable(m.captured(2)));
            QCOMPARE(picture.size(), QSize(480, 800)); // the default phone
            QVERIFY2(colours(picture) >= 2, qPrintable(m.captured(2) + " is one colour"));
        }
        QVERIFY2(ok == mustBeOk, qPrintable(QStringLiteral("ok: %1\nexpected: %2\n%3")
                                                .arg(ok.join(' '), mustBeOk.join(' '), run.output)));
        QVERIFY2(steps.first().startsWith("tour: start-up "), qPrintable(run.output));
        const QString summary = skipped == 0 ? QStringLiteral("tour: all screens ok")
                                             : QStringLiteral("tour: %1 ok, %2 skipped").arg(ok.size()).arg(skipped);
        QCOMPARE(steps.last(), summary);
    }

    // The steps of a run, by what it can reach.
    static QStringList steps(std::initializer_list<const char*> groups) {
        static const QMap<QString, QStringList> byGroup{
            {"start", {"start-up"}},
            {"welcome", {"welcome"}},
            {"forms", {"sign-in", "registration"}},
            {"courses", {"courses", "course-details"}},
            {"browse", {"learn", "lessons", "search", "search-results"}},
            {"learn", {"learn"}},
            {"session-start", {"learn-session"}},
            {"session",
             {"learn-true-false", "learn-true-false-answer", "learn-choose", "learn-copy", "learn-text",
              "learn-looking", "learn-true-false-again", "learn-answer-1", "learn-answer-2", "learn-answer-3",
              "learn-answer-4", "learn-answer-5", "learn-round-summary", "learn-session-over"}},
            {"edit", {"lesson-form", "flashcard-form", "lesson-form-back"}},
            {"shell", {"settings", "report", "whats-new", "offline"}},
        };
        QStringList out;
        for (const char* group : groups)
            out += byGroup.value(QString::fromLatin1(group));
        return out;
    }

private slots:
    void initTestCase() {
#ifndef FLASHCARDS_BINARY
        QSKIP("the client is not built");
#endif
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
    }

    // Signed in as the demo user: the start-up settles on the first screen of a signed-in user.
    // A second start restores that user from the device, also with the service gone.
    void signedInTour() {
        QTemporaryDir home;
        const QString data = home.filePath("data");
        const Run run = client(serviceArgs(data) + QStringList{"--tour", tourDir("signed-in"), "--user", kUser}, home.path(),
                               kPassword);
        const QStringList online =
            steps({"start", "forms", "courses", "browse", "session-start", "session", "edit", "shell"});
        verifyTour(run, online);
        QVERIFY2(!run.output.contains(kPassword), "the password never reaches the output");

        const Run again = client(serviceArgs(data) + QStringList{"--tour", tourDir("restored")}, home.path());
        verifyTour(again, online);

        // Offline from the cache: the Learn screen says it is offline; nothing else can load.
        QStringList offline = serviceArgs(data);
        offline[1] = QStringLiteral("https://127.0.0.1:1");
        const Run gone = client(offline + QStringList{"--tour", tourDir("restored-offline")}, home.path());
        verifyTour(gone, steps({"start", "forms", "learn", "edit", "shell"}));
    }

    // Nobody stored: the welcome road.
    void guestTour() {
        QTemporaryDir home;
        // The guest's session starts from the welcome screen: no Learn screen below it.
        verifyTour(client(serviceArgs(home.filePath("data")) + QStringList{"--tour", tourDir("guest")}, home.path()),
                   steps({"start", "welcome", "forms", "courses", "session", "edit", "shell"}));
    }

    // The start-up never hangs: a service that is not there, and one whose certificate is not
    // trusted, end on a screen of a signed-out user.
    void unreachableServiceNeverHangs_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("nothing listens") << "port";
        QTest::newRow("untrusted certificate") << "ca";
    }
    void unreachableServiceNeverHangs() {
        QFETCH(QString, what);
        QTemporaryDir home;
        QStringList args = serviceArgs(home.filePath("data"));
        if (what == "port")
            args[1] = QStringLiteral("https://127.0.0.1:1");
        else
            args = QStringList{"--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(), "--data-dir",
                               home.filePath("data")};
        const Run run = client(args + QStringList{"--tour", tourDir("unreachable-" + what), "--user", kUser}, home.path(),
                               kPassword);
        // The sign-in screen above the welcome screen, saying why; nothing can load.
        verifyTour(run, steps({"start", "forms", "edit", "shell"}));
    }

    // Malformed options are refused at start with a message that names the problem.
    void refusedOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("endpoint without a host") << QStringList{"--endpoint", "https://"} << "not an https:// address";
        QTest::newRow("endpoint not a URL") << QStringList{"--endpoint", "ht!tp:/x y"} << "not an https:// address";
        QTest::newRow("plain http endpoint") << QStringList{"--endpoint", "http://127.0.0.1:1"} << "not an https:// address";
        QTest::newRow("site not a web address") << QStringList{"--site", "ftp://example.org"} << "site address";
        QTest::newRow("site without a host") << QStringList{"--site", "https://"} << "site address";
        QTest::newRow("unknown device") << QStringList{"--device", "toaster"} << "Unknown device";
        QTest::newRow("unknown language") << QStringList{"--lang", "de"} << "Unknown language";
        QTest::newRow("endpoint port out of range") << QStringList{"--endpoint", "https://127.0.0.1:99999"}
                                                    << "has the port \"99999\"";
        QTest::newRow("endpoint with a query") << QStringList{"--endpoint", "https://127.0.0.1:8443/?a=1"}
                                               << "holds a query or a fragment";
        QTest::newRow("endpoint with a fragment") << QStringList{"--endpoint", "https://127.0.0.1:8443/#top"}
                                                  << "holds a query or a fragment";
        QTest::newRow("site with a query") << QStringList{"--site", "https://127.0.0.1:8443/?a=1"}
                                           << "holds a query or a fragment";
        QTest::newRow("site port out of range") << QStringList{"--site", "https://127.0.0.1:0"} << "has the port \"0\"";
    }
    void refusedOptions() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir home;
        const Run run = client(args + QStringList{"--data-dir", home.filePath("data"), "--tour", home.filePath("t")},
                               home.path(), {}, 30000);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.output.contains(message), qPrintable(run.output));
        QVERIFY(run.lines("tour: ").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTour)
#include "tst_tour.moc"
