/*
 * Reads a small CSS-like language and answers style lookups from it. The registry parses text into
 * one property map per selector, and resolve() lays the matching maps over each other into a
 * Styles value. Properties stay strings until they are read; the typed getters convert them at
 * that moment and use the fallback, or an empty list, when a value is missing or unreadable.
 * Lengths are written for density 240 and converted on reading by scaled() and font().
 */
#include "platform/ui/Style.h"

#include "platform/ui/DeviceProfile.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace platform::ui {

namespace {

// Strips one matching pair of quotes. The size check keeps a lone quote character from counting as
// both ends.
QString unquote(QString value) {
    value = value.trimmed();
    if (value.size() >= 2
        && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))))
        return value.mid(1, value.size() - 2);
    return value;
}

// Empty items vanish: "a, ,b" gives "a" and "b".
QStringList splitList(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

// Accepts "*", a kind such as "Button" or a style name such as ".primary". Combined selectors and
// pseudo-states do not match.
bool validSelector(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^(\\*|\\.?[A-Za-z_][A-Za-z0-9_-]*)$"));
    return re.match(s).hasMatch();
}

} // namespace

// The fallback stands in for a missing property; one that is present but empty is returned empty.
QString Styles::text(const QString& name, const QString& fallback) const {
    const auto it = m_properties.constFind(name);
    return it == m_properties.constEnd() ? fallback : *it;
}

double Styles::number(const QString& name, double fallback) const {
    const auto it = m_properties.constFind(name);
    if (it == m_properties.constEnd())
        return fallback;
    bool ok = false;
    double v = it->trimmed().toDouble(&ok);
    if (!ok) {
        // "#0000FF" gives 255 this way, and so does "#800000FF", because the mask drops the alpha.
        const QColor c = parseColor(*it, &ok);   // colours read as numbers give their RGB value
        if (ok)
            v = double(c.rgb() & 0xFFFFFF);
    }
    return ok ? v : fallback;
}

// A value of 12 at density 320 gives 12 * 320 / 240 = 16. The fallback is scaled too, so pass it
// in units for density 240. A density of 0 or less means the application's.
double Styles::scaled(const QString& name, double fallback, int density) const {
    const int d = density > 0 ? density : Density::application();
    return number(name, fallback) * d / 240.0;
}

QColor Styles::parseColor(const QString& text, bool* ok) {
    QString t = text.trimmed();
    QColor c;
    // "0x80FF0000" becomes "#80FF0000", so both spellings share the length checks below; with
    // eight digits the alpha comes first.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = QLatin1Char('#') + t.mid(2);
    if (t.startsWith(QLatin1Char('#')) && t.size() == 9) {
        c = QColor::fromString(t);   // #AARRGGBB
    } else if (t.startsWith(QLatin1Char('#')) && (t.size() == 4 || t.size() == 7)) {
        // Accepts #RGB and #RRGGBB. Other lengths match no branch and leave the colour invalid, as
        // does a bare number such as "255".
        c = QColor::fromString(t);
    } else if (!t.isEmpty() && t.at(0).isLetter()) {
        c = QColor::fromString(t);   // named colours: white, black, ...
    }
    if (ok)
        *ok = c.isValid();
    return c;
}

QColor Styles::color(const QString& name, const QColor& fallback) const {
    const auto it = m_properties.constFind(name);
    if (it == m_properties.constEnd())
        return fallback;
    bool ok = false;
    const QColor c = parseColor(*it, &ok);
    return ok ? c : fallback;
}

// One unreadable item empties the whole list: "1, x, 3" gives no numbers rather than two with
// shifted positions. colors() does the same.
QList<double> Styles::numbers(const QString& name) const {
    QList<double> out;
    for (const QString& item : splitList(text(name))) {
        bool ok = false;
        const double v = item.toDouble(&ok);
        if (!ok)
            return {};
        out << v;
    }
    return out;
}

QList<QColor> Styles::colors(const QString& name) const {
    QList<QColor> out;
    for (const QString& item : splitList(text(name))) {
        bool ok = false;
        const QColor c = parseColor(item, &ok);
        if (!ok)
            return {};
        out << c;
    }
    return out;
}

bool Styles::flag(const QString& name, bool fallback) const {
    const QString v = text(name).trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
        return false;
    return fallback;
}

QFont Styles::font(int density) const {
    const int d = density > 0 ? density : Density::application();
    QFont f(text(QStringLiteral("fontFamily"), QStringLiteral("DejaVu Sans")));
    // Rounded to whole pixels: 20 at density 320 is 26.67 and becomes 27. At least 1, since a
    // font's pixel size must be above zero.
    f.setPixelSize(qMax(1, int(std::lround(number(QStringLiteral("fontSize"), 20) * d / 240.0))));
    const QString weight = text(QStringLiteral("fontWeight")).trimmed().toLower();
    if (weight == QLatin1String("bold"))
        f.setWeight(QFont::Bold);
    else if (bool ok = false; weight.toInt(&ok), ok)
        f.setWeight(QFont::Weight(qBound(100, weight.toInt(), 900)));
    if (text(QStringLiteral("fontStyle")).trimmed().toLower() == QLatin1String("italic"))
        f.setItalic(true);
    return f;
}

// Properties in over win; those it does not mention stay.
void Styles::merge(const StyleProperties& over) {
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        m_properties.insert(it.key(), it.value());
}

StyleRegistry& StyleRegistry::instance() {
    // The built-in style sheet is loaded on first use, so rules added later override it selector
    // by selector and property by property.
    static StyleRegistry registry = [] {
        StyleRegistry r;
        r.loadFile(QStringLiteral(":/platform/ui/styles/kit.css"));
        return r;
    }();
    return registry;
}

// Adds to the rules already present and returns one message per problem. A bad selector costs its
// whole rule and a bad property just itself; parsing goes on after both. Text without an opening
// brace, or a rule without a closing one, ends it, and the rules read before that are kept.
QStringList StyleRegistry::loadText(const QString& input, const QString& origin) {
    QStringList errors;
    // Comments go, line breaks stay, so that messages can name lines.
    QString text = input;
    for (qsizetype start = text.indexOf(QLatin1String("/*")); start >= 0;
         start = text.indexOf(QLatin1String("/*"), start)) {
        qsizetype end = text.indexOf(QLatin1String("*/"), start + 2);
        // An unclosed comment runs to the end of the text: end + 2 is then exactly its size.
        if (end < 0)
            end = text.size() - 2;
        for (qsizetype i = start; i < end + 2 && i < text.size(); ++i)
            if (text[i] != QLatin1Char('\n'))
                text[i] = QLatin1Char(' ');
        start = end + 2;
    }
    const auto lineOf = [&](qsizetype pos) { return int(text.left(pos).count(QLatin1Char('\n'))) + 1; };
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
        if (open < 0) {
            if (!text.mid(pos).trimmed().isEmpty())
                errors << QStringLiteral("%1:%2: text outside a rule").arg(origin).arg(lineOf(pos));
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('}'), open);
        if (close < 0) {
            errors << QStringLiteral("%1:%2: rule without \"}\"").arg(origin).arg(lineOf(open));
            break;
        }
        const QStringList selectors = splitList(text.mid(pos, open - pos).simplified());
        bool selectorsOk = !selectors.isEmpty();
        for (const QString& s : selectors)
            selectorsOk = selectorsOk && validSelector(s);
        if (!selectorsOk) {
            errors << QStringLiteral("%1:%2: bad selector \"%3\"")
                          .arg(origin)
                          .arg(lineOf(open))
                          .arg(text.mid(pos, open - pos).simplified());
            pos = close + 1;
            continue;
        }
        StyleProperties props;
        const QString body = text.mid(open + 1, close - open - 1);
        qsizetype declStart = 0;
        bool inQuote = false;
        QChar quote;
        // Runs one step past the last character, so that a final property without ";" is still
        // taken. For "a: 1; b: 2" the cuts fall at 4 and at 10, the end.
        for (qsizetype i = 0; i <= body.size(); ++i) {
            const bool atEnd = i == body.size();
            // Within quotes a ";" belongs to the value and does not end the property.
            if (!atEnd && inQuote) {
                if (body[i] == quote)
                    inQuote = false;
                continue;
            }
            if (!atEnd && (body[i] == QLatin1Char('"') || body[i] == QLatin1Char('\''))) {
                inQuote = true;
                quote = body[i];
                continue;
            }
            if (!atEnd && body[i] != QLatin1Char(';'))
                continue;
            const QString decl = body.mid(declStart, i - declStart);
            const qsizetype declPos = open + 1 + declStart;
            declStart = i + 1;
            if (decl.trimmed().isEmpty())
                continue;
            // The first colon separates name and value, so a value may contain colons itself.
            const qsizetype colon = decl.indexOf(QLatin1Char(':'));
            const QString name = colon < 0 ? QString() : decl.left(colon).trimmed();
            static const QRegularExpression nameRe(QStringLiteral("^[A-Za-z_][A-Za-z0-9_-]*$"));
            if (colon < 0 || !nameRe.match(name).hasMatch()) {
                // Skips leading blanks and line breaks, so that the message names the line where
                // the property starts and not the one where the previous property ended.
                qsizetype lead = 0;
                while (lead < decl.size() && decl[lead].isSpace())
                    ++lead;
                errors << QStringLiteral("%1:%2: bad property \"%3\"")
                              .arg(origin)
                              .arg(lineOf(declPos + lead))
                              .arg(decl.simplified());
                continue;
            }
            props.insert(name, unquote(decl.mid(colon + 1)));
        }
        for (const QString& s : selectors) {
            // Rules for the same selector add up: a later one replaces the properties it names and
            // leaves the others.
            StyleProperties& rule = m_rules[s];
            for (auto it = props.constBegin(); it != props.constEnd(); ++it)
                rule.insert(it.key(), it.value());
        }
        pos = close + 1;
    }
    // Raised even when there were errors, because the good rules have taken effect.
    ++m_generation;
    return errors;
}

QStringList StyleRegistry::loadFile(const QString& path) {
    QFile file(path);
    // An unreadable file leaves both rules and generation unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("%1: cannot be read").arg(path)};
    return loadText(QString::fromUtf8(file.readAll()), path);
}

void StyleRegistry::clear() {
    m_rules.clear();
    ++m_generation;
}

// Later layers win: "*", then the kinds in the given order, then the style names, then the local
// properties. With fontSize 20 in "*", 24 in "Button" and 30 in ".big", a Button styled "big" gets
// 30, and a local 12 beats them all. List general kinds before special ones. A selector without a
// rule adds nothing.
Styles StyleRegistry::resolve(const QStringList& kinds, const QStringList& styleNames,
                              const StyleProperties& local) const {
    Styles out;
    const auto add = [&](const QString& selector) {
        const auto it = m_rules.constFind(selector);
        if (it != m_rules.constEnd())
            out.merge(*it);
    };
    add(QStringLiteral("*"));
    for (const QString& kind : kinds)
        add(kind);
    for (const QString& name : styleNames)
        add(QLatin1Char('.') + name);
    out.merge(local);
    return out;
}

} // namespace platform::ui
