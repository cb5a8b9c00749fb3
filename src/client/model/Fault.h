#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace client {

// The service's error body.
struct Fault {
    Q_GADGET
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(quint32 error_code MEMBER error_code)
    Q_PROPERTY(QString error_text MEMBER error_text)
public:
    // Code words that parts of the client act on.
    static inline const QString OBSOLETE = QStringLiteral("obsolete");
    static inline const QString INVALID_PASSWORD = QStringLiteral("invalid_password");
    static inline const QString INVALID_USER = QStringLiteral("invalid_user");
    static inline const QString VALIDATION_ERROR = QStringLiteral("validation_error");

    QString error;
    quint32 error_code = 0;
    QString error_text; // the message for the user

    bool operator==(const Fault&) const = default;
};

// The body of an error whose error is "validation_error": per rejected request parameter, the
// message to show beside its input.
struct ValidationFault final : Fault {
    Q_GADGET
    Q_PROPERTY(QVariantMap error_data MEMBER error_data)
public:
    QVariantMap error_data;

    bool operator==(const ValidationFault&) const = default;
};

} // namespace client
