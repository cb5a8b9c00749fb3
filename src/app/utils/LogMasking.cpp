#include "app/utils/LogMasking.h"

#include <QRegularExpression>

namespace app {

QString maskLogSecrets(const QString& line) {
    // Most lines mention none of the keys; they are spared the expression.
    static const QString hints[] = {QStringLiteral("pass"), QStringLiteral("token"),
                                    QStringLiteral("secret"), QStringLiteral("authoriz")};
    bool suspicious = false;
    for (const auto& hint : hints)
        suspicious = suspicious || line.contains(hint, Qt::CaseInsensitive);
    if (!suspicious)
        return line;

    // A key naming a secret, then "=" or ":" (quotes and blanks around it allowed), then the
    // value: a quoted text whole, otherwise up to the next blank, quote or separator, an
    // authorisation scheme word included.
    static const QRegularExpression secret(
        QStringLiteral(R"((\b[\w.-]*(?:password|passwd|token|secret)[\w.-]*|\bauthorization))"
                       R"((["']?\s*[=:]\s*))"
                       R"((?:(["'])(?:(?!\3).)*\3|(?:(?:basic|bearer)\s+)?[^\s&"',;)}\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = line;
    masked.replace(secret, QStringLiteral("\\1\\2\\3***\\3"));
    return masked;
}

} // namespace app
