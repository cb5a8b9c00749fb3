/*
 * Turns HTML from outside into a small tag subset and shows it in a widget that reacts to clicked
 * links. The sanitiser walks the input tag by tag, escapes the text between tags and writes the
 * tags it keeps anew. The widget stores that result and lays it out again from there whenever the
 * font or colour changes. Press and release work as a pair: a link counts as activated when both
 * land on the same address, and the address is then checked once more.
 */
#include "platform/ui/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <vector>

namespace platform::ui {

namespace {

const QSet<QString>& keptTags() {
    static const QSet<QString> tags = {"p", "br", "b", "strong", "i", "em", "u", "ul", "ol", "li",
                                       "h1", "h2", "h3", "h4", "div", "a"};
    return tags;
}

// Elements that go together with everything inside them.
const QSet<QString>& droppedWithContent() {
    static const QSet<QString> tags = {"script", "style", "head", "title", "iframe", "object", "embed",
                                       "template", "noscript", "svg", "math", "textarea", "select"};
    return tags;
}

// Works character by character: "a & b &lt; c <" becomes "a &amp; b &lt; c &lt;". The existing
// reference is copied whole, and i jumps to its last character so that its parts are not read
// again.
QString escapeText(const QString& text) {
    // Character references stay; a bare "&" or "<" becomes text.
    static const QRegularExpression entity(QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,31});"));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            const auto m = entity.match(QStringView(text).mid(i));
            if (m.hasMatch()) {
                out += m.captured(0);
                i += m.capturedLength() - 1;
            } else {
                out += QStringLiteral("&amp;");
            }
        } else if (c == QLatin1Char('<')) {
            out += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QStringLiteral("&gt;");
        } else {
            out += c;
        }
    }
    return out;
}

// Resolves character references by letting a text document parse the value. Everything is escaped
// first, then "&amp;" is turned back into "&": references work again, while "<" and quotes stay
// plain text. "a&amp;b" gives "a&b".
QString decodeAttribute(const QString& value) {
    QTextDocument d;
    d.setHtml(QStringLiteral("<span>") + value.toHtmlEscaped().replace(QStringLiteral("&amp;"), QStringLiteral("&"))
              + QStringLiteral("</span>"));
    return d.toPlainText();
}

} // namespace

bool HtmlSanitizer::isAllowedLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString HtmlSanitizer::sanitize(const QString& html) {
    // Quoted attribute values are matched as units, so a ">" inside quotes does not end the tag. A
    // "<" that starts no match stays in the text between tags and is escaped there.
    static const QRegularExpression tagRe(
        QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>|<!--.*?-->|<![^>]*>|<\\?[^>]*>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hrefRe(
        QStringLiteral("(?:^|\\s)href\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    std::vector<bool> anchors;   // whether each open <a> was kept
    QString skipping;            // the element whose content is being dropped
    int skipDepth = 0;
    qsizetype pos = 0;
    auto it = tagRe.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (skipping.isEmpty())
            out += escapeText(html.mid(pos, m.capturedStart() - pos));
        // Moves on even while content is being dropped; otherwise the dropped text would come out
        // with the next piece.
        pos = m.capturedEnd();
        if (m.capturedLength(2) == 0)
            continue;   // a comment, a declaration or a processing instruction
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (!skipping.isEmpty()) {
            // Tags of the same name are counted, so an inner end tag does not stop the dropping:
            // <svg><svg></svg>x</svg> goes 1, 2, 1, 0, and "x" is dropped too. If the element is
            // not closed, the rest of the input goes.
            if (name == skipping)
                skipDepth += closing ? -1 : 1;
            if (skipDepth == 0)
                skipping.clear();
            continue;
        }
        if (droppedWithContent().contains(name)) {
            if (!closing && !m.captured(3).trimmed().endsWith(QLatin1Char('/'))) {
                skipping = name;
                skipDepth = 1;
            }
            continue;
        }
        if (!keptTags().contains(name))
            continue;
        if (name == QLatin1String("a")) {
            if (closing) {
                // An end tag with no open link is ignored. One whose start tag was refused is
                // dropped as well, so the output stays balanced and the link's text remains.
                if (!anchors.empty()) {
                    if (anchors.back())
                        out += QStringLiteral("</a>");
                    anchors.pop_back();
                }
                continue;
            }
            const auto href = hrefRe.match(m.captured(3));
            // At most one of the three captures (double-quoted, single-quoted, bare) holds text,
            // so joining them picks the value.
            const QString raw = href.hasMatch() ? decodeAttribute(href.captured(1) + href.captured(2) + href.captured(3))
                                                : QString();
            const QUrl url(raw.trimmed(), QUrl::StrictMode);
            const bool keep = href.hasMatch() && isAllowedLink(url);
            anchors.push_back(keep);
            if (keep)
                out += QStringLiteral("<a href=\"%1\">").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
            continue;
        }
        if (name == QLatin1String("br")) {
            if (!closing)
                out += QStringLiteral("<br>");
            continue;
        }
        // The tag is written from its name alone, which is how the attributes disappear.
        out += closing ? QStringLiteral("</%1>").arg(name) : QStringLiteral("<%1>").arg(name);
    }
    if (skipping.isEmpty())
        out += escapeText(html.mid(pos));
    // Links still open at the end of the input are closed here.
    for (auto a = anchors.rbegin(); a != anchors.rend(); ++a)
        if (*a)
            out += QStringLiteral("</a>");
    return out;
}

RichText::RichText(QWidget* parent) : QWidget(parent) {
    // Without a margin, and with drawing from the widget's corner, widget positions are document
    // positions; linkAt() relies on this.
    m_doc.setDocumentMargin(0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(18);
    m_doc.setDefaultFont(f);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void RichText::setHtml(const QString& html) {
    m_clean = HtmlSanitizer::sanitize(html);
    rebuild();
}

void RichText::setTextFont(const QFont& font) {
    m_doc.setDefaultFont(font);
    rebuild();
}

void RichText::setTextColor(const QColor& color) {
    m_color = color;
    rebuild();
}

void RichText::rebuild() {
    // The style sheet has to be set before setHtml(): a document applies it while parsing, and
    // text already in it would keep the old colour.
    m_doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; } a { color: #1A5FA8; }").arg(m_color.name()));
    m_doc.setHtml(m_clean);
    m_doc.setTextWidth(width());
    updateGeometry();
    update();
}

// Lays the shared document out at the asked width, measures it and puts the old width back, so
// that asking for a height does not change what is drawn. A fraction is rounded up so that the
// last line is not cut off.
int RichText::preferredHeight(int width) const {
    const qreal old = m_doc.textWidth();
    m_doc.setTextWidth(width);
    const int h = int(std::ceil(m_doc.size().height()));
    m_doc.setTextWidth(old);
    return h;
}

QSize RichText::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    return QSize(w, preferredHeight(w));
}

QString RichText::linkAt(const QPoint& pos) const { return m_doc.documentLayout()->anchorAt(pos); }

void RichText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_doc.setTextWidth(width());
    m_doc.drawContents(&p, rect());
}

void RichText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_doc.setTextWidth(width());
}

void RichText::mousePressEvent(QMouseEvent* event) {
    m_pressedLink = linkAt(event->position().toPoint());
    // A press beside a link is left to the parent widget.
    event->setAccepted(!m_pressedLink.isEmpty());
}

void RichText::mouseReleaseEvent(QMouseEvent* event) {
    const QString link = linkAt(event->position().toPoint());
    const QString pressed = m_pressedLink;
    // Cleared before any return, so one press activates a link at most once.
    m_pressedLink.clear();
    if (link.isEmpty() || link != pressed) {
        event->ignore();
        return;
    }
    // Checked again: only what the sanitiser let through can be here, but a link opens nothing else.
    const QUrl url(link);
    if (!HtmlSanitizer::isAllowedLink(url))
        return;
    emit linkActivated(url);
    if (m_openLinks)
        QDesktopServices::openUrl(url);
}

} // namespace platform::ui
