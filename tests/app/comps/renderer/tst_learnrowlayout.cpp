// Where the parts of a learn row go, at densities 240 and 480, and the pieces of its progress bar.
#include "app/comps/renderer/LearnRowLayout.h"

#include <QtTest>

using namespace app;

using Part = MiniProgressBarShape::Part;
// Lets the optional travel as a column value of the test table, which QtTest stores and fetches by
// its meta type.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A complete row at scale 1: both button texts, a message and a progress text are set, so a test
// can take this and reset one part to see what moves. The expected numbers below are all derived
// from these values; changing one here shifts several tests.
LearnRowLayout::Input at240() {
    LearnRowLayout::Input in;
    in.row = {480, 100};
    in.scale = 1;
    in.paddingLeft = 10;
    in.paddingRight = 15;
    in.verticalGap = 4;
    // Taken from the function under test, not written as a number, so the 8 from the padding table
    // also decides where the button stands.
    in.layoutPaddingRight = LearnRowLayout::layoutPaddingRightFor(240);
    in.picture = {64, 64};
    in.decorator = {60, 50};
    in.label = QSizeF(30, 14);
    in.count = QSizeF(20, 18);
    in.messageX = 84;
    in.messageHeight = 20;
    in.progressText = QSizeF(40, 12);
    return in;
}

// Mostly the scale 1 row doubled, but button, label and progress text have odd sizes (121, 61 x
// 29, 80 x 25), so centring yields half pixels. The count stays unset, which makes this the case
// of a lone label.
LearnRowLayout::Input at480() {
    LearnRowLayout::Input in;
    in.row = {960, 200};
    in.scale = 2;
    in.paddingLeft = 20;
    in.paddingRight = 30;
    in.verticalGap = 8;
    in.layoutPaddingRight = LearnRowLayout::layoutPaddingRightFor(480);
    in.picture = {128, 128};
    in.decorator = {121, 100};
    in.label = QSizeF(61, 29);
    in.messageX = 168;
    in.messageHeight = 40;
    in.progressText = QSizeF(80, 25);
    return in;
}

} // namespace

class TestLearnRowLayout : public QObject {
    Q_OBJECT
private slots:
    // From 160 up the values follow 5 px per 160 of density, rounded: 240 gives 7.5 and so 8. At
    // 120 the ratio would give 3.75, yet the padding stays at the 5 of density 160.
    void paddingByDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("padding");
        QTest::newRow("640") << 640 << 20;
        QTest::newRow("480") << 480 << 15;
        QTest::newRow("320") << 320 << 10;
        QTest::newRow("240") << 240 << 8;
        QTest::newRow("160") << 160 << 5;
        QTest::newRow("120") << 120 << 5;
    }
    void paddingByDensity() {
        QFETCH(int, density);
        QFETCH(int, padding);
        QCOMPARE(LearnRowLayout::layoutPaddingRightFor(density), padding);
    }

    void fullRowAt240() {
        const auto out = LearnRowLayout::compute(at240());
        // Centred in the row's height: (100 - 64) / 2 = 18, with x being the left padding.
        QCOMPARE(out.picture, QRectF(10, 18, 64, 64));
        // x is 480 - 15 - 8 - 60 = 397 and y is (100 - 50) / 2 = 25.
        QCOMPARE(out.decorator, QRectF(397, 25, 60, 50)); // 8 px before the paddingRight margin
        // From the top of the button: gap 6, label 14, gap 6, count 18, gap 6.
        QCOMPARE(out.label.value(), QRectF(413, 31, 30, 14));
        // The two texts are not quite centred on the button. Exact centring would put the label at
        // x 412 and the count at 417; the label stands 1 px further right and the count 1 px
        // further left.
        QCOMPARE(out.count.value(), QRectF(416, 51, 20, 18));
        // Message, gap and bar are centred as one block: 20 + 4 + 10 = 34, and (100 - 34) / 2 =
        // 33.
        QCOMPARE(out.message.value(), QPointF(84, 33));
        // The block alone would put the bar at 33 + 20 + 4 = 57; it is then pushed 5 px down to
        // 62. It starts 3 px right of the message's x.
        QCOMPARE(out.bar, QRectF(87, 62, 80, 10));
        // Starts 4 px after the bar's right edge at 167 and is centred on the bar's height. Being
        // 2 px taller than the bar, it begins 1 px above it.
        QCOMPARE(out.progressText.value(), QRectF(171, 61, 40, 12));
    }

    void labelOnlyAt480() {
        const auto out = LearnRowLayout::compute(at480());
        QCOMPARE(out.picture, QRectF(20, 36, 128, 128));
        QCOMPARE(out.decorator, QRectF(794, 50, 121, 100)); // 15 px before the margin
        // x is 794 + (121 - 61) / 2 + 1 = 825, so the 1 px shift to the right does not grow with
        // the scale.
        QCOMPARE(out.label.value(), QRectF(825, 85.5, 61, 29)); // centred: 35.5 above and below
        QVERIFY(!out.count);
        // Bar: 80 x 10 scaled, 5 x s² below the block's bottom edge.
        QCOMPARE(out.bar, QRectF(174, 134, 160, 20));
        // Half pixels are kept, not rounded: 134 + (20 - 25) / 2 = 131.5.
        QCOMPARE(out.progressText.value(), QRectF(342, 131.5, 80, 25));
    }

    void oneTextSitsInTheMiddle_data() {
        QTest::addColumn<bool>("label");
        QTest::newRow("count only") << false;
        QTest::newRow("label only") << true;
    }
    void oneTextSitsInTheMiddle() {
        QFETCH(bool, label);
        auto in = at240();
        if (label)
            in.count.reset();
        else
            in.label.reset();
        const auto out = LearnRowLayout::compute(in);
        const QRectF text = label ? out.label.value() : out.count.value();
        // QRectF::bottom() is top plus height, without the off-by-one of QRect, so the two gaps
        // compare directly: 18 px each for the label, 16 px each for the count.
        QCOMPARE(text.top() - out.decorator.top(), out.decorator.bottom() - text.bottom());
    }

    void buttonWithoutTexts() {
        auto in = at240();
        in.label.reset();
        in.count.reset();
        const auto out = LearnRowLayout::compute(in);
        QVERIFY(!out.label && !out.count);
        // The button's place does not depend on its texts; this is the same rectangle as in the
        // full row.
        QCOMPARE(out.decorator, QRectF(397, 25, 60, 50));
    }

    void noMessageCentresTheBar() {
        auto in = at240();
        in.messageHeight.reset();
        const auto out = LearnRowLayout::compute(in);
        QVERIFY(!out.message);
        // Without a message the bar stands at (100 - 10) / 2 = 45, so the 5 px push downwards
        // falls away too. Its x still follows messageX.
        QCOMPARE(out.bar, QRectF(87, 45, 80, 10));
    }

    void progressBar_data() {
        QTest::addColumn<std::optional<double>>("progress");
        QTest::addColumn<QList<Part>>("parts");
        // Corners are rounded only at the outer ends of the bar, so where green and grey meet both
        // radii are 0. Unset progress gives no parts at all, unlike 0, which gives a full grey
        // bar.
        const QColor g = MiniProgressBarShape::DONE_COLOR, r = MiniProgressBarShape::REST_COLOR;
        QTest::newRow("never set") << std::optional<double>() << QList<Part>{};
        QTest::newRow("0") << std::optional<double>(0) << QList<Part>{{QRectF(0, 0, 100, 10), 3, 3, r}};
        QTest::newRow("1") << std::optional<double>(1) << QList<Part>{{QRectF(0, 0, 100, 10), 3, 3, g}};
        QTest::newRow("0.5") << std::optional<double>(0.5)
                             << QList<Part>{{QRectF(0, 0, 50, 10), 3, 0, g}, {QRectF(50, 0, 50, 10), 0, 3, r}};
        // A green piece of 1 or 2 px is left out. The grey then moves to x 0 and takes both
        // rounded ends, but keeps its reduced width of 99 or 98.
        QTest::newRow("0.01: no green") << std::optional<double>(0.01) << QList<Part>{{QRectF(0, 0, 99, 10), 3, 3, r}};
        QTest::newRow("0.02: no green") << std::optional<double>(0.02) << QList<Part>{{QRectF(0, 0, 98, 10), 3, 3, r}};
        QTest::newRow("0.25: grey from the whole part")
            << std::optional<double>(0.255)
            << QList<Part>{{QRectF(0, 0, 25.5, 10), 3, 0, g}, {QRectF(25, 0, 74.5, 10), 0, 3, r}};
    }
    void progressBar() {
        QFETCH(std::optional<double>, progress);
        QFETCH(QList<Part>, parts);
        const auto got = MiniProgressBarShape::parts(progress, 100, 10);
        // QCOMPARE leaves the function on a mismatch, so the loop can index both lists by the same
        // i.
        QCOMPARE(got.size(), parts.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].rect.x(), parts[i].rect.x());
            // qFuzzyCompare is relative and unreliable near zero; adding 1 to both sides avoids
            // that. Some tolerance is needed because 100 * 0.255 need not come out as exactly
            // 25.5.
            QVERIFY(qFuzzyCompare(got[i].rect.width() + 1, parts[i].rect.width() + 1));
            QCOMPARE(got[i].rect.height(), parts[i].rect.height());
            QCOMPARE(got[i].leftRadius, parts[i].leftRadius);
            QCOMPARE(got[i].rightRadius, parts[i].rightRadius);
            QCOMPARE(got[i].color, parts[i].color);
        }
    }
};

QTEST_GUILESS_MAIN(TestLearnRowLayout)
#include "tst_learnrowlayout.moc"
