/*
 * Turns named vector pictures into images at a density or an exact size, and draws border pictures
 * from them. Images made for a density stay in a table for the life of the process, while those of
 * an exact size are drawn anew on each call.
 */
#include "app/skins/SkinPictures.h"

#include "app/globals/QuarnIcons.h"

#include <qdrawutil.h>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace app::skins {

const QImage& SkinPictures::at(const QString& file, int density) {
    // The reference returned points into this table, and a later insertion can move its entries,
    // so use it or copy the image before asking for another picture.
    static QHash<QString, QImage> kept;
    const QString key = file + QLatin1Char('@') + QString::number(density);
    auto it = kept.find(key);
    if (it == kept.end())
        it = kept.insert(key, SizeUtil::multiScaleAt(density, QuarnIcons::picture(file), QStringLiteral("scale"), 1));
    return *it;
}

QImage SkinPictures::sized(const QString& file, const QSize& size) {
    const Picture picture = QuarnIcons::picture(file);
    const QRectF own = picture.bounds();
    if (own.isEmpty() || size.isEmpty())
        return {};
    Picture stretched = picture;
    // Width and height scale separately, so the proportions may change.
    stretched.scaleX = size.width() / own.width();
    stretched.scaleY = size.height() / own.height();
    return SizeUtil::scale(stretched, 1);
}

void SkinPictures::drawBorder(QPainter& painter, const QRectF& target, const QString& file, int density) {
    const QImage& image = at(file, density);
    if (image.isNull() || target.isEmpty())
        return;
    const int mx = image.width() / 3, my = image.height() / 3;
    const QMargins margins(mx, my, mx, my);
    qDrawBorderPixmap(&painter, target.toRect(), margins, QPixmap::fromImage(image));
}

} // namespace app::skins
