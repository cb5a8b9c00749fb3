#pragma once

#include <QString>

namespace client {

// A user name and password. The pair of the texts "null" and "null" is the anonymous user.
class Credentials final {
public:
    static inline const QString ANONYMOUS_TEXT = QStringLiteral("null");

    Credentials() = default;
    Credentials(QString username, QString password)
        : username(std::move(username)), password(std::move(password)) {}

    QString username = ANONYMOUS_TEXT;
    QString password = ANONYMOUS_TEXT;

    bool isAnonymous() const { return username == ANONYMOUS_TEXT && password == ANONYMOUS_TEXT; }

    // Names the user only: the password never appears in a text form.
    QString toString() const { return QStringLiteral("[Credentials username=%1]").arg(username); }

    bool operator==(const Credentials&) const = default;
};

} // namespace client
