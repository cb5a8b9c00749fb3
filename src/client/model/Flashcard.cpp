#include "client/model/Flashcard.h"

#include <QXmlStreamReader>

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace client {

namespace {

enum class Content { CharactersOnly, OneSimpleElement, OneNestedElement, Unreadable };

// Classifies the value wrapped in an element of its own, collecting the character data.
Content readContent(const QString& value, QString& chars) {
    QXmlStreamReader reader(QStringLiteral("<r>") + value + QStringLiteral("</r>"));
    int depth = 0;
    int topElements = 0;
    bool nested = false;
    bool topText = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2)
                ++topElements;
            else if (depth > 2)
                nested = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && !reader.isWhitespace())
                topText = true;
            chars += reader.text();
            break;
        case QXmlStreamReader::EntityReference: // an entity that could not be resolved
        case QXmlStreamReader::DTD:
            return Content::Unreadable;
        default: // comments and processing instructions are skipped
            break;
        }
    }
    if (reader.hasError())
        return Content::Unreadable;
    if (topElements == 0)
        return Content::CharactersOnly;
    if (topElements > 1 || topText)
        return Content::Unreadable;
    return nested ? Content::OneNestedElement : Content::OneSimpleElement;
}

// Whether a character is a control character, a surrogate or beyond, or one of < & >.
bool hasOddCharacter(const char16_t* chars, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        // Unsigned comparisons as signed ones of the values shifted by 0x8000.
        const __m128i shift = _mm_set1_epi16(short(0x8000));
        const __m128i below = _mm_set1_epi16(short(0x20 ^ 0x8000));
        const __m128i above = _mm_set1_epi16(short(0xD7FF ^ 0x8000));
        const __m128i amp = _mm_set1_epi16('&');
        const __m128i angle = _mm_set1_epi16('>');  // '<' | 2 and '>' | 2
        const __m128i two = _mm_set1_epi16(2);
        const auto odd = [&](qsizetype at) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
            const __m128i s = _mm_xor_si128(u, shift);
            const __m128i bad = _mm_or_si128(
                _mm_or_si128(_mm_cmplt_epi16(s, below), _mm_cmpgt_epi16(s, above)),
                _mm_or_si128(_mm_cmpeq_epi16(u, amp), _mm_cmpeq_epi16(_mm_or_si128(u, two), angle)));
            return _mm_movemask_epi8(bad) != 0;
        };
        for (; i + 8 <= n; i += 8)
            if (odd(i))
                return true;
        return i < n && odd(n - 8);  // the last ones, overlapping
    }
#endif
    unsigned odd = 0;
    for (; i < n; ++i) {
        const char16_t u = chars[i];
        odd |= unsigned(u < 0x20) | unsigned(u >= 0xD800) | unsigned(u == '<') | unsigned(u == '&') | unsigned(u == '>');
    }
    return odd != 0;
}

// Whether the XML reader would give the value back unchanged as character data: no markup, no
// references, no line-end normalisation and no character that XML refuses. Most texts of a reply
// are such, and the reader costs microseconds per text.
bool isPlainCharacterData(const QString& value) {
    // Most texts hold no markup and no control or surrogate character: one pass without branches
    // tells those.
    if (!hasOddCharacter(reinterpret_cast<const char16_t*>(value.constData()), value.size()))
        return true;
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0xD800 && u != '<' && u != '&' && u != '>')
            continue;
        if (u == '\t' || u == '\n' || (u >= 0xE000 && u < 0xFFFE))
            continue;
        return false;
    }
    return true;
}

// Character data whose only references are the five named entities, decoded as the XML reader
// decodes it; false for anything else (markup, other references, characters the reader would
// change or refuse), which the reader then takes.
bool decodeNamedEntities(const QString& value, QString& out) {
    static constexpr std::pair<QLatin1StringView, char16_t> kEntities[] = {
        {QLatin1StringView("amp;"), u'&'}, {QLatin1StringView("lt;"), u'<'}, {QLatin1StringView("gt;"), u'>'},
        {QLatin1StringView("quot;"), u'"'}, {QLatin1StringView("apos;"), u'\''}};
    out.reserve(value.size());
    const QStringView text(value);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '&') {
            bool known = false;
            for (const auto& [name, c] : kEntities) {
                if (text.sliced(i + 1).startsWith(name)) {
                    out += QChar(c);
                    i += name.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
            continue;
        }
        if ((u >= 0x20 && u < 0xD800 && u != '<' && u != '>') || u == '\t' || u == '\n' || (u >= 0xE000 && u < 0xFFFE)) {
            out += QChar(u);
            continue;
        }
        return false;
    }
    return true;
}

// Printable ASCII at both ends: nothing to trim.
bool endsPrintableAscii(const QString& value) {
    const char16_t first = value.front().unicode();
    const char16_t last = value.back().unicode();
    return first > 0x20 && first < 0x7F && last > 0x20 && last < 0x7F;
}

// Whether decodeXmlText gives the value back as it is, without making a copy to tell.
bool decodesToItself(const QString& value) {
    return !value.isEmpty() && isPlainCharacterData(value) && endsPrintableAscii(value);
}

} // namespace

QString decodeXmlText(const QString& value) {
    if (value.isNull())
        return QStringLiteral("");
    if (!value.isEmpty() && isPlainCharacterData(value)) {
        if (endsPrintableAscii(value))
            return value;
        return value.trimmed();
    }
    if (QString decoded; !value.isEmpty() && decodeNamedEntities(value, decoded))
        return decoded.trimmed();
    QString chars;
    switch (readContent(value, chars)) {
    case Content::CharactersOnly:
    case Content::OneSimpleElement:
        return chars.trimmed();
    case Content::OneNestedElement:
        return value.trimmed();
    case Content::Unreadable:
        break;
    }
    return value;
}

void Question::setText(const QString& value) { m_text = decodeXmlText(value); }

void Question::setExamples(const QStringList& values) {
    // Most examples come back from decoding as they are: the list is then shared as it came.
    qsizetype same = 0;
    QString decoded;
    for (; same < values.size(); ++same) {
        const QString& v = values[same];
        if (v.isNull() || decodesToItself(v))
            continue;
        decoded = decodeXmlText(v);
        if (decoded.constData() != v.constData() || decoded.size() != v.size())
            break;
    }
    if (same == values.size()) {
        m_examples = values;
        return;
    }
    QStringList examples;
    examples.reserve(values.size());
    examples.append(values.first(same));
    examples << decoded;
    for (qsizetype i = same + 1; i < values.size(); ++i)
        examples << (values[i].isNull() ? values[i] : decodeXmlText(values[i]));
    m_examples = std::move(examples);
}

} // namespace client
