#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>

// Vector drawing for skins over QPainter: round rectangles in the two corner conventions skins
// are written in, gradients by colours, alphas and ratios, 32-bit ARGB layers drawn through a
// transform, erase blending and masks, and text drawn with a shadow copy beneath it.
namespace platform::ui::draw {

// A round rectangle whose corners are quarter ellipses of the given ellipse size (width and
// height of the whole ellipse, so the corner radii are half of them).
QPainterPath roundRect(const QRectF& r, qreal ellipseWidth, qreal ellipseHeight = -1);

// A round rectangle with a radius per corner.
QPainterPath roundRectComplex(const QRectF& r, qreal topLeft, qreal topRight, qreal bottomLeft,
                              qreal bottomRight);

// A round rectangle with one radius for both left corners and one for both right corners.
inline QPainterPath roundRectLeftRight(const QRectF& r, qreal leftRadius, qreal rightRadius) {
    return roundRectComplex(r, leftRadius, rightRadius, leftRadius, rightRadius);
}

// A linear gradient over the box, running at angle radians from the box's left (0) clockwise:
// pi/2 runs from the top to the bottom. Stop i has colour i at alpha i (0..1) at ratio i
// (0..255). Lists of unequal length are cut to the shortest; no stop gives an empty gradient.
QLinearGradient linearGradient(const QRectF& box, const QList<QColor>& colors, const QList<qreal>& alphas,
                               const QList<qreal>& ratios, qreal angle = 1.5707963267948966);

// The usual case: top to bottom over the box.
inline QLinearGradient verticalGradient(const QRectF& box, const QList<QColor>& colors,
                                        const QList<qreal>& alphas, const QList<qreal>& ratios) {
    return linearGradient(box, colors, alphas, ratios);
}

QColor withAlpha(const QColor& c, qreal alpha);   // alpha 0..1

// A transparent 32-bit ARGB bitmap (premultiplied), every pixel white at alpha 0.
QImage transparentBitmap(const QSize& size);

// Draws into a new transparent bitmap of the size, through the transform.
QImage drawIntoBitmap(const QSize& size, const QTransform& transform,
                      const std::function<void(QPainter&)>& draw, bool smooth = true);

// A layer: an offscreen 32-bit ARGB surface the size of a part, drawn on its own and then
// composited, so that erase blending and masks act on the layer's content alone.
class Layer {
public:
    Layer(const QSize& size, qreal devicePixelRatio = 1.0);

    QPainter& painter() { return m_painter; }
    QSize size() const { return m_size; }

    // Clears to transparent what the shape covers (erase blending).
    void erase(const QPainterPath& shape);
    // Keeps only what lies inside the shape (the shape is the layer's mask).
    void mask(const QPainterPath& shape);
    // Keeps the layer where the mask picture is opaque, scaled by its alpha.
    void mask(const QImage& maskImage);

    // Ends drawing and gives the picture.
    QImage finish();
    // Ends drawing and draws the layer onto a painter at a position with an opacity.
    void compositeOnto(QPainter& target, const QPointF& at = {}, qreal opacity = 1.0);

private:
    QSize m_size;
    QImage m_image;
    QPainter m_painter;
};

// Text with a shadow copy: the shadow in shadowColor at shadowAlpha, offset shadowDy pixels
// (positive is below), drawn first; then the text. The rectangle and flags are QPainter's.
void shadowedText(QPainter& p, const QRectF& rect, int flags, const QString& text, const QColor& color,
                  const QColor& shadowColor, qreal shadowAlpha, qreal shadowDy = 1.0);

// The text cut to fit the width with a trailing ellipsis; the text itself when it fits.
QString elide(const QString& text, const QFont& font, int width);

// An icon and a label side by side, centred as one group in a content box: the label cut to the
// room the icon and the gap leave. The one placing of the button skins.
struct IconAndLabel {
    QPointF iconAt;   // the icon's top left (whole pixels)
    QRectF label;     // where the shown text goes, as high as the box
    QString shown;    // the label as it fits
};
IconAndLabel centreIconAndLabel(const QRectF& content, QSizeF icon, const QString& text, const QFont& font, qreal gap);

// Moves each channel of c p per cent of the way towards white (p > 0) or black (p < 0).
QColor shade(const QColor& c, qreal percent);
// Adds delta to each of red, green and blue, kept within 0..255.
QColor offsetChannels(const QColor& c, int delta);

} // namespace platform::ui::draw
