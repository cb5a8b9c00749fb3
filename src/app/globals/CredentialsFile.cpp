/*
 * Stores one sign-in as a small object file that points at a password in the secret store, or
 * holds it scrambled. read, write and whenIdle queue operations; runNext starts one and hands it a
 * continuation, which must be called once on each path or the queue stands still. doWrite stores
 * the password first, then writes the file, and drops the replaced secret last. Removals that fail
 * are listed in the file under FORGET and tried again ahead of a read. askRead, askWrite and
 * askRemove share m_storeRefused, which ends all traffic with the store after one Unavailable
 * answer.
 */
#include "app/globals/CredentialsFile.h"

#include "app/utils/Cipher.h"
#include "client/api/Caches.h"
#include "platform/logging/Log.h"
#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QUuid>

namespace app {

using client::Credentials;
using platform::SecretStore;

namespace {

// Asked once, in the constructor, when no store is passed in. The application name must be set by
// then: otherwise the fallback is used, and secrets kept under the real name are not looked up.
QString serviceName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("flashcards") : name;
}

QString textMember(const QVariantMap& object, const QString& key) {
    const QVariant v = object.value(key);
    // A missing member, a null or another type gives a null string. The exact type test keeps
    // QVariant from converting: a stored number 5 does not become the user name "5".
    return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

QVariant textOrNull(const QString& text) {
    // Null and empty differ: a null name is stored as null and comes back as a null string through
    // textMember, while "" stays an empty text.
    return text.isNull() ? QVariant::fromValue(nullptr) : QVariant(text);
}

// 32 lower-case hexadecimal digits.
bool isInstallationId(const QString& text) {
    if (text.size() != 32)
        return false;
    // The same form that QUuid::Id128 gives in installationOf, so an upper-case 'A' fails. A text
    // that does not pass is treated like a missing identifier.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// The key of the secret a stored object points at: under its installation, or under the bare
// user name for files written before entries had an installation.
QString keyOf(const QVariantMap& object) {
    const QString username = textMember(object, CredentialsFile::USERNAME);
    // An empty key means that the object points at no secret: doRead then reports nobody, and
    // doWrite has nothing to drop.
    if (!object.value(CredentialsFile::SECRET_STORE).toBool() || username.isEmpty())
        return {};
    const QString installation = textMember(object, CredentialsFile::INSTALLATION);
    return isInstallationId(installation) ? CredentialsFile::secretKey(installation, username) : username;
}

// The key of the digest kept beside the secret the object points at, when it keeps one.
QString digestKeyOf(const QVariantMap& object) {
    const QString username = textMember(object, CredentialsFile::USERNAME);
    const QString installation = textMember(object, CredentialsFile::INSTALLATION);
    // An entry under the bare user name has no digest beside it, so a valid installation is
    // required here, where keyOf falls back to the name.
    if (!object.value(CredentialsFile::SECRET_STORE).toBool() || !object.value(CredentialsFile::SECRET_DIGEST).toBool() ||
        username.isEmpty() || !isInstallationId(installation))
        return {};
    return CredentialsFile::digestKey(installation, username);
}

} // namespace

CredentialsFile::CredentialsFile(std::shared_ptr<SecretStore> secrets)
    : m_secrets(secrets ? std::move(secrets) : SecretStore::keychain(serviceName())),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.QuarnContext"))) {}

// Once m_alive is gone, guarded callbacks do nothing, even if the store answers later. Operations
// still queued are destroyed without running, so an owner that needs its last write must wait for
// whenIdle() first.
CredentialsFile::~CredentialsFile() = default;

QString CredentialsFile::path() const { return platform::storagePath(QUARN_SETTING); }

QString CredentialsFile::secretKey(const QString& installation, const QString& username) {
    return installation + u'/' + username;
}

QString CredentialsFile::digestKey(const QString& installation, const QString& username) {
    // A password's key has '/' right after the installation's 32 digits.
    return installation + QStringLiteral(":digest/") + username;
}

QVariantMap CredentialsFile::readObject(bool* unreadableNow) const {
    const QString file = path();
    m_log->debug("file: {0}", QDir::toNativeSeparators(file));
    platform::ObjectFile::Failure failure = platform::ObjectFile::Failure::None;
    const platform::Result<QVariantMap> read = platform::ObjectFile::read(file, &failure);
    // Both a failed read and an empty object give an empty map. Only an Io failure raises this
    // flag, which doRead turns into m_heldBack; after any other failure a save of "nobody" may
    // replace the file.
    if (unreadableNow)
        *unreadableNow = failure == platform::ObjectFile::Failure::Io;
    if (!read) {
        m_log->error("The stored sign-in cannot be read: {0}", read.error());
        return {};
    }
    return read.value();
}

// A valid identifier in the file wins over the one in memory; a new one is made only when neither
// exists. It is not saved here: it reaches the file through doWrite or moveLegacySecret, and until
// then m_installation keeps it the same for the whole run.
QString CredentialsFile::installationOf(const QVariantMap& object) {
    const QString stored = textMember(object, INSTALLATION);
    if (isInstallationId(stored))
        m_installation = stored;
    else if (m_installation.isEmpty())
        m_installation = QUuid::createUuid().toString(QUuid::Id128);
    return m_installation;
}

void CredentialsFile::enqueue(Operation operation) {
    m_operations.push_back(std::move(operation));
    // m_busy stays true from the first operation until runNext finds the queue empty, so only one
    // chain of turns runs at a time. Operations added meanwhile are picked up by that chain.
    if (!m_busy) {
        m_busy = true;
        // Even a read that needs no store answers from the event loop.
        QTimer::singleShot(0, &m_context, [this] { runNext(); });
    }
}

void CredentialsFile::runNext() {
    if (m_operations.empty()) {
        m_busy = false;
        return;
    }
    // Taken off the queue before it runs, because an operation that finishes at once calls runNext
    // again from inside this call. The operation object ends with this function, so steps that
    // wait for the store must capture copies of their callbacks, not references.
    Operation operation = std::move(m_operations.front());
    m_operations.pop_front();
    operation(guarded([this] { runNext(); }));
}

void CredentialsFile::whenIdle(std::function<void()> done) {
    // Waits for what was queued before it, not for what is added later. pending() is still true
    // while `done` runs, as m_busy is cleared only by a later runNext.
    enqueue([done = std::move(done)](const Next& next) {
        done();
        next();
    });
}

void CredentialsFile::read(ReadDone done) {
    enqueue([this, done = std::move(done)](const Next& next) {
        // Owed removals are tried in the same turn, before the file is read for its sign-in.
        // doRead follows whether or not the store dropped them.
        dropForgottenSecrets([this, done, next] { doRead(done, next); });
    });
}

void CredentialsFile::write(const std::optional<Credentials>& credentials) {
    // The value is captured by copy, as the write may start long after the caller has returned.
    // Queued behind a read, it also sees the m_heldBack which that read leaves.
    enqueue([this, credentials](const Next& next) { doWrite(credentials, next); });
}

void CredentialsFile::doRead(const ReadDone& done, const Next& next) {
    bool unreadableNow = false;
    const QVariantMap object = readObject(&unreadableNow);
    // Set anew by each read, so a file that can be read again lifts an earlier hold.
    m_heldBack = unreadableNow;
    // Called for its effect: m_installation must be known before the key comparison and the move
    // further down.
    installationOf(object);
    const QString username = textMember(object, USERNAME);
    const QString scrambled = textMember(object, PASSWORD);
    // A scrambled password comes first; the secret store is not read when the file has one.
    if (!scrambled.isEmpty()) {
        if (!Cipher::hasKey()) {
            m_log->warn("The stored password cannot be read: no credentials key is configured");
            done(std::nullopt);
            return next();
        }
        const QString password = Cipher::xor_unescape(scrambled);
        if (username.isEmpty() || password.isEmpty()) {
            done(std::nullopt);
            return next();
        }
        const Credentials credentials(username, password);
        // Adopted before doWrite, which asks client::keptPasswordDigest for the digest and can
        // then store it beside the password.
        if (const QString digest = textMember(object, DIGEST); !digest.isEmpty())
            client::adoptPasswordDigest(password, Cipher::xor_unescape(digest));
        // Into the secret store where there is one.
        doWrite(credentials, [done, credentials, next] {
            // Reached when the rewrite has ended, however it went: the caller gets the credentials
            // even if they could not be moved into the store.
            done(credentials);
            next();
        });
        return;
    }
    const QString key = keyOf(object);
    if (key.isEmpty()) {
        done(std::nullopt);
        return next();
    }
    askRead(key, guarded([this, done, next, key, username, object](const SecretStore::ReadResult& secret) {
        switch (secret.status) {
        case SecretStore::Status::Ok:
            break;
        // The store answered and has no such entry, so nothing is held back and a later save of
        // "nobody" clears the file. Unavailable below leaves the question open and sets m_heldBack
        // instead.
        case SecretStore::Status::NotFound:
            m_log->warn("The stored password was not found in the secret store; signing in is needed");
            done(std::nullopt);
            return next();
        case SecretStore::Status::Unavailable:
            m_heldBack = true;
            // The one warning of the run about the store.
            m_warnedNoSecretStore = true;
            m_log->warn("The secret store cannot be asked now: the stored sign-in is kept, and signing in is needed");
            done(std::nullopt);
            return next();
        }
        if (secret.secret.isEmpty()) {
            done(std::nullopt);
            return next();
        }
        const Credentials credentials(username, secret.secret);
        // Remembered so that doWrite, given the same user and password again, skips the store.
        m_storedKey = key;
        m_inSecretStore = credentials;
        // A match means that the entry already has the installation form. Otherwise keyOf returned
        // the bare user name, and the entry is moved.
        if (key == secretKey(m_installation, username)) {
            // readDigest fills this only when the digest serves. A value left from an earlier read
            // would make keepDigest believe that the store still holds it.
            m_digestInSecretStore.clear();
            readDigest(object, credentials, [done, credentials, next] {
                done(credentials);
                next();
            });
            return;
        }
        moveLegacySecret(credentials, object, [done, credentials, next] {
            done(credentials);
            next();
        });
    }));
}

// An entry under the bare user name, shared by every installation on the machine, moves under this
// installation's key; the old one goes only once the new one is stored.
void CredentialsFile::moveLegacySecret(const Credentials& credentials, const QVariantMap& object, const Next& next) {
    const QString legacy = credentials.username;
    const QString key = secretKey(m_installation, credentials.username);
    askWrite(key, credentials.password, guarded([this, credentials, object, legacy, key, next](SecretStore::Status status) {
        if (status != SecretStore::Status::Ok)
            return next(); // stays where it is for now
        // The copy keeps the user name, the secretStore flag and the owed removals; adding the
        // identifier is what makes keyOf give the new key from now on.
        QVariantMap moved = object;
        moved.insert(INSTALLATION, m_installation);
        // Without the new file the stored object still points at the bare user name, so that entry
        // has to stay.
        if (!writeObject(moved))
            return next();
        // Set before the old entry is dropped: forgetSecret resets the remembered sign-in when
        // m_storedKey equals the key it removes, and here it must find the new key.
        m_storedKey = key;
        m_inSecretStore = credentials;
        forgetSecret(legacy, {}, next);
    }));
}

void CredentialsFile::doWrite(const std::optional<Credentials>& credentials, const Next& next) {
    if (!credentials && m_heldBack) {
        // Nobody is signed in only because the stored sign-in could not be reached: it stays.
        m_log->debug("The stored sign-in is kept for the next start");
        return next();
    }
    // The secret the file points at from an earlier write, maybe of another run.
    const QVariantMap before = readObject();
    const QString installation = installationOf(before);
    // Both keys are taken from the old file now, since it is replaced before `complete` decides
    // what to drop.
    const QString previousKey = keyOf(before);
    const QString previousDigestKey = digestKeyOf(before);

    // Built from nothing, so the secretStore and digest members are missing unless `complete` adds
    // them, and a missing flag reads as false. The owed removals are the one thing carried over
    // that does not describe the new sign-in.
    QVariantMap object;
    object.insert(USERNAME, credentials ? textOrNull(credentials->username) : QVariant::fromValue(nullptr));
    object.insert(PASSWORD, QVariant::fromValue(nullptr));
    object.insert(INSTALLATION, installation);
    if (before.contains(FORGET))
        object.insert(FORGET, before.value(FORGET));

    const bool hasPassword = credentials && !credentials->password.isEmpty();
    const QString key = hasPassword ? secretKey(installation, credentials->username) : QString();

    // Runs after the store has answered for password and digest. It is mutable because it finishes
    // its own copy of the object before writing it.
    auto complete = [this, credentials, object, previousKey, previousDigestKey, key, next](bool inSecretStore,
                                                                                          bool digestInSecretStore) mutable {
        // From here the file is replaced, so there is no earlier sign-in left to hold back.
        m_heldBack = false;
        if (credentials && !credentials->password.isEmpty()) {
            if (inSecretStore) {
                object.insert(SECRET_STORE, true);
                if (digestInSecretStore)
                    object.insert(SECRET_DIGEST, true);
                // Stored anew: a removal still owed for this key would now drop the live secret.
                QStringList owed = object.value(FORGET).toStringList();
                // Example: the user "ann" signs out while the store refuses, and FORGET names her
                // key. She signs in again at a later start and the password is written under that
                // same key, so the entry must leave the list.
                if (owed.removeAll(key) > 0) {
                    if (owed.isEmpty())
                        object.remove(FORGET);
                    else
                        object.insert(FORGET, owed);
                }
            } else if (Cipher::hasKey()) {
                warnNoSecretStore();
                object.insert(PASSWORD, Cipher::xor_escape(credentials->password));
                if (const QString digest = client::keptPasswordDigest(credentials->password); !digest.isEmpty())
                    object.insert(DIGEST, Cipher::xor_escape(digest));
            } else if (previousKey == key) {
                // The store cannot be asked now; the secret it holds for this user stays in use.
                object.insert(SECRET_STORE, true);
                if (!previousDigestKey.isEmpty())
                    object.insert(SECRET_DIGEST, true);
                if (!m_warnedNoSecretStore) {
                    m_warnedNoSecretStore = true;
                    m_log->warn("The secret store cannot be asked now: the password it holds stays in use");
                }
            } else if (!m_warnedNoSecretStore) {
                m_warnedNoSecretStore = true;
                m_log->warn("No secret store is reachable and no credentials key is configured: the password is not stored");
            }
        }
        // Written before anything is dropped: forgetSecrets reads the file again to add a failed
        // removal to FORGET, and a write after that would wipe the entry out.
        writeObject(object);
        // Saving "ann" again keeps her key. Going from "ann" to "bob" changes it, and signing out
        // or falling back to the scrambled form leaves the flag unset; in these cases the previous
        // secret is dropped.
        const bool previousStays = object.value(SECRET_STORE).toBool() && previousKey == key;
        if (!previousKey.isEmpty() && !previousStays)
            return forgetSecret(previousKey, previousDigestKey, next);
        // A digest that no longer goes with the password kept.
        if (previousStays && !previousDigestKey.isEmpty() && !object.value(SECRET_DIGEST).toBool())
            return forgetSecret({}, previousDigestKey, next);
        next();
    };

    // Signing out and an empty password both come here: nothing is put into the store, and
    // `complete` drops what the old file pointed at.
    if (!hasPassword)
        return complete(false, false);
    // The digest is offered to the store only after the password is there, so that it is not kept
    // without the password it belongs to.
    auto withDigest = [this, credentials, installation, complete](bool inSecretStore) mutable {
        if (!inSecretStore)
            return complete(false, false);
        keepDigest(*credentials, installation, [complete](bool kept) mutable { complete(true, kept); });
    };
    // An unchanged sign-in skips the password but still goes through keepDigest, as the digest may
    // have been derived since the last save.
    if (m_inSecretStore == credentials && m_storedKey == key)
        return withDigest(true);
    askWrite(key, credentials->password, guarded([this, credentials, key, withDigest](SecretStore::Status status) mutable {
        const bool ok = status == SecretStore::Status::Ok;
        // After a failed write nothing is assumed about the store's content, so the next save does
        // not take the shortcut above.
        m_inSecretStore = ok ? credentials : std::nullopt;
        m_storedKey = ok ? key : QString();
        // Whatever digest was kept went with the password before.
        m_digestInSecretStore.clear();
        withDigest(ok);
    }));
}

void CredentialsFile::keepDigest(const Credentials& credentials, const QString& installation,
                                 std::function<void(bool kept)> done) {
    // Only a digest this run already has: keeping one never derives it.
    const QString digest = client::keptPasswordDigest(credentials.password);
    // Nothing to write: the answer is whether the store already holds a digest. With no digest in
    // this run but one read from the store it is true and the flag stays; after a new password was
    // written the member is empty, and it is false.
    if (digest.isEmpty() || digest == m_digestInSecretStore)
        return done(!m_digestInSecretStore.isEmpty());
    askWrite(digestKey(installation, credentials.username), digest, guarded([this, digest, done](SecretStore::Status status) {
        const bool ok = status == SecretStore::Status::Ok;
        m_digestInSecretStore = ok ? digest : QString();
        done(ok);
    }));
}

void CredentialsFile::readDigest(const QVariantMap& object, const Credentials& credentials, const Next& next) {
    const QString key = digestKeyOf(object);
    if (key.isEmpty())
        return next();
    askRead(key, guarded([this, credentials, next](const SecretStore::ReadResult& kept) {
        // The digest is remembered only if the client code accepts it for this password. Otherwise
        // the member stays empty, and keepDigest can write a fresh digest later. The sign-in goes
        // on either way.
        if (kept.status == SecretStore::Status::Ok && client::adoptPasswordDigest(credentials.password, kept.secret))
            m_digestInSecretStore = kept.secret;
        else
            m_log->debug("The password's kept digest does not serve; it is derived again when needed");
        next();
    }));
}

bool CredentialsFile::writeObject(const QVariantMap& object) {
    // A user name is personal data, and the older form holds the scrambled password.
    const platform::Result<> written = platform::ObjectFile::write(path(), object, platform::FileAccess::OwnerOnly);
    if (!written)
        m_log->error("The sign-in cannot be stored: {0}", written.error());
    return bool(written);
}

void CredentialsFile::forgetSecret(const QString& key, const QString& digestKey, const Next& next) {
    // The memory goes before the store is even asked. If it stayed, signing in again as the same
    // user would match in doWrite, skip the store and leave the file pointing at a removed secret.
    if (!key.isEmpty() && m_storedKey == key) {
        m_storedKey.clear();
        m_inSecretStore.reset();
        m_digestInSecretStore.clear();
    }
    // The password first, then the digest kept beside it.
    QStringList keys;
    for (const QString& k : {key, digestKey})
        if (!k.isEmpty())
            keys.append(k);
    forgetSecrets(keys, next);
}

void CredentialsFile::forgetSecrets(QStringList keys, const Next& next) {
    if (keys.isEmpty())
        return next();
    // One key per call; the rest travels by value into the callback, which goes on with it after a
    // failure too. When the store refuses the password's key, askRemove answers for the digest's
    // key at once, and both end up in FORGET.
    const QString key = keys.takeFirst();
    askRemove(key, guarded([this, key, keys, next](SecretStore::Status status) {
        if (status != SecretStore::Status::Ok) {
            m_log->warn("The secret store did not drop the password of the previous sign-in; it is dropped at a later start");
            // Owed to the store: the file names the key until a later start removes it.
            QVariantMap object = readObject();
            QStringList owed = object.value(FORGET).toStringList();
            if (!owed.contains(key)) {
                owed.append(key);
                object.insert(FORGET, owed);
                writeObject(object);
            }
        }
        forgetSecrets(keys, next);
    }));
}

// Secrets whose removal a run before could not get from the store.
void CredentialsFile::dropForgottenSecrets(const Next& next) {
    // Quietly: the read that follows tells about a file that cannot be read.
    const QVariantMap object = platform::ObjectFile::read(path()).valueOr({});
    // Read from the file each time round, as the list shrinks with every key dropped.
    QStringList owed = object.value(FORGET).toStringList();
    // The secret the file points at now is never one of them.
    owed.removeAll(keyOf(object));
    owed.removeAll(digestKeyOf(object));
    if (owed.isEmpty() || m_storeRefused) {
        // Reached with a list whose entries were all in use, or that was empty: the member is then
        // of no use and is taken out.
        if (object.contains(FORGET) && owed.isEmpty() && !m_storeRefused) {
            QVariantMap cleaned = object;
            cleaned.remove(FORGET);
            writeObject(cleaned);
        }
        return next();
    }
    // One key is dropped and the file saved before the next is tried, so a run that ends midway
    // does not leave finished removals on the list.
    const QString key = owed.first();
    askRemove(key, guarded([this, key, next](SecretStore::Status status) {
        if (status != SecretStore::Status::Ok)
            return next(); // still owed; the store is not asked again in this run
        QVariantMap now = readObject();
        QStringList left = now.value(FORGET).toStringList();
        left.removeAll(key);
        if (left.isEmpty())
            now.remove(FORGET);
        else
            now.insert(FORGET, left);
        writeObject(now);
        dropForgottenSecrets(next);
    }));
}

// A store that refused or did not answer once is not asked again in this run: a locked keyring
// would otherwise put its unlock prompt up again at every save, however often it is cancelled.
void CredentialsFile::askRead(const QString& key, SecretStore::ReadDone done) {
    // The refusal is answered inside this call, before it returns, so callers must not count on
    // `done` running later.
    if (m_storeRefused)
        return done({SecretStore::Status::Unavailable, {}});
    // The store may outlive this object, so `this` is touched only while m_alive exists. `done` is
    // called regardless; the callers here wrap theirs in guarded().
    m_secrets->read(key, [this, alive = std::weak_ptr<int>(m_alive), done = std::move(done)](const SecretStore::ReadResult& r) {
        // Noted before `done`, so that whatever `done` starts next already sees the refusal.
        // NotFound is a proper answer and does not count as one.
        if (!alive.expired() && r.status == SecretStore::Status::Unavailable)
            noteRefusal();
        done(r);
    });
}

void CredentialsFile::askWrite(const QString& key, const QString& secret, SecretStore::Done done) {
    // Reported like a real refusal, which lets doWrite take its fallbacks without a special case.
    if (m_storeRefused)
        return done(SecretStore::Status::Unavailable);
    m_secrets->write(key, secret, [this, alive = std::weak_ptr<int>(m_alive), done = std::move(done)](SecretStore::Status status) {
        if (!alive.expired() && status == SecretStore::Status::Unavailable)
            noteRefusal();
        done(status);
    });
}

void CredentialsFile::askRemove(const QString& key, SecretStore::Done done) {
    // The Unavailable answer makes forgetSecrets record the key as owed instead of losing it.
    if (m_storeRefused)
        return done(SecretStore::Status::Unavailable);
    m_secrets->remove(key, [this, alive = std::weak_ptr<int>(m_alive), done = std::move(done)](SecretStore::Status status) {
        if (!alive.expired() && status == SecretStore::Status::Unavailable)
            noteRefusal();
        done(status);
    });
}

void CredentialsFile::noteRefusal() {
    if (m_storeRefused)
        return;
    // Nothing sets this back, so it holds for the life of the object.
    m_storeRefused = true;
    m_log->info("The secret store is not asked again until the next start");
}

void CredentialsFile::warnNoSecretStore() {
    // The flag is shared with the warnings in doRead and doWrite: after one of those, the fallback
    // to the scrambled form goes unmentioned.
    if (m_warnedNoSecretStore)
        return;
    m_warnedNoSecretStore = true;
    m_log->warn("No secret store is reachable: the password is kept scrambled in the credentials file");
}

} // namespace app
