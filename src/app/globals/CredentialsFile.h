#pragma once

#include "client/api/Credentials.h"
#include "platform/logging/Logger.h"
#include "platform/store/SecretStore.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace app {

// The stored sign-in: the file "quarn/setting.so" of the private storage, one AMF 3 object with
// `username` and `password`. The password itself goes to the platform secret store, under the user
// name; the file then holds a null password and `secretStore` true. Where no secret store can be
// reached the password is kept in the file scrambled by Cipher, readable by the owner only, and
// one warning says so. Files of the older form (a scrambled password) are read and rewritten.
// Nothing here writes a password to a log.
class CredentialsFile {
public:
    static inline const QString QUARN_SETTING = QStringLiteral("quarn/setting.so");
    static inline const QString USERNAME = QStringLiteral("username");
    static inline const QString PASSWORD = QStringLiteral("password");
    static inline const QString SECRET_STORE = QStringLiteral("secretStore");

    // The platform store under the application's name, unless another is given (tests).
    explicit CredentialsFile(std::shared_ptr<platform::SecretStore> secrets = {});

    QString path() const;

    // The stored user: none when there is no file, it cannot be read, or it gives no non-empty
    // user name and password. A file in the older form is rewritten.
    std::optional<client::Credentials> read();
    // Replaces the file: the user, or none. A failure is logged; nothing is thrown.
    void write(const std::optional<client::Credentials>& credentials);

    platform::SecretStore& secrets() { return *m_secrets; }

private:
    QVariantMap readObject() const;
    void writeObject(const QVariantMap& object);
    void forgetSecretOf(const QString& username);
    void warnNoSecretStore();

    std::shared_ptr<platform::SecretStore> m_secrets;
    platform::LoggerPtr m_log;
    // What the secret store holds from this run, so that an unchanged sign-in is not written again.
    std::optional<client::Credentials> m_inSecretStore;
    bool m_secretStoreUnavailable = false;
    bool m_warnedNoSecretStore = false;
};

} // namespace app
