/*
 * Drawing helpers for skins: paths, colours, gradients, offscreen pictures and text. The free
 * functions keep no state, and those that change a caller's painter save and restore it. A Layer
 * is an offscreen picture with an open painter: content is drawn, then cut with erase() or mask(),
 * and finish() or compositeOnto() closes the painter and hands the picture on. Cutting affects
 * just what was drawn before it.
 */
#include "platform/ui/Draw.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace platform::ui::draw {

// The ellipse sizes are diameters, so they are halved into radii, and a negative height means the
// same as the width. In a 40x20 box a width of 30 gives radii of 15 across and 10 down, the latter
// held to half the height.
QPainterPath roundRect(const QRectF& r, qreal ellipseWidth, qreal ellipseHeight) {
    if (ellipseHeight < 0)
        ellipseHeight = ellipseWidth;
    QPainterPath path;
    const qreal rx = qBound<qreal>(0, ellipseWidth / 2, r.width() / 2);
    const qreal ry = qBound<qreal>(0, ellipseHeight / 2, r.height() / 2);
    path.addRoundedRect(r, rx, ry);
    return path;
}

// The path runs clockwise from the top left, so the bottom right corner comes before the bottom
// left, unlike in the parameters. Qt counts angles counter-clockwise, hence the sweeps of -90. A
// zero radius skips its arc, and the lines then meet in a sharp corner.
QPainterPath roundRectComplex(const QRectF& r, qreal tl, qreal tr, qreal bl, qreal br) {
    // Corners never take more than half of the shorter side.
    const qreal limit = std::min(r.width(), r.height()) / 2;
    tl = qBound<qreal>(0, tl, limit);
    tr = qBound<qreal>(0, tr, limit);
    bl = qBound<qreal>(0, bl, limit);
    br = qBound<qreal>(0, br, limit);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// Replaces the colour's own alpha and does not multiply with it.
QColor withAlpha(const QColor& c, qreal alpha) {
    QColor out = c;
    out.setAlphaF(float(qBound<qreal>(0, alpha, 1)));
    return out;
}

QLinearGradient linearGradient(const QRectF& box, const QList<QColor>& colors, const QList<qreal>& alphas,
                               const QList<qreal>& ratios, qreal angle) {
    // The gradient line passes through the box's centre at the angle and spans the box's
    // projection on it, so that ratio 0 and 255 fall on the box's edges.
    const QPointF c = box.center();
    const qreal dx = std::cos(angle);
    const qreal dy = std::sin(angle);
    // For a 100x50 box, angle 0 gives 50, a line from the left edge to the right; a quarter turn
    // gives 25, from the top edge to the bottom, since y grows downwards.
    const qreal half = (std::abs(dx) * box.width() + std::abs(dy) * box.height()) / 2;
    QLinearGradient g(c - QPointF(dx, dy) * half, c + QPointF(dx, dy) * half);
    // Lists of unequal length are cut to the shortest.
    const qsizetype n = std::min({colors.size(), alphas.size(), ratios.size()});
    QGradientStops stops;
    qreal last = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Ratios must not decrease; an equal or smaller one sits just after the previous stop
        // (a hard edge), since a gradient keeps one colour per position.
        qreal at = qBound<qreal>(0, ratios[i], 255) / 255.0;
        // With ratios 0, 128, 128 the third stop lands at 0.501961 plus a millionth, so both
        // colours survive and meet in a hard edge.
        if (i > 0 && at <= last)
            at = std::min<qreal>(1.0, last + 1e-6);
        stops.append({at, withAlpha(colors[i], alphas[i])});
        last = at;
    }
    g.setStops(stops);
    return g;
}

QImage transparentBitmap(const QSize& size) {
    // At least 1x1, because a painter cannot open an empty image.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage drawIntoBitmap(const QSize& size, const QTransform& transform,
                      const std::function<void(QPainter&)>& draw, bool smooth) {
    QImage img = transparentBitmap(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setTransform(transform);
    draw(p);
    // The painter must let go of the image before the function returns it.
    p.end();
    return img;
}

Layer::Layer(const QSize& size, qreal dpr) : m_size(size) {
    // Rounded up so that a fraction of a pixel is not cut off: 101 at a ratio of 1.5 needs 152
    // pixels. Callers still draw in the logical size.
    m_image = transparentBitmap(QSize(std::ceil(size.width() * dpr), std::ceil(size.height() * dpr)));
    m_image.setDevicePixelRatio(dpr);
    m_painter.begin(&m_image);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Layer::erase(const QPainterPath& shape) {
    m_painter.save();
    // DestinationOut removes as much as the source is opaque, so only the alpha of the black
    // counts, and smoothed edges are removed in part.
    m_painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    m_painter.fillPath(shape, Qt::black);
    m_painter.restore();
}

void Layer::mask(const QPainterPath& shape) {
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), QSizeF(m_size)).adjusted(-1, -1, 1, 1));
    m_painter.save();
    // The shape is read in the layer's own coordinates, whatever transform the caller has left on
    // the painter.
    m_painter.resetTransform();
    m_painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Draw the mask as an opaque shape over transparent: DestinationIn keeps the layer there.
    QImage maskImage = transparentBitmap(m_image.size());
    maskImage.setDevicePixelRatio(m_image.devicePixelRatio());
    {
        QPainter mp(&maskImage);
        mp.setRenderHint(QPainter::Antialiasing, true);
        mp.fillPath(shape, Qt::black);
    }
    // The picture spans the whole layer, so its transparent pixels clear what lies outside the
    // shape; filling the path directly would touch only the pixels beneath it.
    m_painter.drawImage(QPointF(0, 0), maskImage);
    m_painter.restore();
}

// The image is stretched to the layer's size, and its alpha decides what stays, not its
// brightness.
void Layer::mask(const QImage& maskImage) {
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    m_painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_size)), maskImage);
    m_painter.restore();
}

QImage Layer::finish() {
    // The check lets finish() be called again, as compositeOnto() does each time.
    if (m_painter.isActive())
        m_painter.end();
    return m_image;
}

void Layer::compositeOnto(QPainter& target, const QPointF& at, qreal opacity) {
    finish();
    target.save();
    // Multiplied, so an opacity already on the target still counts: 0.5 and 0.5 give 0.25.
    target.setOpacity(target.opacity() * opacity);
    target.drawImage(at, m_image);
    target.restore();
}

void shadowedText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QColor& color,
                  const QColor& shadowColor, qreal shadowAlpha, qreal shadowDy) {
    p.save();
    if (shadowAlpha > 0) {
        // The shadow goes first so that the text covers it. Both alphas count: 0.6 on a
        // half-opaque colour gives 0.3.
        p.setPen(withAlpha(shadowColor, shadowAlpha * shadowColor.alphaF()));
        p.drawText(rect.translated(0, shadowDy), flags, text);
    }
    p.setPen(color);
    p.drawText(rect, flags, text);
    p.restore();
}

QString elide(const QString& text, const QFont& font, int width) {
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= width)
        return text;
    return fm.elidedText(text, Qt::ElideRight, std::max(0, width));
}

// p is a percentage, towards white when positive and towards black when negative: a channel of 100
// becomes 131 at 20 and 80 at -20. Alpha is kept.
QColor shade(const QColor& c, qreal p) {
    const auto one = [p](int ch) {
        const qreal v = p >= 0 ? ch + (255 - ch) * p / 100.0 : ch * (100 + p) / 100.0;
        return qBound(0, int(v), 255);
    };
    return QColor(one(c.red()), one(c.green()), one(c.blue()), c.alpha());
}

// Adds the same amount to each channel; one that reaches 0 or 255 stops there, which can shift the
// hue.
QColor offsetChannels(const QColor& c, int delta) {
    return QColor(qBound(0, c.red() + delta, 255), qBound(0, c.green() + delta, 255),
                  qBound(0, c.blue() + delta, 255), c.alpha());
}

// Centres icon, gap and text as one block. With a content box 100 wide starting at 0, an icon of
// 20, a gap of 5 and text of 35, the block is 60 wide: the icon starts at 20 and the label at 45.
IconAndLabel centreIconAndLabel(const QRectF& content, QSizeF icon, const QString& text, const QFont& font, qreal gap) {
    IconAndLabel out;
    // The gap only separates two things, so it goes when either is missing.
    if (text.isEmpty() || icon.isEmpty())
        gap = 0;
    const qreal room = std::max<qreal>(0, content.width() - icon.width() - gap);
    out.shown = text.isEmpty() ? QString() : elide(text, font, int(std::floor(room)));
    const qreal textWidth = out.shown.isEmpty() ? 0 : std::min<qreal>(QFontMetricsF(font).horizontalAdvance(out.shown), room);
    const qreal x = content.center().x() - (icon.width() + gap + textWidth) / 2;
    // The icon is put on whole pixels to keep it sharp; the label keeps its exact position.
    out.iconAt = QPointF(std::round(x), std::round(content.center().y() - icon.height() / 2));
    out.label = QRectF(x + icon.width() + gap, content.top(), textWidth, content.height());
    return out;
}

} // namespace platform::ui::draw
