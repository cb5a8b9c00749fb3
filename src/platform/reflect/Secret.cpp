#include "platform/reflect/Secret.h"

#include <QRegularExpression>

namespace platform {

namespace {

constexpr QLatin1StringView kSecretWords[] = {
    QLatin1StringView("password"), QLatin1StringView("token"), QLatin1StringView("secret"),
    QLatin1StringView("credential")};
constexpr QLatin1StringView kAuthorization("authorization");

template <typename Text>
bool matches(Text name) {
    for (QLatin1StringView word : kSecretWords)
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    return name.compare(kAuthorization, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isSecretName(QStringView name) { return matches(name); }

bool isSecretName(QLatin1StringView name) { return matches(name); }

bool isSecretName(QByteArrayView name) {
    // Property and parameter names are ASCII; anything else is compared as Latin-1, which can only
    // match the ASCII words.
    return matches(QLatin1StringView(name.data(), name.size()));
}

QString maskSecretsInText(const QString& text) {
    // A name made of name characters that holds a secret word, then = or : (maybe after a quote),
    // then the value: a quoted text whole, or up to the next separator.
    static const QRegularExpression pattern(
        QStringLiteral("((?:[A-Za-z0-9_.\\-]*(?:password|token|secret|credential)[A-Za-z0-9_.\\-]*"
                       "|authorization)[\"']?\\s*[=:]\\s*)"
                       "(?:([\"'])(?:\\\\.|(?!\\2).)*\\2|(?:bearer\\s+|basic\\s+)?[^&\\s\"',;}]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked;
    qsizetype from = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString quote = m.captured(2);
        masked += QStringView(text).mid(from, m.capturedStart() - from);
        masked += m.captured(1) + quote + SECRET_MASK + quote;
        from = m.capturedEnd();
    }
    masked += QStringView(text).mid(from);
    return masked;
}

QString shortened(const QString& value, qsizetype maxChars) {
    if (value.size() <= maxChars)
        return value;
    qsizetype cut = maxChars;
    if (cut > 0 && value.at(cut - 1).isHighSurrogate())
        --cut;  // never half a character
    return value.left(cut) + QStringLiteral("... (%1 characters)").arg(value.size());
}

} // namespace platform
