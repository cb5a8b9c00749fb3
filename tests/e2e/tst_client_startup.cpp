// The client executable started against the stand-in service: sign-in, bootstrap and the Learn
// screen's folders, a refused password, and no password on the command line.
#include "support/StandInService.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kUser = QStringLiteral("startup-user");
const QString kPassword = QStringLiteral("startup-Secret-7");

// exitCode stays -1 when the client does not finish in time, a value that none of the tests
// expects, so a hang fails the test.
struct Run {
    int exitCode = -1;
    QString output;
};

} // namespace

class TestClientStartup : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;
    // The runs share one home and data directory, so whatever a run leaves there is found by the
    // next one.
    QTemporaryDir m_home;

    Run client(const QStringList& extra, const QString& password) {
        Run run;
#ifdef FLASHCARDS_BINARY
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        // The password travels in the environment. An empty one still replaces a value inherited
        // from the system, so passwordIsRequired does not depend on the machine it runs on.
        env.insert("FLASHCARDS_PASSWORD", password);
        process.setProcessEnvironment(env);
        // Errors and normal lines come in one stream, so a test can search output for either.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The arguments of the test come last: httpEndpointIsRefused thus gives --endpoint a
        // second time, after the https one.
        process.start(QStringLiteral(FLASHCARDS_BINARY),
                      QStringList{"--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(), "--ca-file",
                                  m_service.caFile(), "--data-dir", m_home.filePath("data")} + extra);
        // After 60 seconds the result keeps its defaults, and the destructor of QProcess ends the
        // client still running.
        if (process.waitForFinished(60000)) {
            run.exitCode = process.exitCode();
            run.output = QString::fromUtf8(process.readAll());
        }
#else
        Q_UNUSED(extra);
        Q_UNUSED(password);
#endif
        return run;
    }

private slots:
    void initTestCase() {
#ifndef FLASHCARDS_BINARY
        // A skip here skips the tests that follow too.
        QSKIP("the client is not built");
#endif
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
    }

    void signsInAndListsFolders() {
        const Run run = client({"--list-folders", "--user", kUser}, kPassword);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains("[mySets]"), qPrintable(run.output));
        QVERIFY2(run.output.contains("[tutorial]"), qPrintable(run.output));
        QVERIFY2(!run.output.contains(kPassword), "the password never reaches the output");
    }

    // The sign-in stored by the run before, and the service out of reach: the listing ends with
    // the offline message rather than waiting for ever.
    void storedSignInOfflineEnds() {
        const QString away = QStringLiteral("https://127.0.0.1:1");
        const Run run = client({"--list-folders", "--endpoint", away, "--site", away}, QString());
        QVERIFY2(run.exitCode == 1, qPrintable(run.output));
        QVERIFY2(run.output.contains("cannot be reached (offline)"), qPrintable(run.output));
        QVERIFY(!run.output.contains("[mySets]"));
    }

    void wrongPasswordFails() {
        const Run run = client({"--list-folders", "--user", kUser}, QStringLiteral("wrong-password"));
        // A refused sign-in ends with 1, while refused settings end with 2 in the tests below.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.output.contains("Sign-in failed"), qPrintable(run.output));
        QVERIFY(!run.output.contains("[mySets]"));
    }

    // The session token never travels in the clear: an http endpoint is refused before anything
    // is sent, with a message that says why.
    void httpEndpointIsRefused() {
        // Host and port stay the same, so the refusal can come from the scheme alone.
        const QString plain = m_service.baseUrl().replace("https://", "http://");
        const Run run = client({"--endpoint", plain, "--user", kUser}, kPassword);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.output.contains("not an https:// address"), qPrintable(run.output));
        QVERIFY(!run.output.contains("[mySets]"));
    }

    void passwordIsRequired() {
        const Run run = client({"--user", kUser}, QString());
        QCOMPARE(run.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestClientStartup)
#include "tst_client_startup.moc"
