#pragma once

#include <QString>

namespace client {

// A user name and password. The anonymous user, who is not signed in, is the pair whose user name
// and password are both the text "null".
class Credentials final {
public:
    static inline const QString ANONYMOUS = QStringLiteral("null");

    Credentials() : username(ANONYMOUS), password(ANONYMOUS) {}
    Credentials(QString username, QString password)
        : username(std::move(username)), password(std::move(password)) {}

    static Credentials anonymous() { return Credentials(); }
    bool isAnonymous() const { return username == ANONYMOUS && password == ANONYMOUS; }

    // Names the user only: the password never appears in a text form.
    QString toString() const { return QStringLiteral("[Credentials username=%1]").arg(username); }

    // The name that keys the user's stored data (caches, request queue, settings, answers): the
    // user name without the blanks around it, the same everywhere.
    static QString storageName(const QString& username) { return username.trimmed(); }
    QString storageName() const { return storageName(username); }

    // Exact text comparison of both members.
    bool operator==(const Credentials&) const = default;

    QString username;
    QString password;
};

} // namespace client
