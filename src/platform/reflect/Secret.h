#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// The one rule for what counts as a secret wherever values are written out (log lines, command
// dumps, fault dumps, cache identities): a name that holds, in any case, "password", "token",
// "secret" or "credential", or that is "Authorization".
bool isSecretName(QStringView name);
bool isSecretName(QByteArrayView name);
bool isSecretName(QLatin1StringView name);

// What stands for a secret value in text.
inline const QString SECRET_MASK = QStringLiteral("*****");

// The text with the value of every secret parameter masked: name=value, name: value and
// "name":"value" forms, as query strings, headers and JSON write them.
QString maskSecretsInText(const QString& text);

// value, or its first maxChars characters and a note of how long it was.
QString shortened(const QString& value, qsizetype maxChars);

} // namespace platform
