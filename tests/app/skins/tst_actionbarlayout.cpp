/*
 * Fills ActionBarLayout::Input by hand and compares the rectangles, sizes and flags that come
 * back, so the geometry is tested on plain values with no widget built. bar() supplies a base
 * input, and a test then changes the fields it is about before calling layout() or measure(). The
 * table-driven tests come in pairs: Qt Test runs a slot once for each row added by the slot of the
 * same name ending in _data, and QFETCH must use the column's exact name and type. metricsFor() is
 * checked alone and again as the source of the height that measure() uses.
 */
#include "app/skins/ActionBarLayout.h"

#include <QtTest>

using namespace app;

namespace {

// A 480-wide bar 60 high with 10 px bar paddings, a 60 px navigation group, an 80 px action
// group and title layout paddings of 5; the title text wants `title` pixels.
ActionBarLayout::Input bar(int title, bool navigation = true, bool action = true) {
    // Top and bottom paddings and the content height keep the defaults of Input.
    // centredAndAlignedTitles expects a title as high as the whole 60 px bar, so it depends on
    // those vertical defaults being zero.
    ActionBarLayout::Input in;
    in.size = QSize(480, 60);
    in.paddingLeft = in.paddingRight = 10;
    in.navigationVisible = navigation;
    in.actionVisible = action;
    in.navigationPreferred = QSize(60, 40);
    in.actionPreferred = QSize(80, 40);
    in.titleDisplayPreferred = QSize(title, 20);
    in.titleGroupPreferred = QSize(200, 30);
    in.titleLayoutPaddingLeft = in.titleLayoutPaddingRight = 5;
    return in;
}

} // namespace

class TestActionBarLayout : public QObject {
    Q_OBJECT

private slots:
    void metricRows_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("padding");
        // The other rows are this one scaled by density and rounded to the nearest pixel: 240
        // gives 172 * 240 / 640 = 64.5, so 65, and 52 * 240 / 640 = 19.5, so 20.
        QTest::newRow("640") << 640 << 172 << 52;
        QTest::newRow("480") << 480 << 129 << 39;
        QTest::newRow("320") << 320 << 86 << 26;
        QTest::newRow("240") << 240 << 65 << 20;
        QTest::newRow("160") << 160 << 43 << 13;
        // A density below the smallest row must still get usable metrics. It takes the 160 values
        // unchanged and is not scaled down further.
        QTest::newRow("120 takes the last row") << 120 << 43 << 13;
    }
    void metricRows() {
        QFETCH(int, density);
        QFETCH(int, height);
        QFETCH(int, padding);
        const auto m = ActionBarLayout::metricsFor(density);
        QCOMPARE(m.contentHeight, height);
        QCOMPARE(m.titleHorizontalPadding, padding);
    }

    // Each row: the title's preferred width, which groups show, the alignment, then where the
    // title display lands (x, width), or -1 for no title at all.
    void centredAndAlignedTitles_data() {
        QTest::addColumn<int>("title");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("action");
        QTest::addColumn<QString>("align");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        // (480 - 100) / 2 = 190. The groups differ in width, yet the centre is that of the bar and
        // not of the gap between them, as long as the title touches neither.
        QTest::newRow("centred on the whole bar") << 100 << true << true << "center" << 190 << 100;
        QTest::newRow("centred on the bar with only navigation") << 100 << true << false << "center" << 190 << 100;
        QTest::newRow("centred on the bar with only action") << 100 << false << true << "center" << 190 << 100;
        // (480 - 101) / 2 = 189.5, which must become 190; plain integer division would give 189.
        QTest::newRow("odd space rounds halves up") << 101 << true << true << "center" << 190 << 101;
        // 300 wide: centred at 90 its end + tr would reach 395, past the action group at 390.
        QTest::newRow("moves left from the action group") << 300 << true << true << "center" << 85 << 300;
        // Centred at 70 it is clear of navigation, but 410 + 5 passes 390. Moving 25 left gives
        // 45, which is under the limit of 65, so it starts at 65 and keeps 390 - 5 - 65 = 320.
        QTest::newRow("moves left to navigation + tl, then is cut") << 340 << true << true << "center" << 65 << 320;
        // Only action: the title moves left but not past NW + tl = 5, then is cut.
        QTest::newRow("moves left no further than navigation + tl") << 460 << false << true << "center" << 5 << 380;
        // Only navigation: centred at 50 it would start under the group (60 + 5): pushed right.
        QTest::newRow("pushed right of the navigation group") << 380 << true << false << "center" << 65 << 380;
        // Centred at 30, it is pushed to 65 and would end at 485. The width left is 480 - 65 - 5 =
        // 410: the bar's own right padding of 10 is not taken off for a centred title.
        QTest::newRow("pushed right and cut at the bar's end") << 420 << true << false << "center" << 65 << 410;
        // Both overlap: starts at NW + tl, as wide as the bar less both groups and both tl, tr.
        QTest::newRow("overlaps both groups") << 400 << true << true << "center" << 65 << 330;
        // Unlike the centred rows, an aligned title counts the bar paddings: x is 10 + 60 + 5 = 75
        // and the width is 480 - 75 - 5 - 80 - 10 = 310. The preferred width of 100 plays no part.
        QTest::newRow("left after padding, navigation and tl") << 100 << true << true << "left" << 75 << 310;
        QTest::newRow("right alignment fills the same room") << 100 << true << true << "right" << 75 << 310;
        // A hidden group gives its whole width back, so x falls by 60 to 15 and the width grows by
        // 60 to 370.
        QTest::newRow("left without navigation") << 100 << false << true << "left" << 15 << 370;
    }
    void centredAndAlignedTitles() {
        QFETCH(int, title);
        QFETCH(bool, navigation);
        QFETCH(bool, action);
        QFETCH(QString, align);
        QFETCH(int, x);
        QFETCH(int, width);
        auto in = bar(title, navigation, action);
        in.titleAlign = align;
        const auto g = ActionBarLayout::layout(in);
        QVERIFY(g.titleDisplayShown);
        QVERIFY(!g.titleGroupShown);
        QCOMPARE(g.titleDisplay.x(), x);
        QCOMPARE(g.titleDisplay.width(), width);
        QCOMPARE(g.titleDisplay.height(), 60);
    }

    void groupsArePlacedInsidePaddings() {
        auto in = bar(100);
        in.paddingTop = 4;
        in.paddingBottom = 6;
        const auto g = ActionBarLayout::layout(in);
        // Groups keep their preferred width but are stretched to the height between the paddings,
        // 60 - 4 - 6 = 50, instead of their preferred 40. The action group is set from the right
        // edge: 480 - 10 - 80 = 390.
        QCOMPARE(g.navigationGroup, QRect(10, 4, 60, 50));
        QCOMPARE(g.actionGroup, QRect(390, 4, 80, 50));
        QCOMPARE(g.titleDisplay.y(), 4);
    }

    void noRoomNoTitle_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("content");
        // The two paddings and the two groups need 10 + 60 + 80 + 10 = 160, so exactly nothing is
        // left. At 120 the remainder is -40, which must be treated the same way and not produce a
        // negative width.
        QTest::newRow("text, groups fill the bar") << 160 << false;
        QTest::newRow("text, groups overflow the bar") << 120 << false;
        QTest::newRow("content, groups fill the bar") << 160 << true;
    }
    void noRoomNoTitle() {
        QFETCH(int, width);
        QFETCH(bool, content);
        auto in = bar(100);
        in.size.setWidth(width);
        in.titleContentVisible = content;
        const auto g = ActionBarLayout::layout(in);
        QVERIFY(!g.titleDisplayShown);
        QVERIFY(!g.titleGroupShown);
    }

    void roomNotLargerThanTitlePaddings() {
        auto in = bar(100);
        in.size.setWidth(170);  // 10 px left for the title, tl + tr = 10
        const auto g = ActionBarLayout::layout(in);
        // Any room above zero keeps the title shown, even when its own paddings use all of it. The
        // result is then an empty rectangle at x 0, in contrast to the hidden title at width 160.
        QVERIFY(g.titleDisplayShown);
        QCOMPARE(g.titleDisplay.x(), 0);
        QCOMPARE(g.titleDisplay.width(), 0);
    }

    void titleContentSpansTheBar() {
        auto in = bar(100);
        in.titleContentVisible = true;
        const auto g = ActionBarLayout::layout(in);
        QVERIFY(g.titleGroupShown);
        QVERIFY(!g.titleDisplayShown);
        // Title content takes the full bar, ignoring bar paddings, its preferred 200 x 30 and the
        // groups, which stay shown over the same area.
        QCOMPARE(g.titleGroup, QRect(0, 0, 480, 60));
        QVERIFY(g.navigationShown && g.actionShown);
    }

    void measuring_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<bool>("content");
        QTest::addColumn<QSize>("size");
        // 10 + 60 + (5 + 100 + 5) + 80 + 10 wide; 2 + max(table, 40, 40, 20) + 3 high.
        QTest::newRow("640 text") << 640 << false << QSize(270, 177);
        QTest::newRow("120 text") << 120 << false << QSize(270, 48);
        // Content replaces the title text and its two paddings of 5: 10 + 60 + 200 + 80 + 10 =
        // 360. The height is 2 + 43 + 3 = 48, since 43 still exceeds the preferred heights.
        QTest::newRow("content") << 120 << true << QSize(360, 48);
    }
    void measuring() {
        QFETCH(int, density);
        QFETCH(bool, content);
        QFETCH(QSize, size);
        auto in = bar(100, false, false);  // the flags are not consulted
        in.paddingTop = 2;
        in.paddingBottom = 3;
        in.titleContentVisible = content;
        // measure() is given no density; the caller looks up the height first and passes it in
        // here.
        in.contentHeight = ActionBarLayout::metricsFor(density).contentHeight;
        QCOMPARE(ActionBarLayout::measure(in), size);
    }

    void flagsOfState_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("content");
        QTest::newRow("title") << "title" << false << false << false;
        QTest::newRow("titleWithNavigation") << "titleWithNavigation" << true << false << false;
        QTest::newRow("titleWithAction") << "titleWithAction" << false << true << false;
        QTest::newRow("titleContentWithNavigationAndAction") << "titleContentWithNavigationAndAction" << true << true
                                                             << true;
    }
    void flagsOfState() {
        QFETCH(QString, state);
        QFETCH(bool, navigation);
        QFETCH(bool, action);
        QFETCH(bool, content);
        // The three flags come from the state name alone, so a renamed state has to be matched in
        // this lookup.
        const auto f = ActionBarLayout::flagsOfState(state);
        QCOMPARE(f.navigation, navigation);
        QCOMPARE(f.action, action);
        QCOMPARE(f.titleContent, content);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below for its
// meta-object to be compiled in.
QTEST_MAIN(TestActionBarLayout)
#include "tst_actionbarlayout.moc"
