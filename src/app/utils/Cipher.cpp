/*
 * Scrambles text by XOR with one process-wide key and writes the result in ASCII. The key is taken
 * from the current edition at first use and can be replaced by setKey, so a text comes back only
 * when the same key is in force in both directions. xor_escape applies xor_ before escape, and
 * xor_unescape goes the opposite way; since XOR is its own inverse, the two undo each other.
 */
#include "app/utils/Cipher.h"

#include "app/globals/Edition.h"

namespace app {

namespace {

QString& storedKey() {
    static QString key = Edition::current().credentialsKey;
    return key;
}

bool keptByEscape(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'@'
           || c == u'*' || c == u'_' || c == u'+' || c == u'-' || c == u'.' || c == u'/';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The number written by count hexadecimal digits at from, or -1.
int hexAt(const QString& text, qsizetype from, int count) {
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(text.at(from + i).unicode());
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

const QString& Cipher::key() { return storedKey(); }

void Cipher::setKey(const QString& key) { storedKey() = key; }

QString Cipher::xor_(const QString& text) {
    const QString& k = key();
    // Returning here also keeps the modulo below from dividing by zero.
    if (k.isEmpty())
        return {};
    QString out(text.size(), Qt::Uninitialized);
    // The key repeats: with a key of two units, text unit 2 meets key unit 0 again. Every unit of
    // the uninitialized string is written.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(char16_t(text.at(i).unicode() ^ k.at(i % k.size()).unicode()));
    return out;
}

QString Cipher::xor_escape(const QString& text) {
    if (!hasKey())
        return {};
    return escape(xor_(text));
}

QString Cipher::xor_unescape(const QString& text) {
    if (!hasKey())
        return {};
    return xor_(unescape(text));
}

QString Cipher::escape(const QString& text) {
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (keptByEscape(c))
            out += ch;
        else if (c < 256)
            out += QStringLiteral("%%1").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u") + QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString Cipher::unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'%') {
            if (i + 1 < text.size() && text.at(i + 1) == u'u') {
                const int value = hexAt(text, i + 2, 4);
                if (value >= 0) {
                    out += QChar(char16_t(value));
                    // With the loop's own increment this passes the six characters of "%uXXXX".
                    i += 5;
                    continue;
                }
            }
            const int value = hexAt(text, i + 1, 2);
            if (value >= 0) {
                out += QChar(char16_t(value));
                i += 2;
                continue;
            }
        }
        // A "%" without valid digits after it is copied as it stands, and the scan goes on with
        // the next character.
        out += ch;
    }
    return out;
}

} // namespace app
