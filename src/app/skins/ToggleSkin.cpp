/*
 * Paints the switch as a layer of sliding colours and labels with the thumb on top, clipped to a
 * rounded track. Attaching reads the label texts and makes each move of the thumb request a
 * repaint; painting then works out all positions afresh from the switch's size and thumb position.
 * Measuring uses the same display texts and metrics, so the labels fit at the measured size.
 */
#include "app/skins/ToggleSkin.h"

#include "app/skins/SkinPictures.h"
#include "app/utils/Locale.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetrics>

namespace app {

using namespace platform::ui;

ToggleSkin::ToggleSkin() : m_metrics(skins::ToggleMetrics::forDensity(Density::application())) {}

ToggleSkin::~ToggleSkin() { QObject::disconnect(m_thumbMoves); }

void ToggleSkin::attached() {
    m_selectedLabel = Locale::getString(styles().text(QStringLiteral("selectedLabel")));
    m_unselectedLabel = Locale::getString(styles().text(QStringLiteral("unselectedLabel")));
    m_selectedDisplay = m_selectedLabel;
    m_unselectedDisplay = m_unselectedLabel;
    ToggleSwitch* sw = host();
    // The lambda holds the switch and not the skin, and the switch is also the connection's
    // context, so the connection ends with it. The handle is kept so that a detached or destroyed
    // skin no longer causes repaints.
    m_thumbMoves = QObject::connect(sw, &ToggleSwitch::thumbPositionChanged, sw, [sw] { sw->update(); });
}

void ToggleSkin::detached() { QObject::disconnect(m_thumbMoves); }

QSize ToggleSkin::measure() const {
    const QFontMetrics fm(styles().font());
    // Both labels are measured because they get equal room; the wider one decides.
    const int widest = qMax(fm.horizontalAdvance(m_selectedDisplay), fm.horizontalAdvance(m_unselectedDisplay));
    return skins::ToggleGeometry::measuredSize(m_metrics, widest).toSize();
}

QSize ToggleSkin::measureMinimum() const { return skins::ToggleGeometry::minimumSize(m_metrics).toSize(); }

skins::ToggleGeometry ToggleSkin::geometry() const {
    return skins::ToggleGeometry::compute(m_metrics, QSizeF(host()->size()), host()->thumbPosition());
}

QColor ToggleSkin::thumbColor(const QString& state) const {
    const QColor chrome = styles().color(QStringLiteral("chromeColor"), Qt::white);
    // A substring test, so combined states such as "downAndSelected" darken the thumb too.
    return state.contains(QStringLiteral("down")) ? draw::offsetChannels(chrome, -60) : chrome;
}

QString ToggleSkin::shown(const QString& text) const {
    const auto g = geometry();
    // The selected label's width serves for both texts, as the geometry gives the two labels the
    // same width.
    return draw::elide(text, styles().font(), int(g.selectedLabel.width()));
}

QString ToggleSkin::shownSelectedLabel() const { return shown(m_selectedDisplay); }
QString ToggleSkin::shownUnselectedLabel() const { return shown(m_unselectedDisplay); }

void ToggleSkin::paintLabel(QPainter& p, const QRectF& rect, const QString& text, bool shadow) const {
    // The width is negative when the switch is too narrow for the label paddings, as it is at its
    // minimum size.
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const Styles& s = styles();
    p.setFont(s.font());
    const QFontMetrics fm(p.font());
    const QString cut = draw::elide(text, p.font(), int(rect.width()));
    // A label narrower than its room is centred in it.
    const qreal lw = qMin<qreal>(rect.width(), fm.horizontalAdvance(cut));
    const QRectF field(rect.x() + (rect.width() - lw) / 2, rect.y(), lw, rect.height());
    draw::shadowedText(p, field, Qt::AlignCenter, cut, s.color(QStringLiteral("color"), Qt::white),
                       s.color(QStringLiteral("textShadowColor")), shadow ? s.number(QStringLiteral("textShadowAlpha")) : 0,
                       m_metrics.labelShadowOffset);
}

// Draws three nested shapes from the origin, so the caller must move the painter to the thumb
// first. The corner value shrinks with each inset to match the shape's height: with a 42-pixel
// thumb and a stroke of 2 they are 42, 38 and 36, which keeps the rounded ends concentric.
void ToggleSkin::paintThumb(QPainter& p, const QColor& c) const {
    const double TW = m_metrics.thumbWidth, TH = m_metrics.thumbHeight, S = m_metrics.stroke;
    const double E = m_metrics.cornerEllipse();
    const QRectF outline(0, 0, TW, TH);
    p.fillPath(draw::roundRect(outline, E),
               draw::verticalGradient(outline, {draw::shade(c, -70), draw::shade(c, -55)}, {1, 1}, {0, 255}));
    const QRectF face(S, S, TW - 2 * S, TH - 2 * S);
    p.fillPath(draw::roundRect(face, E - 2 * S),
               draw::verticalGradient(face, {draw::shade(c, -30), c, draw::shade(c, 20)}, {1, 1, 1}, {0, 178.5, 255}));
    // The pen is centred on its path, so an inset of 1.5 strokes puts the line between 1 and 2
    // strokes from the outline, just inside the face's edge.
    const QRectF highlight(1.5 * S, 1.5 * S, TW - 3 * S, TH - 3 * S);
    p.setPen(QPen(QBrush(draw::verticalGradient(highlight, {Qt::white, Qt::white, Qt::black}, {0.9, 0, 0.2},
                                                {84.15, 127.5, 255})),
                  S));
    p.setBrush(Qt::NoBrush);
    p.drawPath(draw::roundRect(highlight, E - 3 * S));
}

void ToggleSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QString state = host()->state();
    const bool disabled = state.contains(QStringLiteral("disabled"));
    if (disabled)
        p.setOpacity(0.5);
    const auto g = geometry();
    const double TH = m_metrics.thumbHeight, S = m_metrics.stroke, B = m_metrics.border;
    const double E = m_metrics.cornerEllipse();
    const double CW = g.content.width();

    // The outer border, beneath the contents.
    p.fillPath(draw::roundRect(g.outerBorder, E + B), draw::withAlpha(Qt::white, 0.3));

    // The contents get their own layer because erasing and masking on the target painter would
    // also affect what lies behind the switch. Rounding up keeps a fractional last pixel column or
    // row.
    draw::Layer contents(QSize(int(std::ceil(CW)), int(std::ceil(TH))));
    QPainter& c = contents.painter();
    c.setRenderHint(QPainter::Antialiasing);
    const QPointF slide(g.slideX, 0);
    c.fillRect(g.accentFill.translated(slide), s.color(QStringLiteral("accentColor")));
    c.fillRect(g.errorFill.translated(slide), s.color(QStringLiteral("errorColor")));
    // The overlay takes no slide: it belongs to the track and stays still while the colours
    // beneath it move.
    c.drawImage(QRectF(0, 0, CW, TH),
                skins::SkinPictures::sized(QStringLiteral("toggle_overlay_%1.svg").arg(m_metrics.overlayClass),
                                    QSize(int(CW), int(TH))));
    paintLabel(c, g.selectedLabel.translated(slide), m_selectedDisplay, !disabled);
    paintLabel(c, g.unselectedLabel.translated(slide), m_unselectedDisplay, !disabled);
    c.setPen(QPen(draw::withAlpha(Qt::black, 0.3), S));
    c.setBrush(Qt::NoBrush);
    // Half a stroke of inset keeps the whole line inside the track, where the mask below does not
    // cut it.
    c.drawPath(draw::roundRect(QRectF(S / 2, S / 2, CW - S, TH - S), E - S / 2));
    // Nothing of the contents shows through the thumb, also where its highlight is clear.
    const QRectF thumb = g.thumb.translated(slide);
    // The thumb must come after the fills, overlay, labels and track line, since erasing removes
    // only what is already in the layer.
    contents.erase(draw::roundRect(thumb, E));
    c.save();
    c.translate(thumb.topLeft());
    paintThumb(c, thumbColor(state));
    c.restore();
    // Masking comes last, as it trims the square corners of the fills and rounds off the track in
    // one step. The layer starts at the contents' origin, hence the offset when it is put on the
    // skin.
    contents.mask(draw::roundRect(QRectF(0, 0, CW, TH), E));
    contents.compositeOnto(p, g.contents.topLeft());
}

} // namespace app
