#include "app/globals/CredentialsFile.h"

#include "app/utils/Cipher.h"
#include "platform/logging/Log.h"
#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"

#include <QCoreApplication>
#include <QDir>

namespace app {

namespace {

QString serviceName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("flashcards") : name;
}

QString textMember(const QVariantMap& object, const QString& key) {
    const QVariant v = object.value(key);
    return v.metaType() == QMetaType::fromType<QString>() ? v.toString() : QString();
}

QVariant textOrNull(const QString& text) {
    return text.isNull() ? QVariant::fromValue(nullptr) : QVariant(text);
}

} // namespace

CredentialsFile::CredentialsFile(std::shared_ptr<platform::SecretStore> secrets)
    : m_secrets(secrets ? std::move(secrets) : platform::SecretStore::keychain(serviceName())),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.QuarnContext"))) {}

QString CredentialsFile::path() const { return platform::storagePath(QUARN_SETTING); }

QVariantMap CredentialsFile::readObject() const {
    const QString file = path();
    m_log->debug("file: {0}", QDir::toNativeSeparators(file));
    const platform::Result<QVariantMap> read = platform::ObjectFile::read(file);
    if (!read) {
        m_log->error("The stored sign-in cannot be read: {0}", read.error());
        return {};
    }
    return read.value();
}

std::optional<client::Credentials> CredentialsFile::read() {
    const QVariantMap object = readObject();
    const QString username = textMember(object, USERNAME);
    const QString scrambled = textMember(object, PASSWORD);
    QString password;
    bool olderForm = false;
    if (!scrambled.isEmpty()) {
        if (!Cipher::hasKey()) {
            m_log->warn("The stored password cannot be read: no credentials key is configured");
            return std::nullopt;
        }
        password = Cipher::xor_unescape(scrambled);
        olderForm = true;
    } else if (object.value(SECRET_STORE).toBool() && !username.isEmpty()) {
        const platform::SecretStore::ReadResult secret = m_secrets->read(username);
        if (secret.status == platform::SecretStore::Status::Ok) {
            password = secret.secret;
            m_inSecretStore = client::Credentials(username, password);
        } else {
            m_log->warn("The stored password was not found in the secret store; signing in is needed");
        }
    }
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    client::Credentials credentials(username, password);
    if (olderForm)
        write(credentials); // into the secret store where there is one
    return credentials;
}

void CredentialsFile::write(const std::optional<client::Credentials>& credentials) {
    // The user whose password the store may still hold from an earlier write.
    const QVariantMap before = readObject();
    const QString previous = before.value(SECRET_STORE).toBool() ? textMember(before, USERNAME) : QString();

    QVariantMap object;
    object.insert(USERNAME, credentials ? textOrNull(credentials->username) : QVariant::fromValue(nullptr));
    object.insert(PASSWORD, QVariant::fromValue(nullptr));

    bool inSecretStore = false;
    if (credentials && !credentials->password.isEmpty()) {
        inSecretStore = m_inSecretStore == credentials;
        if (!inSecretStore && !m_secretStoreUnavailable) {
            inSecretStore = m_secrets->write(credentials->username, credentials->password)
                            == platform::SecretStore::Status::Ok;
            // Not asked again in this run: a store that failed once would only delay every save.
            m_secretStoreUnavailable = !inSecretStore;
            m_inSecretStore = inSecretStore ? credentials : std::nullopt;
        }
        if (inSecretStore) {
            object.insert(SECRET_STORE, true);
        } else if (Cipher::hasKey()) {
            warnNoSecretStore();
            object.insert(PASSWORD, Cipher::xor_escape(credentials->password));
        } else if (!m_warnedNoSecretStore) {
            m_warnedNoSecretStore = true;
            m_log->warn("No secret store is reachable and no credentials key is configured: the password is not stored");
        }
    }
    const bool previousStays = inSecretStore && credentials->username == previous;
    if (!previous.isEmpty() && !previousStays)
        forgetSecretOf(previous);
    writeObject(object);
}

void CredentialsFile::writeObject(const QVariantMap& object) {
    // A user name is personal data, and the older form holds the scrambled password.
    const platform::Result<> written = platform::ObjectFile::write(path(), object, platform::FileAccess::OwnerOnly);
    if (!written)
        m_log->error("The sign-in cannot be stored: {0}", written.error());
}

void CredentialsFile::forgetSecretOf(const QString& username) {
    if (m_secrets->remove(username) != platform::SecretStore::Status::Ok)
        m_log->warn("The secret store did not drop the password of the previous sign-in");
    if (m_inSecretStore && m_inSecretStore->username == username)
        m_inSecretStore.reset();
}

void CredentialsFile::warnNoSecretStore() {
    if (m_warnedNoSecretStore)
        return;
    m_warnedNoSecretStore = true;
    m_log->warn("No secret store is reachable: the password is kept scrambled in the credentials file");
}

} // namespace app
