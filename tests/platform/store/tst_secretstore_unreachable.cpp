#include "platform/store/SecretStore.h"

#include "support/LogRecorder.h"

#include <QtTest>

using namespace platform;

// The store behind a session bus that cannot be reached: every operation reports Unavailable.
class TestSecretStoreUnreachable : public QObject {
    Q_OBJECT
private slots:
    void everyOperationUnavailable() {
        testsupport::LogRecorder log({QStringLiteral("platform.SecretStore")});
        auto store = SecretStore::keychain(QStringLiteral("flashcards-test"), 5000);
        QList<SecretStore::Status> answers;
        store->write(QStringLiteral("ala"), QStringLiteral("s3cr3t-value"),
                     [&answers](SecretStore::Status s) { answers << s; });
        store->read(QStringLiteral("ala"), [&answers](const SecretStore::ReadResult& r) { answers << r.status; });
        store->remove(QStringLiteral("ala"), [&answers](SecretStore::Status s) { answers << s; });
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 20000);
        QCOMPARE(answers, QList<SecretStore::Status>(3, SecretStore::Status::Unavailable));

        // Details only: the user hears of it once, from whoever needed the store.
        QVERIFY(log.messages(LogLevel::Warn).isEmpty());
        const QStringList lines = log.messages(LogLevel::Info);
        QCOMPARE(lines.size(), 3);
        for (const QString& line : lines)
            QVERIFY2(!line.contains("s3cr3t-value"), qPrintable(line));
    }
};

int main(int argc, char** argv) {
    // Before anything connects: no session bus exists at this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/flashcards-test-bus");
    QCoreApplication app(argc, argv);
    TestSecretStoreUnreachable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secretstore_unreachable.moc"
