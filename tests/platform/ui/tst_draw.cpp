/*
 * Checks the drawing helpers by painting into small off-screen images and reading single pixels
 * back, or by asking the returned path, gradient or colour directly. Points are picked where a
 * wrong radius, ratio or transform would change the result, and some blended values are compared
 * with a small tolerance. A Layer is used in a fixed order: paint on it, cut it with erase and
 * mask, then take the image with finish or draw it onto another painter.
 */
#include "platform/ui/Draw.h"

#include <QFontMetrics>
#include <QTest>

using namespace platform::ui;

namespace {

int alphaAt(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)); }

// The identity transform makes the coordinates in the drawing function equal to image pixels.
QImage paint(const QSize& size, const std::function<void(QPainter&)>& fn) {
    return draw::drawIntoBitmap(size, QTransform(), fn);
}

} // namespace

class TestDraw : public QObject {
    Q_OBJECT

private slots:
    void separateLeftAndRightRadii() {
        // Left corners round with radius 20, right corners square.
        const QImage img = paint(QSize(100, 50), [](QPainter& p) {
            p.fillPath(draw::roundRectLeftRight(QRectF(0, 0, 100, 50), 20, 0), Qt::black);
        });
        QCOMPARE(alphaAt(img, 1, 1), 0);      // cut off at the top left
        QCOMPARE(alphaAt(img, 1, 48), 0);     // and the bottom left
        QCOMPARE(alphaAt(img, 98, 1), 255);   // square at the right
        QCOMPARE(alphaAt(img, 98, 48), 255);
        QCOMPARE(alphaAt(img, 50, 25), 255);
    }

    void radiiNeverPassHalfTheShorterSide() {
        // Half the shorter side is 20 / 2 = 10, so the radii of 80 act as 10. The point (0.5, 0.5)
        // lies 13.4 from the corner's centre at (10, 10), hence outside.
        const QPainterPath path = draw::roundRectComplex(QRectF(0, 0, 100, 20), 80, 80, 80, 80);
        QCOMPARE(path.boundingRect(), QRectF(0, 0, 100, 20));
        QVERIFY(path.contains(QPointF(50, 10)));
        QVERIFY(!path.contains(QPointF(0.5, 0.5)));
    }

    void cornerEllipseIsTheDiameter() {
        // An ellipse of 20 gives corners of radius 10: a point 4 px in from the corner on the
        // diagonal is outside, one 4 px in on the middle of an edge is inside.
        const QPainterPath path = draw::roundRect(QRectF(0, 0, 100, 60), 20);
        QVERIFY(!path.contains(QPointF(2, 2)));
        QVERIFY(path.contains(QPointF(4, 30)));
        // This tells a diameter from a radius: with radius 10 the point is 7.1 from the centre
        // (10, 10) and inside, with radius 20 it would be 21.2 from (20, 20) and outside.
        QVERIFY(path.contains(QPointF(5, 5)));
    }

    void gradientRatiosPlaceTheStops() {
        // From red at the top to blue at 122/255 of the height, then plain blue.
        const QImage img = paint(QSize(10, 255), [](QPainter& p) {
            const QRectF box(0, 0, 10, 255);
            p.fillRect(box, draw::verticalGradient(box, {Qt::red, Qt::blue}, {1, 1}, {0, 122}));
        });
        QVERIFY(QColor(img.pixel(5, 0)).red() >= 250);
        QVERIFY(QColor(img.pixel(5, 0)).blue() < 5);
        QVERIFY(qAbs(QColor(img.pixel(5, 61)).red() - 128) < 8);   // half-way to the second stop
        // Past the last stop a gradient goes on with that stop's colour, as the default pad spread
        // does.
        for (int y : {123, 200, 254})
            QCOMPARE(img.pixel(5, y), QColor(Qt::blue).rgba());
    }

    void gradientAlphasAndUnevenLists() {
        const QLinearGradient g = draw::linearGradient(QRectF(0, 0, 10, 10), {Qt::white, Qt::white, Qt::black},
                                                       {0.9, 0.0}, {84.15, 127.5, 255});
        QCOMPARE(g.stops().size(), 2);   // cut to the shortest list
        QCOMPARE(g.stops()[0].first, 84.15 / 255);
        QCOMPARE(g.stops()[0].second.alphaF(), 0.9f);
        QCOMPARE(g.stops()[1].second.alpha(), 0);
        // Equal ratios make a hard edge; a ratio below the previous one sits at it, so no stop is
        // lost and none reorders.
        for (const QList<qreal>& ratios : {QList<qreal>{0, 128, 128, 255}, QList<qreal>{0, 200, 100, 255}}) {
            const QLinearGradient g2 = draw::linearGradient(QRectF(0, 0, 10, 10), {Qt::red, Qt::green, Qt::blue, Qt::black},
                                                            {1, 1, 1, 1}, ratios);
            QCOMPARE(g2.stops().size(), 4);
            QCOMPARE(g2.stops()[1].second, QColor(Qt::green));
            QCOMPARE(g2.stops()[2].second, QColor(Qt::blue));
            // QGradient::setColorAt replaces a stop at an equal position, so the two stops may lie
            // a hair apart; a gap below 1e-3 still looks like a hard edge.
            QVERIFY(g2.stops()[2].first - g2.stops()[1].first < 1e-3);
        }
        // Angle 0 runs from the left edge to the right edge.
        const QLinearGradient h = draw::linearGradient(QRectF(10, 20, 100, 40), {Qt::red, Qt::blue}, {1, 1}, {0, 255}, 0);
        // A horizontal gradient runs at mid-height: y = 20 + 40 / 2 = 40, with x from 10 to 10 +
        // 100.
        QCOMPARE(h.start(), QPointF(10, 40));
        QCOMPARE(h.finalStop(), QPointF(110, 40));
    }

    void bitmapsStartTransparentAndDrawThroughTheTransform() {
        const QImage empty = draw::transparentBitmap(QSize(4, 3));
        QCOMPARE(empty.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(alphaAt(empty, 3, 2), 0);
        QTransform t;
        // The call made last acts on a point first: x = 5 is scaled to 10, then moved to 20.
        t.translate(10, 0).scale(2, 2);
        const QImage img = draw::drawIntoBitmap(QSize(40, 40), t, [](QPainter& p) {
            p.fillRect(QRectF(0, 0, 5, 5), Qt::black);   // becomes (10, 0) to (20, 10)
        });
        QCOMPARE(alphaAt(img, 5, 5), 0);
        QCOMPARE(alphaAt(img, 15, 5), 255);
        QCOMPARE(alphaAt(img, 15, 15), 0);
    }

    void layerEraseAndMask() {
        draw::Layer layer(QSize(60, 20));
        layer.painter().fillRect(QRectF(0, 0, 60, 20), Qt::red);
        QPainterPath hole;
        hole.addRect(QRectF(20, 0, 20, 20));
        layer.erase(hole);
        // The mask keeps what lies inside the path and clears the rest; with radius 10 the 20 px
        // high layer ends in half circles, so its corner pixels go.
        layer.mask(draw::roundRect(QRectF(0, 0, 60, 20), 20));
        const QImage img = layer.finish();
        QCOMPARE(alphaAt(img, 10, 10), 255);   // kept
        QCOMPARE(alphaAt(img, 30, 10), 0);     // erased
        QCOMPARE(alphaAt(img, 0, 0), 0);       // outside the mask
        QCOMPARE(alphaAt(img, 59, 19), 0);
        QCOMPARE(alphaAt(img, 50, 10), 255);
    }

    void layerCompositesWithOpacity() {
        draw::Layer layer(QSize(10, 10));
        layer.painter().fillRect(QRectF(0, 0, 10, 10), Qt::black);
        const QImage img = paint(QSize(20, 20), [&](QPainter& p) { layer.compositeOnto(p, QPointF(5, 5), 0.5); });
        QCOMPARE(alphaAt(img, 2, 2), 0);
        // Half of 255 is 127.5, which may land on 127 or 128.
        QVERIFY(qAbs(alphaAt(img, 10, 10) - 128) <= 1);
    }

    void shades_data() {
        QTest::addColumn<QColor>("in");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QColor>("out");
        // A positive percent moves each channel that share of the way to 255: 100 + 0.2 * 155 =
        // 131. A negative one scales towards 0: 100 * 0.3 = 30.
        QTest::newRow("towards white") << QColor(100, 200, 0) << 20.0 << QColor(131, 211, 51);
        QTest::newRow("towards black") << QColor(100, 200, 0) << -70.0 << QColor(30, 60, 0);
        QTest::newRow("none") << QColor(1, 2, 3) << 0.0 << QColor(1, 2, 3);
        QTest::newRow("all the way") << QColor(1, 2, 3) << 100.0 << QColor(255, 255, 255);
    }
    void shades() {
        QFETCH(QColor, in);
        QFETCH(double, percent);
        QFETCH(QColor, out);
        QCOMPARE(draw::shade(in, percent), out);
    }

    void channelOffsetsStayInRange() {
        QCOMPARE(draw::offsetChannels(QColor(30, 100, 255), -60), QColor(0, 40, 195));
        QCOMPARE(draw::offsetChannels(QColor(230, 0, 10), 60), QColor(255, 60, 70));
    }

    void elideCutsOnlyWhatDoesNotFit() {
        QFont f("DejaVu Sans");
        f.setPixelSize(16);
        const QString text = QStringLiteral("A title far too long for a narrow bar");
        QCOMPARE(draw::elide(text, f, 10000), text);
        const QString cut = draw::elide(text, f, 120);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(f).horizontalAdvance(cut) <= 120);
        // Without its one-character ellipsis the cut text must be an unchanged beginning of the
        // original.
        QVERIFY(text.startsWith(cut.chopped(1)));
    }
};

QTEST_MAIN(TestDraw)
#include "tst_draw.moc"
