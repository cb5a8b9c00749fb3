#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace app::skins {

// The skins' own pictures (border pictures, check marks, overlays), rasterised once per file
// and density and kept.
class SkinPictures {
public:
    // The picture drawn at its own size (its SVG size at 160 dpi) scaled to the density.
    static const QImage& at(const QString& file, int density);
    // The picture drawn to exactly the given pixel size.
    static QImage sized(const QString& file, const QSize& size);
    // A border picture stretched over the rectangle: corners kept, edges and middle stretched.
    static void drawBorder(QPainter& painter, const QRectF& target, const QString& file, int density);
};

} // namespace app::skins
