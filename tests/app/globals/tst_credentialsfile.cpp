#include "app/globals/CredentialsFile.h"
#include "app/utils/Cipher.h"
#include "client/api/Caches.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/AccountCalls.h"
#include "platform/amf/AmfWriter.h"
#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"
#include "support/MemorySecretStore.h"

#include <QDirIterator>
#include <QtTest>

using namespace app;
using client::Credentials;
using testsupport::MemorySecretStore;

namespace {

const QString kPassword = QStringLiteral("Pa55-zażółć");

QVariantMap readObject(const QString& path) { return platform::ObjectFile::read(path).valueOr({}); }

void writeObject(const QString& path, const QVariantMap& object) { QVERIFY(platform::ObjectFile::write(path, object)); }

bool isNull(const QVariant& v) { return v.metaType() == QMetaType::fromType<std::nullptr_t>(); }

// The stored user as the file hands it over, from the event loop.
std::optional<Credentials> readBack(CredentialsFile& file) {
    std::optional<std::optional<Credentials>> got;
    file.read([&got](const std::optional<Credentials>& c) { got = c; });
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, 15000))
        QTest::qFail("the stored sign-in was never handed over", __FILE__, __LINE__);
    return got.value_or(std::nullopt);
}
std::optional<Credentials> readBack(CredentialsFile&& file) { return readBack(file); }

void writeNow(CredentialsFile& file, const std::optional<Credentials>& credentials) {
    file.write(credentials);
    QTRY_VERIFY_WITH_TIMEOUT(!file.pending(), 15000);
}

void writeNow(CredentialsFile&& file, const std::optional<Credentials>& credentials) { writeNow(file, credentials); }

// Copies the private files into a new folder and works there from now on: a restart as far as
// the process's memo of password digests is concerned, which belongs to one folder.
void moveToACopy(QTemporaryDir& copy, const QString& from) {
    const QString to = copy.path();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(file, target));
    }
    platform::setStorageDirectory(to);
}

// Whether the sign-in's cache entry of the password is there; keying it needs the digest.
bool signInCached(const QString& password) {
    return client::userResponseCache("ala")->contains(client::LogIn("ala", password));
}

platform::SecretStore::Status readStatus(platform::SecretStore& store, const QString& key) {
    std::optional<platform::SecretStore::Status> status;
    store.read(key, [&status](const platform::SecretStore::ReadResult& r) { status = r.status; });
    if (!QTest::qWaitFor([&status] { return status.has_value(); }, 15000))
        QTest::qFail("the secret store never answered", __FILE__, __LINE__);
    return status.value_or(platform::SecretStore::Status::Unavailable);
}

} // namespace

class TestCredentialsFile : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<MemorySecretStore> m_secrets;
    std::unique_ptr<testsupport::LogRecorder> m_log;
    QString m_scrambled;

    QString path() const { return platform::storagePath(CredentialsFile::QUARN_SETTING); }
    // The secret store's key of the user, under the installation the file names.
    QString keyOf(const QString& username) const {
        return CredentialsFile::secretKey(readObject(path()).value("installation").toString(), username);
    }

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
        QCOMPARE(readBack(file), std::nullopt);
        QVERIFY(m_log->messages(platform::LogLevel::Debug).contains("file: " + QDir::toNativeSeparators(path())));
    }

    void passwordGoesToTheSecretStore() {
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials(" ala ", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("username"), QVariant(" ala "));
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(object.value("secretStore"), QVariant(true));
        QCOMPARE(testsupport::permissionBits(path()), 0600);
        QCOMPARE(m_secrets->secrets.value(keyOf(" ala ")), kPassword);

        CredentialsFile restarted(m_secrets);
        QCOMPARE(readBack(restarted), Credentials(" ala ", kPassword));
    }

    void unchangedSignInIsNotWrittenAgain() {
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        writeNow(file, Credentials("ala", kPassword));
        QCOMPARE(m_secrets->writes, 1);
        writeNow(file, Credentials("ala", "other"));
        QCOMPARE(m_secrets->writes, 2);
        QCOMPARE(m_secrets->secrets.value(keyOf("ala")), QStringLiteral("other"));
    }

    void olderFileIsReadAndRewritten() {
        writeObject(path(), {{"username", "ala"}, {"password", Cipher::xor_escape(kPassword)}, {"debug", true}});
        CredentialsFile file(m_secrets);
        QCOMPARE(readBack(file), Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(object.value("secretStore"), QVariant(true));
        QCOMPARE(m_secrets->secrets.value(keyOf("ala")), kPassword);
        QCOMPARE(testsupport::permissionBits(path()), 0600);
    }

    void olderFileWithoutAKey() {
        writeObject(path(), {{"username", "ala"}, {"password", Cipher::xor_escape(kPassword)}});
        Cipher::setKey({});
        CredentialsFile file(m_secrets);
        QCOMPARE(readBack(file), std::nullopt);
        QCOMPARE(m_log->messages(platform::LogLevel::Warn).size(), 1);
    }

    void noSecretStoreKeepsItScrambled() {
        m_secrets->available = false;
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        writeNow(file, Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("password"), QVariant(Cipher::xor_escape(kPassword)));
        QVERIFY(!object.contains("secretStore"));
        QCOMPARE(testsupport::permissionBits(path()), 0600);
        QCOMPARE(m_log->messages(platform::LogLevel::Warn),
                 QStringList{"No secret store is reachable: the password is kept scrambled in the credentials file"});

        CredentialsFile restarted(m_secrets);
        QCOMPARE(readBack(restarted), Credentials("ala", kPassword));
    }

    void noSecretStoreAndNoKey() {
        m_secrets->available = false;
        Cipher::setKey({});
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("username"), QVariant("ala"));
        QVERIFY(isNull(object.value("password")));
        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
    }

    void signOutForgetsThePassword() {
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        writeNow(file, std::nullopt);
        const QVariantMap object = readObject(path());
        QVERIFY(isNull(object.value("username")));
        QVERIFY(isNull(object.value("password")));
        QVERIFY(m_secrets->secrets.isEmpty());
        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
    }

    void anotherUserReplacesTheFirst() {
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        writeNow(file, Credentials("ola", "second"));
        QCOMPARE(m_secrets->secrets.keys(), QStringList{keyOf("ola")});
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ola", "second"));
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
        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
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
        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
        QCOMPARE(m_log->messages(platform::LogLevel::Error).size(), 1);
    }

    void emptyFile() {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
        QVERIFY(m_log->messages(platform::LogLevel::Error).isEmpty());
    }

    void failedWriteIsLogged() {
        QDir().mkpath(path()); // a folder where the file belongs
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        QCOMPARE(m_log->messages(platform::LogLevel::Error).filter("The sign-in cannot be stored").size(), 1);
    }

    // A locked store (or one that does not answer) is not a store without the password: the file
    // and the secret stay for the next start, also through the save of "nobody signed in".
    void unavailableStoreKeepsTheStoredSignIn_data() {
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("save of nobody") << "nobody";
        QTest::newRow("same user again") << "same";
    }
    void unavailableStoreKeepsTheStoredSignIn() {
        QFETCH(QString, afterwards);
        Cipher::setKey({});
        writeNow(CredentialsFile(m_secrets), Credentials("ala", kPassword));
        const QVariantMap stored = readObject(path());
        m_secrets->available = false;

        CredentialsFile locked(m_secrets);
        QCOMPARE(readBack(locked), std::nullopt);
        QVERIFY(locked.heldBack());
        writeNow(locked, afterwards == "nobody" ? std::nullopt : std::optional(Credentials("ala", kPassword)));
        QCOMPARE(readObject(path()), stored);
        QCOMPARE(m_secrets->secrets.value(keyOf("ala")), kPassword);
        QCOMPARE(m_log->messages(platform::LogLevel::Warn).size(), 1);

        m_secrets->available = true;
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
    }

    // After an unavailable start the store is not asked again in that run, even once it would
    // answer; signing in and out again is still a real sign-out: the file forgets the user at
    // once, and the secret the store kept is dropped at the next start.
    void signOutAfterAnUnavailableStartForgets() {
        writeNow(CredentialsFile(m_secrets), Credentials("ala", kPassword));
        m_secrets->available = false;
        CredentialsFile file(m_secrets);
        QCOMPARE(readBack(file), std::nullopt);
        m_secrets->available = true;
        writeNow(file, Credentials("ala", kPassword));
        writeNow(file, std::nullopt);
        QVERIFY(isNull(readObject(path()).value("username")));
        QCOMPARE(m_secrets->secrets.size(), 1);

        QCOMPARE(readBack(CredentialsFile(m_secrets)), std::nullopt);
        QVERIFY(m_secrets->secrets.isEmpty());
        QVERIFY(!readObject(path()).contains(CredentialsFile::FORGET));
    }

    // A refused or unanswered request is the last one of the run: every later save of the
    // sign-in (on each deactivation of the window, at sign-in, at sign-out) keeps the fallback
    // and asks nothing; the next start asks again.
    void refusedStoreIsAskedOncePerRun_data() {
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<bool>("key");
        QTest::newRow("refused read at start") << true << false;
        QTest::newRow("refused first write, with a key") << false << true;
        QTest::newRow("refused first write, without a key") << false << false;
    }
    void refusedStoreIsAskedOncePerRun() {
        QFETCH(bool, storedBefore);
        QFETCH(bool, key);
        if (!key)
            Cipher::setKey({});
        if (storedBefore)
            writeNow(CredentialsFile(m_secrets), Credentials("ala", kPassword));
        m_secrets->available = false;
        const int before = m_secrets->calls;

        CredentialsFile file(m_secrets);
        if (storedBefore)
            QCOMPARE(readBack(file), std::nullopt);
        for (int i = 0; i < 5; ++i)
            writeNow(file, Credentials("ala", kPassword));
        writeNow(file, Credentials("ola", "other-pass"));
        writeNow(file, std::nullopt);
        writeNow(file, Credentials("ala", kPassword));
        QCOMPARE(file.storeRefused(), true);
        QCOMPARE(m_secrets->calls - before, 1);
        // What the run keeps is the fallback: the scrambled form with a key, else nothing to read
        // back but the user name.
        const QVariantMap object = readObject(path());
        QCOMPARE(object.value("username"), QVariant("ala"));
        QCOMPARE(object.value("password"), key ? QVariant(m_scrambled) : QVariant::fromValue(nullptr));

        // The next start asks again: it moves the scrambled password into the store, or drops the
        // secret that the sign-in of "ola" replaced.
        m_secrets->available = true;
        const int second = m_secrets->calls;
        CredentialsFile restarted(m_secrets);
        QCOMPARE(readBack(restarted), key ? std::optional(Credentials("ala", kPassword)) : std::nullopt);
        QCOMPARE(m_secrets->calls > second, storedBefore || key);
        QVERIFY(!restarted.storeRefused());
        QCOMPARE(m_secrets->secrets.size(), key ? 1 : 0);
    }

    // Two data folders on one machine share the store, not their passwords.
    void installationsKeepTheirOwnSecrets() {
        QTemporaryDir other;
        writeNow(CredentialsFile(m_secrets), Credentials("ala", "first folder"));
        platform::setStorageDirectory(other.path());
        writeNow(CredentialsFile(m_secrets), Credentials("ala", "second folder"));
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", "second folder"));
        platform::setStorageDirectory(m_dir->path());
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", "first folder"));
        QCOMPARE(m_secrets->secrets.size(), 2);
    }

    void secretUnderTheBareUserNameIsMoved() {
        writeObject(path(), {{"username", "ala"}, {"password", QVariant::fromValue(nullptr)}, {"secretStore", true}});
        m_secrets->secrets.insert("ala", kPassword);
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
        const QString installation = readObject(path()).value("installation").toString();
        QCOMPARE(installation.size(), 32);
        QCOMPARE(m_secrets->secrets.keys(), QStringList{CredentialsFile::secretKey(installation, "ala")});
        QCOMPARE(readObject(path()).value("secretStore"), QVariant(true));
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
    }

    void secretUnderTheBareUserNameStaysWhileTheStoreIsLocked() {
        const QVariantMap older{{"username", "ala"}, {"password", QVariant::fromValue(nullptr)}, {"secretStore", true}};
        writeObject(path(), older);
        m_secrets->secrets.insert("ala", kPassword);
        m_secrets->available = false;
        CredentialsFile file(m_secrets);
        QCOMPARE(readBack(file), std::nullopt);
        writeNow(file, std::nullopt);
        QCOMPARE(readObject(path()), older);
        m_secrets->available = true;
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
    }

    // Nothing waits for the store inside a call: no timer fires and no answer arrives while a
    // read or a write of the file is on the stack.
    void nothingRunsInsideACall_data() {
        QTest::addColumn<bool>("platformStore");
        QTest::newRow("store in memory") << false;
        QTest::newRow("platform store") << true;
    }
    void nothingRunsInsideACall() {
        QFETCH(bool, platformStore);
        std::shared_ptr<platform::SecretStore> store = m_secrets;
        if (platformStore) {
            if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
                QSKIP("no D-Bus session; ./test starts one with an unlocked keyring");
            store = platform::SecretStore::keychain(
                QStringLiteral("flashcards-test-%1").arg(QCoreApplication::applicationPid()));
        }
        int inCall = 0;
        int handledInside = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            handledInside += inCall;
        });
        timer.start();
        CredentialsFile file(store);
        std::optional<Credentials> got;
        ++inCall;
        file.write(Credentials("ala", kPassword));
        file.read([&](const std::optional<Credentials>& c) {
            handledInside += inCall;
            got = c;
        });
        --inCall;
        QTRY_COMPARE_WITH_TIMEOUT(got, Credentials("ala", kPassword), 15000);
        QVERIFY(ticks > 0);
        QCOMPARE(handledInside, 0);
        ++inCall;
        file.write(std::nullopt);
        --inCall;
        QTRY_VERIFY_WITH_TIMEOUT(!file.pending(), 15000);
        QCOMPARE(handledInside, 0);
    }

    // The digest that keys the sign-in's cache entry goes where the password goes once this run
    // has derived it; the next start takes it back instead of deriving it, and its keys are the
    // same, so the entries cached before still serve.
    void passwordDigestIsKeptBesideThePassword() {
        CredentialsFile file(m_secrets);
        writeNow(file, Credentials("ala", kPassword));
        QCOMPARE(m_secrets->secrets.size(), 1); // nothing derived yet, nothing derived for it
        client::userResponseCache("ala")->put(QVariantMap(), client::LogIn("ala", kPassword));
        writeNow(file, Credentials("ala", kPassword));
        const QString installation = readObject(path()).value("installation").toString();
        const QString digest = m_secrets->secrets.value(CredentialsFile::digestKey(installation, "ala"));
        QCOMPARE(digest, client::keptPasswordDigest(kPassword));
        QVERIFY(!digest.isEmpty() && !digest.contains(kPassword));
        QCOMPARE(readObject(path()).value("secretDigest"), QVariant(true));

        QTemporaryDir restart;
        moveToACopy(restart, m_dir->path());
        const int derived = client::passwordDigestDerivations();
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
        QVERIFY(signInCached(kPassword));
        QVERIFY(!signInCached("another password"));
        QCOMPARE(client::passwordDigestDerivations(), derived + 1); // only for the other password

        // Signing out forgets both.
        writeNow(CredentialsFile(m_secrets), std::nullopt);
        QVERIFY(m_secrets->secrets.isEmpty());
    }

    // A digest left behind by a password changed elsewhere, or made under another salt, is not
    // taken: the digest is derived again.
    void keptDigestOfAnotherPasswordIsNotTaken_data() {
        QTest::addColumn<bool>("otherSalt");
        QTest::newRow("password changed") << false;
        QTest::newRow("salt changed") << true;
    }
    void keptDigestOfAnotherPasswordIsNotTaken() {
        QFETCH(bool, otherSalt);
        client::userResponseCache("ala")->put(QVariantMap(), client::LogIn("ala", kPassword));
        writeNow(CredentialsFile(m_secrets), Credentials("ala", kPassword));
        QCOMPARE(m_secrets->secrets.size(), 2);
        QString password = kPassword;
        QTemporaryDir restart;
        moveToACopy(restart, m_dir->path());
        if (otherSalt)
            QVERIFY(QFile::remove(restart.path() + "/cache/keySalt"));
        else
            m_secrets->secrets.insert(keyOf("ala"), password = QStringLiteral("changed"));
        const int derived = client::passwordDigestDerivations();
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", password));
        QVERIFY(!signInCached(password)); // the entry of the old password, or of the old salt
        QCOMPARE(client::passwordDigestDerivations(), derived + 1);
    }

    // Without a secret store the digest is kept like the password: scrambled in the owner-only
    // file, never in the clear.
    void noSecretStoreKeepsTheDigestScrambled() {
        m_secrets->available = false;
        client::userResponseCache("ala")->put(QVariantMap(), client::LogIn("ala", kPassword));
        writeNow(CredentialsFile(m_secrets), Credentials("ala", kPassword));
        const QString digest = client::keptPasswordDigest(kPassword).section(u':', 2, 2);
        QCOMPARE(digest.size(), 64);
        QFile stored(path());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        QVERIFY(!bytes.contains(digest.toLatin1()) && !bytes.contains(digest.toUtf8().toBase64()));
        QVERIFY(!readObject(path()).value("digest").toString().isEmpty());

        QTemporaryDir restart;
        moveToACopy(restart, m_dir->path());
        const int derived = client::passwordDigestDerivations();
        QCOMPARE(readBack(CredentialsFile(m_secrets)), Credentials("ala", kPassword));
        QVERIFY(signInCached(kPassword));
        QCOMPARE(client::passwordDigestDerivations(), derived);
    }

    // The platform's store itself: ./test runs with a D-Bus session and an unlocked keyring.
    void realSecretStore() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session; ./test starts one with an unlocked keyring");
        auto keychain = platform::SecretStore::keychain(
            QStringLiteral("flashcards-test-%1").arg(QCoreApplication::applicationPid()));
        CredentialsFile file(keychain);
        writeNow(file, Credentials("ala", kPassword));
        QCOMPARE(readObject(path()).value("secretStore"), QVariant(true));
        QCOMPARE(readBack(CredentialsFile(keychain)), Credentials("ala", kPassword));
        const QString key = keyOf("ala");
        writeNow(file, std::nullopt);
        QCOMPARE(readStatus(*keychain, key), platform::SecretStore::Status::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestCredentialsFile)
#include "tst_credentialsfile.moc"
