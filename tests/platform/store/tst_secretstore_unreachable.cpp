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
        QCOMPARE(store->write(QStringLiteral("ala"), QStringLiteral("s3cr3t-value")),
                 SecretStore::Status::Unavailable);
        QCOMPARE(store->read(QStringLiteral("ala")).status, SecretStore::Status::Unavailable);
        QCOMPARE(store->remove(QStringLiteral("ala")), SecretStore::Status::Unavailable);

        const QStringList warnings = log.messages(LogLevel::Warn);
        QCOMPARE(warnings.size(), 3);
        for (const QString& line : warnings)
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
