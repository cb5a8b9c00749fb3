#include "platform/store/SecretStore.h"

#include "support/LogRecorder.h"

#include <QtTest>

using namespace platform;

// Runs against the platform's real store: ./test starts a D-Bus session with an unlocked keyring.
class TestSecretStore : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<SecretStore> m_store;
    QString m_service;

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session; ./test starts one with an unlocked keyring");
        m_service = QStringLiteral("flashcards-test-%1").arg(QCoreApplication::applicationPid());
        m_store = SecretStore::keychain(m_service);
    }

    void writeReadRemove() {
        const QString key = QStringLiteral("ala");
        QCOMPARE(m_store->write(key, QStringLiteral("first")), SecretStore::Status::Ok);
        QCOMPARE(m_store->write(key, QStringLiteral("zażółć gęślą jaźń ✓")), SecretStore::Status::Ok);
        const auto read = m_store->read(key);
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QCOMPARE(read.secret, QStringLiteral("zażółć gęślą jaźń ✓"));

        QCOMPARE(m_store->remove(key), SecretStore::Status::Ok);
        QCOMPARE(m_store->read(key).status, SecretStore::Status::NotFound);
    }

    void keysAreSeparate() {
        QCOMPARE(m_store->write(QStringLiteral("a b"), QStringLiteral("1")), SecretStore::Status::Ok);
        QCOMPARE(m_store->write(QStringLiteral("a_b"), QStringLiteral("2")), SecretStore::Status::Ok);
        QCOMPARE(m_store->read(QStringLiteral("a b")).secret, QStringLiteral("1"));
        QCOMPARE(m_store->read(QStringLiteral("a_b")).secret, QStringLiteral("2"));
        QCOMPARE(m_store->remove(QStringLiteral("a b")), SecretStore::Status::Ok);
        QCOMPARE(m_store->remove(QStringLiteral("a_b")), SecretStore::Status::Ok);
    }

    void missingEntry() {
        QCOMPARE(m_store->read(QStringLiteral("nobody")).status, SecretStore::Status::NotFound);
        QCOMPARE(m_store->remove(QStringLiteral("nobody")), SecretStore::Status::Ok);
    }

    void emptySecret() {
        QCOMPARE(m_store->write(QStringLiteral("empty"), QString()), SecretStore::Status::Ok);
        const auto read = m_store->read(QStringLiteral("empty"));
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QVERIFY(read.secret.isEmpty());
        QCOMPARE(m_store->remove(QStringLiteral("empty")), SecretStore::Status::Ok);
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
