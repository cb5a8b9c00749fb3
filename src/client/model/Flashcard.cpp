#include "client/model/Flashcard.h"

#include <QXmlStreamReader>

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

// Whether the XML reader would give the value back unchanged as character data: no markup, no
// references, no line-end normalisation and no character that XML refuses. Most texts of a reply
// are such, and the reader costs microseconds per text.
bool isPlainCharacterData(const QString& value) {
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

} // namespace

QString decodeXmlText(const QString& value) {
    if (value.isNull())
        return QStringLiteral("");
    if (!value.isEmpty() && isPlainCharacterData(value))
        return value.trimmed();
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
    m_examples.clear();
    m_examples.reserve(values.size());
    for (const QString& v : values)
        m_examples << (v.isNull() ? v : decodeXmlText(v));
}

} // namespace client
