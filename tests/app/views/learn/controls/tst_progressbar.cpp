/*
 * Checks how the bar divides its width between right, wrong and remaining answers. The static
 * segments() is called with fixed sizes, so positions, colours and corner radii are compared as
 * numbers without painting. Other cases build a bar to test which counts it accepts, what size and
 * radius it takes from the screen density, and which colours end up in its pixels. The total has
 * to be set before the counts, since these are checked against it.
 */
#include "app/views/learn/controls/ProgressBar.h"
#include "platform/ui/DeviceProfile.h"

#include "ControlsTestSupport.h"

#include <QImage>
#include <QtTest>

using app::ProgressBar;
using Segment = ProgressBar::Segment;

// Lets the list of segments travel through QVariant, which QTest uses for data columns and QFETCH.
// The macro has to stand at global scope.
Q_DECLARE_METATYPE(QList<ProgressBar::Segment>)

class TestProgressBar : public QObject {
    Q_OBJECT
private slots:
    // Each expected segment is a rectangle, a colour, then the left and the right corner radius. A
    // radius is 4 only where the part touches an end of the bar, and parts with a count of zero
    // are left out.
    void segments_data() {
        QTest::addColumn<quint32>("all");
        QTest::addColumn<quint32>("good");
        QTest::addColumn<quint32>("bad");
        QTest::addColumn<QList<Segment>>("expected");
        const QColor g = ProgressBar::GOOD_COLOR, b = ProgressBar::BAD_COLOR, r = ProgressBar::REMAINING_COLOR;
        // A 300 x 12 bar with corner radius 4.
        QTest::newRow("no round: flat, square") << 0u << 0u << 0u
                                                << QList<Segment>{{QRectF(0, 0, 300, 12), ProgressBar::EMPTY_COLOR, 0, 0}};
        QTest::newRow("nothing answered") << 10u << 0u << 0u << QList<Segment>{{QRectF(0, 0, 300, 12), r, 4, 4}};
        QTest::newRow("all right") << 10u << 10u << 0u << QList<Segment>{{QRectF(0, 0, 300, 12), g, 4, 4}};
        QTest::newRow("all wrong") << 10u << 0u << 10u << QList<Segment>{{QRectF(0, 0, 300, 12), b, 4, 4}};
        // Three of ten take 90 of the 300 pixels and seven take 210. Where the two meet both radii
        // are 0, so no gap shows between them.
        QTest::newRow("right and wrong fill it") << 10u << 3u << 7u
                                                 << QList<Segment>{{QRectF(0, 0, 90, 12), g, 4, 0},
                                                                   {QRectF(90, 0, 210, 12), b, 0, 4}};
        QTest::newRow("wrong first, then remaining") << 10u << 0u << 4u
                                                     << QList<Segment>{{QRectF(0, 0, 120, 12), b, 4, 0},
                                                                       {QRectF(120, 0, 180, 12), r, 0, 4}};
        // Shares of 2, 3 and 5 in ten give widths of 60, 90 and 150. The middle part touches
        // neither end and stays square on both sides.
        QTest::newRow("all three") << 10u << 2u << 3u
                                   << QList<Segment>{{QRectF(0, 0, 60, 12), g, 4, 0},
                                                     {QRectF(60, 0, 90, 12), b, 0, 0},
                                                     {QRectF(150, 0, 150, 12), r, 0, 4}};
        // Widths stay fractional; the next part starts at the whole pixel.
        QTest::newRow("sevenths") << 7u << 1u << 0u
                                  << QList<Segment>{{QRectF(0, 0, 300.0 / 7, 12), g, 4, 0},
                                                    {QRectF(42, 0, 300.0 * 6 / 7, 12), r, 0, 4}};
        // A part narrower than a pixel leaves the next one starting at 0, which rounds its left end.
        QTest::newRow("sliver first") << 1000u << 1u << 999u
                                      << QList<Segment>{{QRectF(0, 0, 0.3, 12), g, 4, 0},
                                                        {QRectF(0, 0, 300.0 * 999 / 1000, 12), b, 4, 4}};
    }
    void segments() {
        QFETCH(quint32, all);
        QFETCH(quint32, good);
        QFETCH(quint32, bad);
        QFETCH(QList<Segment>, expected);
        const QList<Segment> got = ProgressBar::segments(all, good, bad, QSizeF(300, 12), 4);
        // A different number of parts ends the test here, so the loop can't read past the expected
        // list.
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // qFuzzyCompare doesn't work against zero, and the first part starts at x = 0, so 1 is
            // added to both positions. The expected widths are never zero and are compared as they
            // are.
            QVERIFY2(qFuzzyCompare(got[i].rect.x() + 1, expected[i].rect.x() + 1) &&
                         qFuzzyCompare(got[i].rect.width(), expected[i].rect.width()),
                     qPrintable(QStringLiteral("part %1 at %2 width %3").arg(i).arg(got[i].rect.x()).arg(got[i].rect.width())));
            QCOMPARE(got[i].color, expected[i].color);
            QCOMPARE(got[i].leftRadius, expected[i].leftRadius);
            QCOMPARE(got[i].rightRadius, expected[i].rightRadius);
        }
    }

    // A count is refused when right and wrong together would exceed the total, and the old value
    // stays. With 5 in all and 3 wrong, 3 right is refused but 2 fits exactly; after that 4 wrong
    // is refused.
    void countsAboveAllAreRefused() {
        ProgressBar bar;
        bar.setAll(5);
        QVERIFY(bar.setBad(3));
        QVERIFY(!bar.setGood(3));
        QCOMPARE(bar.good(), 0u);
        QVERIFY(bar.setGood(2));
        QVERIFY(!bar.setBad(4));
        QCOMPARE(bar.bad(), 3u);
        // The total is never refused, even below the counts; the parts then end at the bar's end.
        bar.setAll(2);
        QCOMPARE(bar.all(), 2u);
        // With 2 in all and 2 right, the first part already fills the 100 pixels. The 3 wrong ones
        // find no room, so one part is left, rounded at the right end.
        const auto parts = ProgressBar::segments(bar.all(), bar.good(), bar.bad(), QSizeF(100, 10), 3);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].rect.width(), 100.0);
        QCOMPARE(parts[0].rightRadius, 3.0);
    }

    // The height is a twentieth of the density at 120, 240, 320 and 480, but 160 and 640 have
    // values of their own, 10 and 48. The unlisted 213 gets the same as 160.
    void metricsByDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("radius");
        QTest::newRow("120") << 120 << 6 << 2;
        QTest::newRow("160") << 160 << 10 << 3;
        QTest::newRow("240") << 240 << 12 << 4;
        QTest::newRow("320") << 320 << 16 << 5;
        QTest::newRow("480") << 480 << 24 << 8;
        QTest::newRow("640 is 48 high") << 640 << 48 << 12;
        QTest::newRow("unlisted") << 213 << 10 << 3;
    }
    void metricsByDensity() {
        QFETCH(int, density);
        QFETCH(int, height);
        QFETCH(int, radius);
        // Set before the bar is built, because its height is read straight after construction.
        platform::ui::Density::Override o(density);
        ProgressBar bar;
        QCOMPARE(bar.height(), height);
        QCOMPARE(bar.sizeHint().height(), height);
        QCOMPARE(bar.minimumSizeHint().height(), height);
        QCOMPARE(bar.cornerRadius(), radius);
    }

    // The painted bar: the colours where the parts are, and rounded (background-showing) ends.
    void paintsThePartsAtTwoDensities() {
        for (int density : {240, 480}) {
            platform::ui::Density::Override o(density);
            ProgressBar bar;
            // The width is 300 at 240 and 600 at 480, so the borders at 30 and 50 percent fall on
            // whole pixels.
            bar.resize(density * 5 / 4, bar.height());
            bar.setAll(10);
            QVERIFY(bar.setGood(3));
            QVERIFY(bar.setBad(2));
            QImage img(bar.size(), QImage::Format_ARGB32);
            img.fill(Qt::white);
            // Without DrawWindowBackground the white fill stays wherever the bar paints nothing,
            // which is how the rounded corners can be checked.
            bar.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            QVERIFY(img.save(testsupport::galleryPath(density, QStringLiteral("progressbar"))));
            const int mid = bar.height() / 2;
            const int w = bar.width();
            // Samples at 15, 40 and 75 percent lie well inside the three parts, which end at 30,
            // 50 and 100 percent.
            QCOMPARE(img.pixelColor(w * 15 / 100, mid), ProgressBar::GOOD_COLOR);
            QCOMPARE(img.pixelColor(w * 40 / 100, mid), ProgressBar::BAD_COLOR);
            QCOMPARE(img.pixelColor(w * 75 / 100, mid), ProgressBar::REMAINING_COLOR);
            QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
            QCOMPARE(img.pixelColor(w - 1, 0), QColor(Qt::white));
            // Inner borders are square: full colour right up to the top edge.
            QCOMPARE(img.pixelColor(w * 30 / 100 + 2, 0), ProgressBar::BAD_COLOR);
        }
    }
};

QTEST_MAIN(TestProgressBar)
#include "tst_progressbar.moc"
