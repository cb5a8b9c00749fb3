/*
 * Turns texts into numbers, numbers into texts, and doubles into wrapped fixed-width integers. The
 * JSON decoder chains these steps: a text bound for an integer field is first read as a double and
 * then wrapped, so "abc" becomes NaN and ends as 0. The unsigned conversions do the arithmetic,
 * and the signed ones reinterpret their bits. No state is kept between calls.
 */
#include "client/utils/json/JsonConversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace client::jsonconv {

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the range [p, end), which needs no terminating zero. The grammar is checked by hand first,
// and only a text that passes reaches from_chars.
double numberFromAscii(const char* p, const char* end) {
    while (p < end && isAsciiSpace(*p))
        ++p;
    while (end > p && isAsciiSpace(end[-1]))
        --end;
    if (p == end)
        return 0.0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Tested before any sign is taken, so "-0x10" falls through to the decimal scan and gives NaN,
    // as does a bare "0x". "0x1F" gives 1 * 16 + 15 = 31.
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        double v = 0;
        for (const char* d = p + 2; d < end; ++d) {
            int digit;
            if (isDigit(*d))
                digit = *d - '0';
            else if (*d >= 'a' && *d <= 'f')
                digit = *d - 'a' + 10;
            else if (*d >= 'A' && *d <= 'F')
                digit = *d - 'A' + 10;
            else
                return nan;
            v = v * 16 + digit;
        }
        return v;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (end - p == 8 && std::memcmp(p, "Infinity", 8) == 0)
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    // digits [. digits] or . digits, then an optional exponent
    const char* q = p;
    bool anyDigit = false;
    while (q < end && isDigit(*q)) {
        ++q;
        anyDigit = true;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && isDigit(*q)) {
            ++q;
            anyDigit = true;
        }
    }
    // Rejects a lone sign, a lone point and a bare exponent such as "e5", while "5." and ".5"
    // pass.
    if (!anyDigit)
        return nan;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q == end || !isDigit(*q))
            return nan;
        while (q < end && isDigit(*q))
            ++q;
    }
    // The whole text must be a number: "12px" stops at the p and gives NaN.
    if (q != end)
        return nan;
    double v = 0;
    // from_chars accepts no leading plus, so p already stands behind the sign. It ignores the
    // locale, and the scan above has kept out the "inf" and "nan" spellings that it would accept.
    const auto [ptr, ec] = std::from_chars(p, end, v);
    if (ec == std::errc::result_out_of_range) {
        const char* e = p;
        while (e < end && *e != 'e' && *e != 'E')
            ++e;
        v = (e < end && e[1] == '-') ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc()) {
        return nan;
    }
    return negative ? -v : v;
}

} // namespace

double numberFromText(QByteArrayView utf8) {
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    for (const char* c = p; c < end; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            // Blanks beyond ASCII (no-break space and the like); numbers themselves are ASCII.
            const QByteArray trimmed = QString::fromUtf8(utf8).trimmed().toLatin1();
            // toLatin1 puts '?' for characters it cannot represent, so a '?' or a remaining byte
            // beyond ASCII means the text is no number.
            for (char t : trimmed)
                if (static_cast<unsigned char>(t) >= 0x80 || t == '?')
                    return std::numeric_limits<double>::quiet_NaN();
            return numberFromAscii(trimmed.constData(), trimmed.constData() + trimmed.size());
        }
    }
    return numberFromAscii(p, end);
}

QString textFromNumber(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // Also catches negative zero, which is written without its sign.
    if (value == 0)
        return QStringLiteral("0");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const bool negative = value < 0;
    if (negative)
        value = -value;
    // Shortest round-trip digits in scientific form: d[.ddd]e[+-]x
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back exactly, at most 17, so
    // the buffer is ample.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* e = std::find(buf, res.ptr, 'e');
    QByteArray digits;
    for (const char* c = buf; c < e; ++c)
        if (*c != '.')
            digits += *c;
    int exponent = 0;
    // Skips a plus, which from_chars would refuse; a minus is read as part of the number.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);
    const int k = int(digits.size());
    // The value equals 0.digits times 10 to the power n: 123.45 has the digits 12345, k = 5 and n
    // = 3.
    const int n = exponent + 1;  // position of the decimal point
    QByteArray out;
    if (negative)
        out += '-';
    if (k <= n && n <= 21) {
        out += digits;
        // Pads whole numbers with zeros: 1200 has the digits 12 and n = 4, so two are added.
        out += QByteArray(n - k, '0');
    } else if (0 < n && n <= 21) {
        out += digits.left(n);
        out += '.';
        out += digits.mid(n);
    } else if (-6 < n && n <= 0) {
        out += "0.";
        // 0.00001 has the digit 1 and n = -4, which gives "0." and four zeros before it; 1e-7 has
        // n = -6 and takes the exponent form below.
        out += QByteArray(-n, '0');
        out += digits;
    } else {
        out += digits.left(1);
        if (k > 1) {
            out += '.';
            out += digits.mid(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += QByteArray::number(std::abs(n - 1));
    }
    return QString::fromLatin1(out);
}

quint64 toUint64(double value) {
    if (!std::isfinite(value))
        return 0;
    constexpr double two63 = 9223372036854775808.0;
    constexpr double two64 = 18446744073709551616.0;
    // fmod keeps the sign of its first operand, so t lies strictly between -2^64 and 2^64.
    double t = std::fmod(std::trunc(value), two64);
    if (t < 0) {
        // Goes through the signed type because adding 2^64 in double would round: -1 would become
        // 2^64 itself and end as 0 instead of 18446744073709551615.
        if (t >= -two63)
            return static_cast<quint64>(static_cast<qint64>(t));
        t += two64;
    }
    return t >= two64 ? 0 : static_cast<quint64>(t);
}

qint64 toInt64(double value) { return static_cast<qint64>(toUint64(value)); }

quint32 toUint32(double value) {
    if (!std::isfinite(value))
        return 0;
    // Shortcut for values already in range, where the cast itself cuts the fraction off.
    if (value >= 0 && value < 4294967296.0)
        return static_cast<quint32>(value);
    constexpr double two32 = 4294967296.0;
    double t = std::fmod(std::trunc(value), two32);
    // Exact, as a double holds every integer of this size: -1 becomes 4294967295.
    if (t < 0)
        t += two32;
    return static_cast<quint32>(t);
}

// Values from 2^31 upwards come out negative: 4294967295 gives -1.
qint32 toInt32(double value) { return static_cast<qint32>(toUint32(value)); }

} // namespace client::jsonconv
