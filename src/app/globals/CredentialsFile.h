#pragma once

#include "client/api/Credentials.h"
#include "platform/logging/Logger.h"
#include "platform/store/SecretStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace app {

// The stored sign-in: the file "quarn/setting.so" of the private storage, one AMF 3 object with
// `username` and `password`. The password itself goes to the platform secret store, under this
// installation's identifier and the user name; the file then holds a null password, `secretStore`
// true and the identifier (`installation`). Where no secret store can be reached the password is
// kept in the file scrambled by Cipher, readable by the owner only, and one warning says so.
// Files of the older form (a scrambled password) and entries stored under the bare user name are
// read and moved. Nothing here writes a password to a log.
//
// Beside the password, and only where it is kept, goes the digest that stands for it in cache
// keys once this run has derived it (client::keptPasswordDigest): a start with a stored user then
// takes it back instead of deriving it again.
//
// The secret store answers later, so reads and writes complete from the event loop, one after the
// other in the order they were asked; nothing waits for the store.
//
// A store that cannot be asked now (locked, not answering) is not a store without the password:
// the stored sign-in is then held back, and a save of "nobody signed in" leaves the file and the
// secret as they are, so that the next start finds them again.
class CredentialsFile {
public:
    static inline const QString QUARN_SETTING = QStringLiteral("quarn/setting.so");
    static inline const QString USERNAME = QStringLiteral("username");
    static inline const QString PASSWORD = QStringLiteral("password");
    static inline const QString SECRET_STORE = QStringLiteral("secretStore");
    static inline const QString INSTALLATION = QStringLiteral("installation");
    // The password's cache-key digest, kept where the password is: scrambled like it in the older
    // form, or flagged as a second entry of the secret store.
    static inline const QString DIGEST = QStringLiteral("digest");
    static inline const QString SECRET_DIGEST = QStringLiteral("secretDigest");
    // Keys of secrets that the store could not drop when they were replaced or signed out; a later
    // start drops them.
    static inline const QString FORGET = QStringLiteral("forgetSecrets");

    using ReadDone = std::function<void(const std::optional<client::Credentials>&)>;

    // The platform store under the application's name, unless another is given (tests).
    explicit CredentialsFile(std::shared_ptr<platform::SecretStore> secrets = {});
    ~CredentialsFile();

    QString path() const;

    // The stored user, handed to `done` from the event loop: none when there is no file, it cannot
    // be read, or it gives no non-empty user name and password. A file in the older form is
    // rewritten.
    void read(ReadDone done);
    // Replaces the file: the user, or none. A failure is logged; nothing is thrown.
    void write(const std::optional<client::Credentials>& credentials);

    // Whether a read or a write has not completed yet.
    bool pending() const { return m_busy || !m_operations.empty(); }
    // Runs `done` from the event loop once everything asked so far has completed.
    void whenIdle(std::function<void()> done);
    // Whether the last read could not reach the stored sign-in for now and keeps it.
    bool heldBack() const { return m_heldBack; }
    // Whether the secret store refused or did not answer in this run; it is then not asked again
    // until the next start, and the fallback of a store that cannot be reached holds.
    bool storeRefused() const { return m_storeRefused; }

    platform::SecretStore& secrets() { return *m_secrets; }

    // The secret store's key of a user of an installation.
    static QString secretKey(const QString& installation, const QString& username);
    // The key of the password's digest: never a password's key, whatever the user name.
    static QString digestKey(const QString& installation, const QString& username);

private:
    using Next = std::function<void()>;
    using Operation = std::function<void(Next)>;

    void enqueue(Operation operation);
    void runNext();
    void doRead(const ReadDone& done, const Next& next);
    void doWrite(const std::optional<client::Credentials>& credentials, const Next& next);
    void moveLegacySecret(const client::Credentials& credentials, const QVariantMap& object, const Next& next);
    QString installationOf(const QVariantMap& object);
    QVariantMap readObject(bool* unreadableNow = nullptr) const;
    bool writeObject(const QVariantMap& object);
    // Drops the password's secret and the digest kept beside it (either may be empty).
    void forgetSecret(const QString& key, const QString& digestKey, const Next& next);
    void forgetSecrets(QStringList keys, const Next& next);
    void dropForgottenSecrets(const Next& next);
    void readDigest(const QVariantMap& object, const client::Credentials& credentials, const Next& next);
    void keepDigest(const client::Credentials& credentials, const QString& installation,
                    std::function<void(bool kept)> done);
    void warnNoSecretStore();
    void askRead(const QString& key, platform::SecretStore::ReadDone done);
    void askWrite(const QString& key, const QString& secret, platform::SecretStore::Done done);
    void askRemove(const QString& key, platform::SecretStore::Done done);
    void noteRefusal();
    // A callback of the store that runs only while this file is alive.
    template <typename F>
    auto guarded(F f) {
        return [alive = std::weak_ptr<int>(m_alive), f = std::move(f)](auto&&... args) mutable {
            if (!alive.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

    std::shared_ptr<platform::SecretStore> m_secrets;
    platform::LoggerPtr m_log;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    // The turns of the queue run on it: none runs once the file is gone.
    QObject m_context;
    std::deque<Operation> m_operations;
    bool m_busy = false;
    // This installation's identifier, once known.
    QString m_installation;
    // The key and credentials the secret store holds from this run, so that an unchanged sign-in
    // is not written again.
    QString m_storedKey;
    std::optional<client::Credentials> m_inSecretStore;
    // The kept digest the secret store holds beside that password, when it holds one.
    QString m_digestInSecretStore;
    bool m_heldBack = false;
    bool m_warnedNoSecretStore = false;
    bool m_storeRefused = false;
};

} // namespace app
