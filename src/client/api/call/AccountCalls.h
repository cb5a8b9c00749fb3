#pragma once

#include "client/api/JsonCommand.h"

// The calls of the account: sign-in check, sign-out, password recovery and registration.

namespace client {

// Proves the credentials that the API implementation holds: it forgets its token and sends an
// authenticated request, which first obtains a new token with those credentials. username and
// password are not sent; they tell one sign-in from another in the response cache, so that offline
// only a user name and password that signed in on this device before succeed.
class LogIn final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString password READ password WRITE setPassword)
public:
    Q_INVOKABLE LogIn() : LogIn(QString()) {}
    explicit LogIn(QString username, QString password = {});

    QString username() const { return m_username; }
    void setUsername(const QString& username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_username;
    QString m_password;
};

// Ends the session on the service; sent only while a token is held.
class LogOut final : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE LogOut();

protected:
    void doCall(MiraboApi& api) override;
};

class RecoverPassword final : public JsonCommand {
    Q_OBJECT
public:
    Q_INVOKABLE RecoverPassword() : RecoverPassword(QString()) {}
    explicit RecoverPassword(QString username);

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_username;
};

// Registers a new account; verifyPassword is never sent.
class AddUser final : public JsonCommand {
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername)
    Q_PROPERTY(QString email READ email WRITE setEmail)
    Q_PROPERTY(QString password READ password WRITE setPassword)
    Q_PROPERTY(QString verifyPassword READ verifyPassword WRITE setVerifyPassword)
    Q_PROPERTY(bool newsletter READ newsletter WRITE setNewsletter)
    Q_PROPERTY(bool acceptTerms READ acceptTerms WRITE setAcceptTerms)
    Q_PROPERTY(QString version READ version WRITE setVersion)
public:
    Q_INVOKABLE AddUser() : AddUser(QString()) {}
    explicit AddUser(QString username, QString email = {}, QString password = {}, QString verifyPassword = {},
                     bool newsletter = false, bool acceptTerms = false, QString version = {});

    QString username() const { return m_username; }
    void setUsername(const QString& username) { m_username = username; }
    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    QString verifyPassword() const { return m_verifyPassword; }
    void setVerifyPassword(const QString& verifyPassword) { m_verifyPassword = verifyPassword; }
    bool newsletter() const { return m_newsletter; }
    void setNewsletter(bool newsletter) { m_newsletter = newsletter; }
    bool acceptTerms() const { return m_acceptTerms; }
    void setAcceptTerms(bool acceptTerms) { m_acceptTerms = acceptTerms; }
    QString version() const { return m_version; }
    void setVersion(const QString& version) { m_version = version; }

protected:
    void doCall(MiraboApi& api) override;

private:
    QString m_username;
    QString m_email;
    QString m_password;
    QString m_verifyPassword;
    bool m_newsletter;
    bool m_acceptTerms;
    QString m_version;
};

} // namespace client
