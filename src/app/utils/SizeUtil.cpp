/*
 * Derives pixel sizes from the screen and its density, and renders or joins pictures at those
 * sizes. The multiScale functions turn a size given for density 160 into a target, and the paths
 * by height, by width and by plain factor all end in scale(), which paints an SVG or a bitmap into
 * a new transparent image. Both merge() forms only work out a vertical position and leave the
 * drawing to mergeAt(). The screen metrics and the sizes derived from them are computed on first
 * use and then kept.
 */
#include "app/utils/SizeUtil.h"

#include "app/utils/DPI.h"
#include "client/event/DownloadEvents.h"
#include "platform/ui/DeviceProfile.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The picture sizes the service offers, ascending: the client's one list of them.
constexpr const auto& OFFERED_SIZES = client::LoadImageEvent::SIZES;

// Rounding errors of a factor must not add a pixel row: 22 dp at 320 is 44 pixels, not 45.
int ceilPixels(double value) { return static_cast<int>(std::ceil(value - 1e-6)); }

} // namespace

Picture Picture::svg(const QString& path) {
    Picture p;
    p.m_svg = std::make_shared<QSvgRenderer>(path);
    // A file that cannot be rendered leaves a null picture, which the scaling functions turn into
    // an empty image.
    if (!p.m_svg->isValid())
        p.m_svg.reset();
    return p;
}

Picture Picture::bitmap(const QImage& image) {
    Picture p;
    p.m_bitmap = image;
    return p;
}

bool Picture::isNull() const { return !m_svg && m_bitmap.isNull(); }

QRectF Picture::bounds() const {
    // An SVG's view box may start away from 0,0, so callers must take the origin into account as
    // well as the size.
    if (m_svg)
        return m_svg->viewBoxF();
    return QRectF(QPointF(0, 0), QSizeF(m_bitmap.size()));
}

void Picture::paint(QPainter& painter) const {
    // Rendered into its own view box, so one unit of the drawing is one painter unit and the
    // caller's transform alone sets the scale.
    if (m_svg)
        m_svg->render(&painter, m_svg->viewBoxF());
    else if (!m_bitmap.isNull())
        painter.drawImage(QPointF(0, 0), m_bitmap);
}

SizeUtil::Metrics SizeUtil::Metrics::forResolution(const QSize& resolution) {
    // Sorting the sides makes the result independent of orientation: 1080x1920 and 1920x1080 both
    // give WIDTH_PIX 1080, FP 648, FL 1152 and PROGLEN 432.
    const int shorter = std::min(resolution.width(), resolution.height());
    const int longer = std::max(resolution.width(), resolution.height());
    Metrics m;
    m.WIDTH_PIX = shorter;
    m.FP = static_cast<int>(shorter * 0.6);
    m.FL = static_cast<int>(longer * 0.6);
    m.PROGLEN = static_cast<int>(shorter * 0.4);
    m.longerSide = longer;
    return m;
}

// On the desktop the window is the simulated device's screen, so the screen and the stage agree.
const SizeUtil::Metrics& SizeUtil::metrics() {
    // Fixed at the first call, so the screen must be set up before then; a later change of
    // resolution is not picked up.
    static const Metrics fixed = Metrics::forResolution(DPI::currentScreen().resolution);
    return fixed;
}

// The kit's application density, which DPI::install() makes the runtime density class.
int SizeUtil::applicationDPI() { return platform::ui::Density::application(); }

int SizeUtil::logoPaddingFor(int density) {
    // Matches exact densities, not the nearest one: 400 falls to the default of 20.
    switch (density) {
    case 240:
        return 23;
    case 320:
        return 25;
    case 480:
        return 30;
    case 640:
        return 35;
    default:
        return 20;
    }
}

int SizeUtil::defaultButtonHeightFor(int density) {
    // The tiny addition offsets rounding error before the cut to an int: 59.9999999999 becomes 60,
    // not 59.
    return static_cast<int>(DEFAULT_HEIGHT * scaleFactorFor(density) * 1.5 + 1e-9);
}

QString SizeUtil::nearestOfferedSize(double target) {
    double best = 1000000;
    int chosen = OFFERED_SIZES[0];
    for (int size : OFFERED_SIZES) {
        const double distance = std::abs(size - target);
        // The strict comparison keeps the earlier size on a tie, which is the smaller one as the
        // list ascends.
        if (distance < best) {
            best = distance;
            chosen = size;
        }
    }
    return QString::number(chosen);
}

QString SizeUtil::getSize() {
    static const QString size = sizeForLongerSide(metrics().longerSide);
    return size;
}

QString SizeUtil::getListSize() {
    static const QString size = listSizeForLongerSide(metrics().longerSide);
    return size;
}

QImage SizeUtil::multiScale(const Picture& picture, const QString& mode, double for160, bool useScaling) {
    return multiScaleAt(applicationDPI(), picture, mode, for160, useScaling);
}

QImage SizeUtil::multiScaleAt(int density, const Picture& picture, const QString& mode, double for160,
                              bool useScaling) {
    // 160 is the base density, so 22 at density 320 gives 44. In the last case below, the target
    // is used as a scale factor and not as a length in pixels.
    const double densityFactor = useScaling ? density / 160.0 : 1.0;
    const double target = densityFactor * for160;
    if (mode == TO_HEIGHT)
        return scaleToHeight(picture, target);
    if (mode == TO_WIDTH)
        return scaleToWidth(picture, target);
    return scale(picture, target);
}

QImage SizeUtil::scaleToHeight(const Picture& picture, double height) {
    const double own = picture.bounds().height();
    // Stops a division by zero for a null picture. The factor is relative to the picture's own
    // height, so 48 scaled to 72 gives 1.5; scale() then applies the picture's scaleY on top.
    if (height <= 0 || own <= 0)
        return {};
    return scale(picture, height / own);
}

QImage SizeUtil::scaleToWidth(const Picture& picture, double width) {
    const double own = picture.bounds().width();
    if (width <= 0 || own <= 0)
        return {};
    return scale(picture, width / own);
}

QImage SizeUtil::scale(const Picture& picture, double factor) {
    const QRectF own = picture.bounds();
    const QRectF scaled(own.x() * picture.scaleX * factor, own.y() * picture.scaleY * factor,
                        own.width() * picture.scaleX * factor, own.height() * picture.scaleY * factor);
    const int w = ceilPixels(scaled.width()), h = ceilPixels(scaled.height());
    // An empty or absurd picture gives no bitmap rather than a failed allocation.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return {};
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the scaling, so the shift is in target pixels. With a view box starting at x = 10
    // and a factor of 2, the shift is -20 and the left edge lands on 0.
    painter.translate(-scaled.x(), -scaled.y());
    painter.scale(picture.scaleX * factor, picture.scaleY * factor);
    picture.paint(painter);
    return image;
}

QImage SizeUtil::mergeAt(const QImage& bd1, const QImage& bd2, int y, int height, double xOffset) {
    // xOffset is a share of the second image's width: with widths 100 and 40, 0.5 leaves a gap of
    // 20 (x2 120, width 160), and -0.25 overlaps by 10 (x2 90, width 130).
    const int x2 = static_cast<int>(bd1.width() + xOffset * bd2.width());
    const int width = static_cast<int>(bd1.width() + bd2.width() + xOffset * bd2.width());
    // At least one pixel each way, so two empty images still give a bitmap that can be painted on.
    QImage out(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(255, 255, 255, 0));
    QPainter painter(&out);
    // Copied unchanged, not blended over each other.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, bd1);
    // Drawn second, so where the two overlap its pixels replace the first image's, transparent
    // ones included.
    painter.drawImage(x2, y, bd2);
    return out;
}

QImage SizeUtil::merge(const QImage& bd1, const QImage& bd2, const QString& mode, double xOffset) {
    const int height = std::max(bd1.height(), bd2.height());
    int y;
    // For heights 40 and 20, "top" gives 0, "bottom" gives 20 and any other mode centres at 10.
    if (mode == QStringLiteral("top"))
        y = 0;
    else if (mode == QStringLiteral("bottom"))
        y = height - bd2.height();
    else
        y = (height - bd2.height()) / 2;
    return mergeAt(bd1, bd2, y, height, xOffset);
}

QImage SizeUtil::merge(const QImage& bd1, const QImage& bd2, double mode, double xOffset) {
    const int height = std::max(bd1.height(), bd2.height());
    // A positive mode is a distance from the top with its fraction cut off; zero or a negative one
    // counts up from bottom alignment. For heights 40 and 20, 7.9 gives 7, 0 gives 20 and -5 gives
    // 15.
    const int y = mode > 0 ? static_cast<int>(static_cast<unsigned>(mode))
                           : static_cast<int>(height - bd2.height() + mode);
    return mergeAt(bd1, bd2, y, height, xOffset);
}

double SizeUtil::mapRange(double inputStart, double inputEnd, double outputStart, double outputEnd, double input) {
    // Linear and not clamped: mapping 0..10 to 100..200 turns 5 into 150 and 12 into 220. The two
    // input bounds must differ, as their difference is the divisor.
    return (input - inputStart) * (outputEnd - outputStart) / (inputEnd - inputStart) + outputStart;
}

int SizeUtil::getElementPreferredWidth(const QWidget* element) {
    // A plain widget without a layout has no valid hint, so its current width is used instead.
    const QSize hint = element->sizeHint();
    return hint.isValid() ? hint.width() : element->width();
}

int SizeUtil::getElementPreferredHeight(const QWidget* element) {
    const QSize hint = element->sizeHint();
    return hint.isValid() ? hint.height() : element->height();
}

void SizeUtil::setElementPosition(QWidget* element, int x, int y) { element->move(x, y); }

void SizeUtil::setElementSize(QWidget* element, int width, int height) { element->resize(width, height); }

} // namespace app
