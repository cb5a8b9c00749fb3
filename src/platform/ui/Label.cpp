/*
 * Shows one line of text through a skin: Label holds the text and shadow settings, and
 * DefaultLabelSkin reads them back through host() to measure and paint. The cut form is worked out
 * from the current width and font on each call, not stored.
 */
#include "platform/ui/Label.h"

#include "platform/ui/Draw.h"

#include <QFontMetrics>

namespace platform::ui {

Label::Label(const QString& text, QWidget* parent) : Component(parent), m_text(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Label::setText(const QString& text) {
    // An unchanged text leaves the skin valid.
    if (text == m_text)
        return;
    m_text = text;
    invalidateSkin();
}

QString Label::displayedText() const { return draw::elide(m_text, styles().font(), width()); }

Qt::Alignment Label::alignment() const {
    // A value other than center or right falls back to left.
    const QString a = styles().text(QStringLiteral("textAlign"), QStringLiteral("left"));
    Qt::Alignment h = Qt::AlignLeft;
    if (a == QLatin1String("center"))
        h = Qt::AlignHCenter;
    else if (a == QLatin1String("right"))
        h = Qt::AlignRight;
    return h | Qt::AlignVCenter;
}

std::unique_ptr<Skin> Label::makeDefaultSkin() const { return std::make_unique<DefaultLabelSkin>(); }

QSize DefaultLabelSkin::measure() const {
    const QFontMetrics fm(styles().font());
    return QSize(fm.horizontalAdvance(host()->text()) + 1, fm.height());
}

void DefaultLabelSkin::paint(QPainter& p) {
    const Styles& s = styles();
    p.setFont(s.font());
    // A hidden shadow becomes alpha 0, for which shadowedText skips the shadow copy.
    const qreal alpha = host()->isShadowVisible() ? s.number(QStringLiteral("textShadowAlpha"), 0) : 0;
    draw::shadowedText(p, QRectF(host()->rect()), int(host()->alignment()), host()->displayedText(),
                       s.color(QStringLiteral("color"), QColor(0x333333)),
                       s.color(QStringLiteral("textShadowColor"), Qt::black), alpha, host()->shadowOffset());
}

} // namespace platform::ui
