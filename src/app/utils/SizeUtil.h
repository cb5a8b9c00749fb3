#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;
class QWidget;

namespace app {

// A picture to rasterise: a vector drawing (SVG) or a bitmap, with a scale of its own. Copies
// share the drawing, so a picture "class" is handed out as a value and each copy is an instance.
class Picture {
public:
    Picture() = default;
    static Picture svg(const QString& path);
    static Picture bitmap(const QImage& image);

    bool isNull() const;
    // The picture's bounds in its own coordinates, before its own scale.
    QRectF bounds() const;
    // Paints the picture in its own coordinates (the caller's transform places it).
    void paint(QPainter& painter) const;

    double scaleX = 1;
    double scaleY = 1;

private:
    std::shared_ptr<QSvgRenderer> m_svg;
    QImage m_bitmap;
};

// Screen metrics, the scale of layout numbers, the picture sizes asked of the service and the
// rasterising of pictures to sizes in dp (1/160 inch at the runtime density class).
class SizeUtil {
public:
    static inline const QString TO_HEIGHT = QStringLiteral("TO_HEIGHT");
    static inline const QString TO_WIDTH = QStringLiteral("TO_WIDTH");
    static constexpr int DEFAULT_HEIGHT = 60;

    // Fractions of the screen sides, in pixels; independent of orientation.
    struct Metrics {
        int WIDTH_PIX = 0;  // the shorter side
        int FP = 0;         // width of pictures laid out in portrait; base of pop-up lists' width
        int FL = 0;         // width of pictures laid out in landscape
        int PROGLEN = 0;    // width of the learning screen's progress bar
        int longerSide = 0;

        static Metrics forResolution(const QSize& resolution);
    };

    // The metrics of the screen, fixed when first asked for.
    static const Metrics& metrics();
    static int WIDTH_PIX() { return metrics().WIDTH_PIX; }
    static int FP() { return metrics().FP; }
    static int FL() { return metrics().FL; }
    static int PROGLEN() { return metrics().PROGLEN; }

    // The application density: the class DPI gives, read on every call.
    static int applicationDPI();

    static double scaleFactor() { return scaleFactorFor(applicationDPI()); }
    static int logoPadding() { return logoPaddingFor(applicationDPI()); }
    static int defaultButtonHeight() { return defaultButtonHeightFor(applicationDPI()); }
    static double scaleFactorFor(int density) { return density / 240.0; }
    static int logoPaddingFor(int density);
    static int defaultButtonHeightFor(int density);

    // Picture sizes asked of the service: full pictures and list thumbnails. Fixed on first call.
    static QString getSize();
    static QString getListSize();
    // The offered size nearest to a target; of two equally near, the smaller.
    static QString nearestOfferedSize(double target);
    static QString sizeForLongerSide(int longerSide) { return nearestOfferedSize(longerSide / 2.0); }
    static QString listSizeForLongerSide(int longerSide) { return nearestOfferedSize(longerSide / 6.0); }

    // A transparent ARGB bitmap of the picture: its height (TO_HEIGHT) or width (TO_WIDTH) is
    // for160 dp, or, in any other mode, it is scaled by for160 × density / 160. With useScaling
    // false, for160 counts as plain pixels.
    static QImage multiScale(const Picture& picture, const QString& mode, double for160, bool useScaling = true);
    // The same at a given runtime density.
    static QImage multiScaleAt(int density, const Picture& picture, const QString& mode, double for160,
                               bool useScaling = true);
    // Null for a size of 0 or less.
    static QImage scaleToHeight(const Picture& picture, double height);
    static QImage scaleToWidth(const Picture& picture, double width);
    static QImage scale(const Picture& picture, double factor);

    // The two bitmaps side by side, the second xOffset × its width further right. Mode text:
    // "top", "bottom", anything else centres. Mode number: a positive one is the second bitmap's
    // y, zero or a negative n puts its bottom -n pixels above the result's bottom.
    static QImage merge(const QImage& bd1, const QImage& bd2, const QString& mode = QStringLiteral("center"),
                        double xOffset = 0);
    static QImage merge(const QImage& bd1, const QImage& bd2, double mode, double xOffset = 0);

    static double mapRange(double inputStart, double inputEnd, double outputStart, double outputEnd, double input);

    // Layout of any widget: a widget that reports a size hint gives that, any other its size.
    static int getElementPreferredWidth(const QWidget* element);
    static int getElementPreferredHeight(const QWidget* element);
    static void setElementPosition(QWidget* element, int x, int y);
    static void setElementSize(QWidget* element, int width, int height);

private:
    static QImage mergeAt(const QImage& bd1, const QImage& bd2, int y, int height, double xOffset);
};

} // namespace app
