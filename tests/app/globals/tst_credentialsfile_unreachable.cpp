#include "app/globals/CredentialsFile.h"
#include "app/utils/Cipher.h"
#include "platform/amf/AmfReader.h"
#include "platform/store/StorageLocation.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"

#include <QtTest>

using namespace app;

// The platform's secret store behind a session bus that cannot be reached: the password is kept
// scrambled in the file, readable by its owner only, and one warning says so.
class TestCredentialsFileUnreachable : public QObject {
    Q_OBJECT
private slots:
    void fallsBackToTheScrambledForm() {
        QTemporaryDir dir;
        platform::setStorageDirectory(dir.path());
        Cipher::setKey(QStringLiteral("kluczyki"));
        testsupport::LogRecorder log;
        auto keychain = platform::SecretStore::keychain(QStringLiteral("flashcards-test"), 5000);
        CredentialsFile file(keychain);
        file.write(client::Credentials("ala", "s3cr3t-value"));
        file.write(client::Credentials("ala", "s3cr3t-value"));
        QTRY_VERIFY_WITH_TIMEOUT(!file.pending(), 15000);

        const QString path = platform::storagePath(CredentialsFile::QUARN_SETTING);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVariant object;
        QVERIFY(platform::AmfReader::decode(f.readAll(), object));
        QCOMPARE(object.toMap().value("password"), QVariant(Cipher::xor_escape("s3cr3t-value")));
        QCOMPARE(testsupport::permissionBits(path), 0600);
        // One warning in all, as the README says; the store's own lines are details.
        QCOMPARE(log.messages(platform::LogLevel::Warn),
                 QStringList{"No secret store is reachable: the password is kept scrambled in the credentials file"});
        std::optional<client::Credentials> got;
        CredentialsFile restarted(keychain);
        restarted.read([&got](const std::optional<client::Credentials>& c) { got = c; });
        QTRY_COMPARE_WITH_TIMEOUT(got, client::Credentials("ala", "s3cr3t-value"), 15000);
        for (const auto& e : log.events())
            QVERIFY2(!e.message.contains("s3cr3t-value"), qPrintable(e.message));
        platform::setStorageDirectory({});
    }
};

int main(int argc, char** argv) {
    // Before anything connects: no session bus exists at this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/flashcards-test-bus");
    QCoreApplication app(argc, argv);
    TestCredentialsFileUnreachable test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_credentialsfile_unreachable.moc"
