#pragma once

#include <QDateTime>
#include <QString>

namespace client {

// A session token and the local moment at which it is taken as expired.
class AuthToken final {
public:
    AuthToken(QString token, QDateTime expires) : m_token(std::move(token)), m_expires(std::move(expires)) {}

    const QString& token() const { return m_token; }
    const QDateTime& expires() const { return m_expires; }
    bool isValidAt(const QDateTime& moment) const { return moment < m_expires; }

    // Names the expiry alone, so that the token cannot reach a log line through it.
    QString toString() const {
        return QStringLiteral("[AuthToken expires=%1]").arg(m_expires.toString(Qt::ISODate));
    }

private:
    QString m_token;
    QDateTime m_expires;
};

} // namespace client
