#include "app/globals/CredentialsFile.h"
#include "app/utils/Cipher.h"
#include "platform/amf/AmfWriter.h"
#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"
#include "support/MemorySecretStore.h"

#include <QtTest>

using namespace app;
using client::Credentials;
using testsupport::MemorySecretStore;

namespace {

const QString kPassword = QStringLiteral("Pa55-zażółć");

QVariantMap readObject(const QString& path) { return platform::ObjectFile::read(path).valueOr({}); }

void writeObject(const QString& path, const QVariantMap& object) { QVERIFY(platform::ObjectFile::write(path, object)); }

bool isNull(const QVariant& v) { return v.metaType() == QMetaType::fromType<std::nullptr_t>(); }

} // namespace

class TestCredentialsFile : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::unique_ptr<testsupport::LogRecorder> m_log;
    QString m_scrambled;

    QString path() const { return platform::storagePath(CredentialsFile::QUARN_SETTING); }

    // No line of any category may show the password.
    void checkLogClean() {
        for (const auto& e : m_log->events())
            QVERIFY2(!e.message.contains(kPassword) && !e.message.contains(m_scrambled), qPrintable(e.message));
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        platform::setStorageDirectory(m_dir->path());
        m_secrets = std::make_shared<MemorySecretStore>();
        Cipher::setKey(QStringLiteral("kluczyki"));
        m_scrambled = Cipher::xor_escape(kPassword);
        m_log = std::make_unique<testsupport::LogRecorder>();
    }
    void cleanup() {
        checkLogClean();
        m_log.reset();
        Cipher::setKey({});
        platform::setStorageDirectory({});
    }

    void noFile() {
        CredentialsFile file(m_secrets);
        QCOMPARE(file.read(), std::nullopt);
        QVERIFY(m_log->messages(platform::LogLevel::Debug).contains("file: " + QDir::toNativeSeparators(path())));
    }

    void passwordGoesToTheSecretStore() {
        CredentialsFile file(m_secrets);
        file.write(Credentials(" ala ", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("username"), QVariant(" ala "));
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(object.value("secretStore"), QVariant(true));
        QCOMPARE(testsupport::permissionBits(path()), 0600);
        QCOMPARE(m_secrets->secrets.value(" ala "), kPassword);

        CredentialsFile restarted(m_secrets);
        QCOMPARE(restarted.read(), Credentials(" ala ", kPassword));
    }

    void unchangedSignInIsNotWrittenAgain() {
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        file.write(Credentials("ala", kPassword));
        QCOMPARE(m_secrets->writes, 1);
        file.write(Credentials("ala", "other"));
        QCOMPARE(m_secrets->writes, 2);
        QCOMPARE(m_secrets->secrets.value("ala"), QStringLiteral("other"));
    }

    void olderFileIsReadAndRewritten() {
        writeObject(path(), {{"username", "ala"}, {"password", Cipher::xor_escape(kPassword)}, {"debug", true}});
        CredentialsFile file(m_secrets);
        QCOMPARE(file.read(), Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(object.value("secretStore"), QVariant(true));
        QCOMPARE(m_secrets->secrets.value("ala"), kPassword);
        QCOMPARE(testsupport::permissionBits(path()), 0600);
    }

    void olderFileWithoutAKey() {
        writeObject(path(), {{"username", "ala"}, {"password", Cipher::xor_escape(kPassword)}});
        Cipher::setKey({});
        CredentialsFile file(m_secrets);
        QCOMPARE(file.read(), std::nullopt);
        QCOMPARE(m_log->messages(platform::LogLevel::Warn).size(), 1);
    }

    void noSecretStoreKeepsItScrambled() {
        m_secrets->available = false;
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        file.write(Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("password"), QVariant(Cipher::xor_escape(kPassword)));
        QVERIFY(!object.contains("secretStore"));
        QCOMPARE(testsupport::permissionBits(path()), 0600);
        QCOMPARE(m_log->messages(platform::LogLevel::Warn),
                 QStringList{"No secret store is reachable: the password is kept scrambled in the credentials file"});

        CredentialsFile restarted(m_secrets);
        QCOMPARE(restarted.read(), Credentials("ala", kPassword));
    }

    void noSecretStoreAndNoKey() {
        m_secrets->available = false;
        Cipher::setKey({});
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("username"), QVariant("ala"));
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(CredentialsFile(m_secrets).read(), std::nullopt);
    }

    void signOutForgetsThePassword() {
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        file.write(std::nullopt);
        const QVariantMap object = readObject(path());
        QVERIFY(isNull(object.value("username")));
        QVERIFY(isNull(object.value("password")));
        QVERIFY(m_secrets->secrets.isEmpty());
        QCOMPARE(CredentialsFile(m_secrets).read(), std::nullopt);
    }

    void anotherUserReplacesTheFirst() {
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        file.write(Credentials("ola", "second"));
        QCOMPARE(m_secrets->secrets.keys(), QStringList{"ola"});
        QCOMPARE(CredentialsFile(m_secrets).read(), Credentials("ola", "second"));
    }

    void noStoredUser_data() {
        QTest::addColumn<QVariantMap>("object");
        QTest::newRow("no password") << QVariantMap{{"username", "ala"}};
        QTest::newRow("empty password") << QVariantMap{{"username", "ala"}, {"password", ""}};
        QTest::newRow("null password") << QVariantMap{{"username", "ala"}, {"password", QVariant::fromValue(nullptr)}};
        QTest::newRow("no user name") << QVariantMap{{"password", Cipher::xor_escape("x")}};
        QTest::newRow("secret missing from the store") << QVariantMap{{"username", "ala"}, {"secretStore", true}};
        QTest::newRow("password not a text") << QVariantMap{{"username", "ala"}, {"password", 12}};
    }
    void noStoredUser() {
        QFETCH(QVariantMap, object);
        writeObject(path(), object);
        QCOMPARE(CredentialsFile(m_secrets).read(), std::nullopt);
    }

    void damagedFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage") << QByteArray("\x0a\x0b\x01\x99\x99");
        QTest::newRow("not an object") << platform::AmfWriter::encode(QStringLiteral("ala"));
    }
    void damagedFile() {
        QFETCH(QByteArray, bytes);
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(CredentialsFile(m_secrets).read(), std::nullopt);
        QCOMPARE(m_log->messages(platform::LogLevel::Error).size(), 1);
    }

    void emptyFile() {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(CredentialsFile(m_secrets).read(), std::nullopt);
        QVERIFY(m_log->messages(platform::LogLevel::Error).isEmpty());
    }

    void failedWriteIsLogged() {
        QDir().mkpath(path()); // a folder where the file belongs
        CredentialsFile file(m_secrets);
        file.write(Credentials("ala", kPassword));
        QCOMPARE(m_log->messages(platform::LogLevel::Error).filter("The sign-in cannot be stored").size(), 1);
    }

    // The platform's store itself: ./test runs with a D-Bus session and an unlocked keyring.
    void realSecretStore() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session; ./test starts one with an unlocked keyring");
        auto keychain = platform::SecretStore::keychain(
            QStringLiteral("flashcards-test-%1").arg(QCoreApplication::applicationPid()));
        CredentialsFile file(keychain);
        file.write(Credentials("ala", kPassword));
        QCOMPARE(readObject(path()).value("secretStore"), QVariant(true));
        QCOMPARE(CredentialsFile(keychain).read(), Credentials("ala", kPassword));
        file.write(std::nullopt);
        QCOMPARE(keychain->read("ala").status, platform::SecretStore::Status::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestCredentialsFile)
#include "tst_credentialsfile.moc"
