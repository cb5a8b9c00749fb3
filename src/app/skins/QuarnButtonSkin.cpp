/*
 * Measures and paints the push button from one set of metrics, chosen by density when the skin is
 * made. measure() reserves the padding, gap and icon size that placeLabel() later uses to centre
 * the label, so the two have to stay in step. paint() layers border, face, icon and text in that
 * order. The expanding variant only passes other metrics to the shared constructor.
 */
#include "app/skins/QuarnButtonSkin.h"

#include "app/globals/QuarnStyles.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetrics>

#include <cmath>

namespace app {

using namespace platform::ui;

QuarnButtonSkin::QuarnButtonSkin() : QuarnButtonSkin(skins::QuarnButtonMetrics::forDensity(Density::application())) {}

QuarnButtonSkin::QuarnButtonSkin(const skins::QuarnButtonMetrics& metrics) : m_metrics(metrics) {}

QuarnExpandingButtonSkin::QuarnExpandingButtonSkin()
    : QuarnButtonSkin(skins::QuarnButtonMetrics::expandingForDensity(Density::application())) {}

QSize QuarnButtonSkin::measure() const {
    const Button* b = host();
    const QFontMetrics fm(styles().font());
    double w = b->text().isEmpty() ? 0 : fm.horizontalAdvance(b->text());
    // The height counts a line of text even when there is none, unlike the width.
    double h = fm.height();
    if (!b->icon().isNull()) {
        const QSizeF icon = b->icon().deviceIndependentSize();
        w += icon.width() + (b->text().isEmpty() ? 0 : m_metrics.gap);
        h = std::max(h, icon.height());
    }
    double width = std::max(m_metrics.defaultWidth, w + 2 * m_metrics.padding);
    // A maximum of 0 means no limit. It is applied after the default width and so wins over it:
    // text 100, icon 20, gap 6 and padding 10 need 146, but a maximum of 130 gives 130, and
    // placeLabel() then has less room for the text.
    if (m_metrics.maxWidth > 0)
        width = std::min(width, m_metrics.maxWidth);
    const double height = std::max(m_metrics.defaultHeight, h + 2 * m_metrics.padding);
    // Rounds up, so that a fractional need such as 146.2 gets 147 and not a pixel too little.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QuarnButtonSkin::LabelPlace QuarnButtonSkin::placeLabel(const QSize& size) const {
    const Button* b = host();
    const double pad = m_metrics.padding;
    // Works from the size passed in, not the host's own, so a place can be asked for at another
    // size.
    QRectF content = QRectF(0, 0, size.width(), size.height()).adjusted(pad, pad, -pad, -pad);
    const QSizeF icon = b->icon().isNull() ? QSizeF(0, 0) : b->icon().deviceIndependentSize();
    // The label group (icon, gap, text) is centred, as "textAlign: center" asks.
    const draw::IconAndLabel at = draw::centreIconAndLabel(content, icon, b->text(), styles().font(), m_metrics.gap);
    LabelPlace place;
    place.shown = at.shown;
    place.iconAt = at.iconAt;
    place.rect = at.label;
    return place;
}

void QuarnButtonSkin::paint(QPainter& p) {
    const Button* b = host();
    const Styles& s = styles();
    const QString state = b->state();
    // Set before the first fill, so border, face, icon and label are all dimmed.
    if (state.startsWith(QStringLiteral("disabled")))
        p.setOpacity(0.5);
    const QRectF r(b->rect());
    const double e = m_metrics.cornerEllipse, bs = m_metrics.border;
    // The border is no stroke: the whole shape is filled and the face painted over it. A 100 × 40
    // button with a border of 2 gets a face of 96 × 36 at (2, 2).
    p.fillPath(draw::roundRect(r, e), s.color(QuarnStyles::BORDER_COLOR));
    const QRectF face(bs, bs, r.width() - 2 * bs, r.height() - 2 * bs);
    const QColor in = s.color(QuarnStyles::IN_COLOR), out = s.color(QuarnStyles::OUT_COLOR);
    if (state.startsWith(QStringLiteral("down")))
        p.fillPath(draw::roundRect(face, e), out);
    else
        p.fillPath(draw::roundRect(face, e), draw::verticalGradient(face, {in, out}, {1, 1}, {0, 255}));

    const LabelPlace place = placeLabel(b->size());
    if (!b->icon().isNull())
        p.drawPixmap(place.iconAt, b->icon());
    // Nothing to write, as on an icon-only button.
    if (place.shown.isEmpty())
        return;
    p.setFont(s.font());
    draw::shadowedText(p, place.rect, Qt::AlignLeft | Qt::AlignVCenter, place.shown,
                       s.color(QStringLiteral("color"), Qt::white), s.color(QStringLiteral("textShadowColor")),
                       s.number(QStringLiteral("textShadowAlpha")), 1);
}

} // namespace app
