/*
 * Turns a link into plain ASCII in one pass over its UTF-8 bytes, copying a byte, copying a whole
 * existing escape, or writing a new one.
 */
#include "client/api/UriEncoding.h"

#include <QByteArray>

namespace client {

namespace {

bool isUnescaped(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
    case ';': case '/': case '?': case ':': case '@': case '&': case '=': case '+': case '$':
    case ',': case '#':
        return true;
    default:
        return false;
    }
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QString encodeURI(const QString& link) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray utf8 = link.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // The bounds test keeps both look-aheads inside the array: in "a%4" the sign is at 1, 3 <
        // 3 fails, and it falls through to become "%25".
        if (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
            out += utf8.mid(i, 3);
            i += 2;
        } else if (isUnescaped(c)) {
            out += c;
        } else {
            // A char may be signed, and a negative value would index outside digits. As unsigned,
            // 0xC3 gives digits[12] and digits[3], so "%C3".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return QString::fromLatin1(out);
}

} // namespace client
