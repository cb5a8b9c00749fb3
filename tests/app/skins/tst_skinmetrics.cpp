/*
 * Checks the plain arithmetic behind the skins: for a given screen density, which sizes, picture
 * classes, style names and rectangles come out. Most tests are tables in which one row holds a
 * density or state and the numbers expected for it, and the test body makes one call and compares.
 * The toggle, menu tile and icon tests go a step further and feed a component size into the
 * metrics to check where the parts are placed. No widget is created, so a failure here points at
 * the numbers or rules and not at painting.
 */
#include "app/skins/SkinMetrics.h"

#include <QtTest>

using namespace app::skins;

// Qt Test runs the private slots in order of declaration. A slot ending in _data is not a test
// itself: it runs first and fills the table for its namesake, which then runs once per row.
// Renaming one of a pair without the other breaks the link.
class TestSkinMetrics : public QObject {
    Q_OBJECT

private slots:
    // The row is an unnamed list, so its order must stay the same as in the list built by
    // navigationButtonRows. The column type must also match the type given to QFETCH exactly.
    void navigationButtonRows_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QList<int>>("row");  // border, top, bottom, left, right, width, height
        QTest::newRow("640") << 640 << QList<int>{2, 10, 10, 20, 20, 106, 86};
        QTest::newRow("480: top and bottom differ") << 480 << QList<int>{2, 8, 10, 15, 15, 79, 64};
        QTest::newRow("320") << 320 << QList<int>{1, 5, 5, 10, 10, 53, 43};
        QTest::newRow("240") << 240 << QList<int>{1, 5, 5, 8, 8, 40, 32};
        QTest::newRow("160") << 160 << QList<int>{1, 3, 3, 5, 5, 26, 21};
        // Same numbers as 160: below 160 the button does not shrink any further.
        QTest::newRow("120") << 120 << QList<int>{1, 3, 3, 5, 5, 26, 21};
    }
    void navigationButtonRows() {
        QFETCH(int, density);
        QFETCH(QList<int>, row);
        const auto m = NavigationButtonMetrics::forDensity(density);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QList<int>{m.border, m.paddingTop, m.paddingBottom, m.paddingLeft, m.paddingRight, m.defaultWidth,
                             m.defaultHeight}),
                 row);
    }

    // The second argument multiplies the border and the top, bottom and left paddings; right
    // padding, width and height stay as they are. From the 480 row with factor 2: border 2 becomes
    // 4, top 8 becomes 16, bottom 10 becomes 20 and left 15 becomes 30, while right remains 15.
    void menuVariantScalesBorderAndThreePaddings() {
        const auto plain = NavigationButtonMetrics::forDensity(480);
        const auto one = NavigationButtonMetrics::menuForDensity(480, 1);
        QCOMPARE(one.paddingTop, plain.paddingTop);
        QCOMPARE(one.border, plain.border);
        const auto two = NavigationButtonMetrics::menuForDensity(480, 2);
        QCOMPARE(two.border, 4);
        QCOMPARE(two.paddingTop, 16);
        QCOMPARE(two.paddingBottom, 20);
        QCOMPARE(two.paddingLeft, 30);
        QCOMPARE(two.paddingRight, 15);
        QCOMPARE(two.defaultWidth, 79);
        QCOMPARE(two.defaultHeight, 64);
    }

    // The expanding variant starts at 0.66 of the plain width and may grow up to it: 264 × 0.66 =
    // 174.24 with a maximum of 264 at density 240, and twice that at 480. For the plain button the
    // expected maximum is 0.
    void quarnButton_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<bool>("expanding");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("gap");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("maxWidth");
        QTest::newRow("240") << 240 << false << 15.0 << 7.0 << 264.0 << 68.0 << 0.0;
        QTest::newRow("480") << 480 << false << 30.0 << 14.0 << 528.0 << 136.0 << 0.0;
        QTest::newRow("expanding 240") << 240 << true << 15.0 << 7.0 << 174.24 << 68.0 << 264.0;
        QTest::newRow("expanding 480") << 480 << true << 30.0 << 14.0 << 348.48 << 136.0 << 528.0;
    }
    void quarnButton() {
        QFETCH(int, density);
        QFETCH(bool, expanding);
        QFETCH(double, padding);
        QFETCH(double, gap);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, maxWidth);
        const auto m = expanding ? QuarnButtonMetrics::expandingForDensity(density)
                                 : QuarnButtonMetrics::forDensity(density);
        QCOMPARE(m.cornerEllipse, 20.0);
        QCOMPARE(m.border, 0.0);
        QCOMPARE(m.padding, padding);
        QCOMPARE(m.gap, gap);
        // The width is a fraction with no exact binary form, so it is compared with a relative
        // tolerance. That works because no expected width is 0, where qFuzzyCompare is of no use.
        QVERIFY(qFuzzyCompare(m.defaultWidth, width));
        QCOMPARE(m.defaultHeight, height);
        QCOMPARE(m.maxWidth, maxWidth);
    }

    void toggleRows_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QList<double>>("row");  // TW, TH, S, B, shadow, inner, outer, overlay
        QTest::newRow("480") << 480 << QList<double>{140, 84, 2, 2, -2, 20, 34, 480};
        QTest::newRow("320") << 320 << QList<double>{94, 56, 2, 2, -2, 14, 22, 320};
        QTest::newRow("240") << 240 << QList<double>{70, 42, 2, 1, -1, 10, 17, 240};
        QTest::newRow("160") << 160 << QList<double>{47, 28, 1, 1, -1, 7, 11, 160};
        // A density above the largest listed one does not take the 480 row but falls through to
        // the 160 numbers, just as 120 does.
        QTest::newRow("640 takes the last row") << 640 << QList<double>{47, 28, 1, 1, -1, 7, 11, 160};
        QTest::newRow("120") << 120 << QList<double>{47, 28, 1, 1, -1, 7, 11, 160};
    }
    void toggleRows() {
        QFETCH(int, density);
        QFETCH(QList<double>, row);
        const auto m = ToggleMetrics::forDensity(density);
        // overlayClass is converted by hand because a braced list of doubles accepts no implicit
        // conversion from an integer variable.
        QCOMPARE((QList<double>{m.thumbWidth, m.thumbHeight, m.stroke, m.border, m.labelShadowOffset, m.innerPadding,
                                m.outerPadding, double(m.overlayClass)}),
                 row);
        QCOMPARE(m.cornerEllipse(), m.thumbHeight);
    }

    // At 320 the thumb is 94 × 56 with a border of 2. The minimum is a square made from the thumb
    // width, 94 + 2 × 2 = 98 both ways, while the measured height comes from the thumb height, 56
    // + 2 × 2 = 60. The measured width adds the label width 50 and the inner and outer paddings,
    // 14 and 22.
    void toggleSizes() {
        const auto m = ToggleMetrics::forDensity(320);
        QCOMPARE(ToggleGeometry::minimumSize(m), QSizeF(98, 98));
        QCOMPARE(ToggleGeometry::measuredSize(m, 50).height(), 60.0);
        QCOMPARE(ToggleGeometry::measuredSize(m, 50).width(), 94.0 + 50 + 14 + 22 + 4);
    }

    // At position 1 the accent colour fills the visible track left of the thumb and the
    // selected label stands outer padding from the left edge; at 0 the error colour fills the
    // track right of the thumb and the unselected label stands inner padding right of it.
    void toggleSlide_data() {
        QTest::addColumn<double>("position");
        QTest::newRow("unselected") << 0.0;
        QTest::newRow("half") << 0.5;
        QTest::newRow("selected") << 1.0;
    }
    void toggleSlide() {
        QFETCH(double, position);
        // At 240 the thumb is 70 × 42 and the border 1. A 200 × 50 switch leaves 198 × 48 inside,
        // the 42 high strip is centred at (50 - 42) / 2 = 4, and the thumb can travel 198 - 70 =
        // 128.
        const auto m = ToggleMetrics::forDensity(240);
        const auto g = ToggleGeometry::compute(m, QSizeF(200, 50), position);
        QCOMPARE(g.content, QSizeF(198, 48));
        QCOMPARE(g.contents, QRectF(1, 4, 198, 42));
        const double thumbX = g.slideX;
        QCOMPARE(thumbX, 128 * position);
        // Half of the thumb width 70. Fills and labels are given relative to the thumb, so the
        // checks below shift them by thumbX to get track positions.
        const double thumbCentre = thumbX + 35;
        // Accent reaches from the left up to the thumb's centre, error from there to the right.
        QCOMPARE(g.accentFill.translated(thumbX, 0).right(), thumbCentre);
        QCOMPARE(g.errorFill.translated(thumbX, 0).left(), thumbCentre);
        QVERIFY(g.accentFill.translated(thumbX, 0).left() <= 0);
        QVERIFY(g.errorFill.translated(thumbX, 0).right() >= 198);
        // Both labels get the thumb's travel less the inner padding 10 and the outer padding 17,
        // which is 101.
        const double LW = 128 - 10 - 17;
        QCOMPARE(g.selectedLabel.width(), LW);
        QCOMPARE(g.unselectedLabel.translated(thumbX, 0).left(), thumbX + 70 + 10);
        QCOMPARE(g.selectedLabel.translated(thumbX, 0).left(), thumbX - 128 + 17);
        if (position == 1.0)
            QCOMPARE(g.selectedLabel.translated(thumbX, 0).left(), 17.0);
    }

    // A size below the thumb is raised to the thumb's 70 × 42. The travel is then 70 - 70 = 0, so
    // the thumb stays at 0 even at position 1 instead of going negative.
    void toggleNeverSmallerThanThumb() {
        const auto m = ToggleMetrics::forDensity(240);
        const auto g = ToggleGeometry::compute(m, QSizeF(10, 10), 1);
        QCOMPARE(g.content, QSizeF(70, 42));
        QCOMPARE(g.slideX, 0.0);
    }

    // Selection alone decides the picture; being pressed or disabled makes no difference.
    void checkBoxPictures_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("on");
        QTest::newRow("up") << "up" << false;
        QTest::newRow("down") << "down" << false;
        QTest::newRow("disabled") << "disabled" << false;
        QTest::newRow("upAndSelected") << "upAndSelected" << true;
        QTest::newRow("downAndSelected") << "downAndSelected" << true;
        QTest::newRow("disabledAndSelected") << "disabledAndSelected" << true;
    }
    void checkBoxPictures() {
        QFETCH(QString, state);
        QFETCH(bool, on);
        QCOMPARE(CheckBoxPictures::showsOnPicture(state), on);
    }

    void pictureClasses() {
        for (int d : {160, 240, 320, 480, 640})
            QCOMPARE(CheckBoxPictures::onPictureClass(d), d);
        QCOMPARE(CheckBoxPictures::onPictureClass(120), 120);
        // A density between two classes, here 213, goes to the 120 picture and not to the nearest
        // one.
        QCOMPARE(CheckBoxPictures::onPictureClass(213), 120);
        for (int d : {240, 320, 480, 640})
            QCOMPARE(TextInputPictures::borderPictureClass(d), d);
        QCOMPARE(TextInputPictures::borderPictureClass(160), 160);
        // Here 160 is the smallest class, so 120 borrows its picture.
        QCOMPARE(TextInputPictures::borderPictureClass(120), 160);
    }

    // The rule yields the name of a style, not a colour. An entry that shows the caret looks like
    // a pressed one.
    void menuItemFill_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("style");
        QTest::newRow("up") << "up" << "chromeColor";
        QTest::newRow("down") << "down" << "focusColor";
        QTest::newRow("showsCaret") << "showsCaret" << "focusColor";
        QTest::newRow("disabled") << "disabled" << "chromeColor";
    }
    void menuItemFill() {
        QFETCH(QString, state);
        QFETCH(QString, style);
        QCOMPARE(MenuItemRules::fillStyle(state), style);
    }

    void iconFitting_data() {
        QTest::addColumn<QSizeF>("entry");
        QTest::addColumn<double>("padding");
        QTest::addColumn<QSizeF>("icon");
        QTest::addColumn<QRectF>("fitted");
        // 100 × 100 entry: at least 20 on every side, a 60 × 60 box.
        QTest::newRow("wide icon fits the width, centred vertically")
            << QSizeF(100, 100) << 0.0 << QSizeF(40, 20) << QRectF(20, 35, 60, 30);
        // The icon keeps its proportions and may be enlarged: 20 × 40 grows by 60 / 40 = 1.5 to 30
        // × 60, and the spare width puts it at 20 + (60 - 30) / 2 = 35.
        QTest::newRow("tall icon fits the height, centred horizontally")
            << QSizeF(100, 100) << 0.0 << QSizeF(20, 40) << QRectF(35, 20, 30, 60);
        QTest::newRow("paddings above a fifth count") << QSizeF(100, 100) << 30.0 << QSizeF(10, 10)
                                                      << QRectF(30, 30, 40, 40);
        // The height is the limit: a fifth of 50 is 10, leaving 30, and the icon is centred at
        // (200 - 30) / 2 = 85.
        QTest::newRow("wide entry") << QSizeF(200, 50) << 0.0 << QSizeF(10, 10) << QRectF(85, 10, 30, 30);
        // Paddings of 15 on both sides exceed 20, so the icon shrinks to nothing instead of
        // getting a negative size.
        QTest::newRow("entry smaller than its paddings") << QSizeF(20, 20) << 15.0 << QSizeF(10, 10)
                                                         << QRectF(15, 10, 0, 0);
    }
    void iconFitting() {
        QFETCH(QSizeF, entry);
        QFETCH(double, padding);
        QFETCH(QSizeF, icon);
        QFETCH(QRectF, fitted);
        QCOMPARE(MenuItemRules::fitIcon(entry, padding, padding, padding, padding, icon), fitted);
    }

    // The separator is twice as heavy as the divider from 240 up; at 160 and below both are 1.
    void viewMenuWeights_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("divider");
        QTest::addColumn<int>("separator");
        QTest::newRow("640") << 640 << 2 << 4;
        QTest::newRow("320") << 320 << 2 << 4;
        QTest::newRow("240") << 240 << 1 << 2;
        QTest::newRow("160") << 160 << 1 << 1;
        QTest::newRow("120") << 120 << 1 << 1;
    }
    void viewMenuWeights() {
        QFETCH(int, density);
        QFETCH(int, divider);
        QFETCH(int, separator);
        const auto m = ViewMenuMetrics::forDensity(density);
        QCOMPARE(m.dividerWeight, divider);
        QCOMPARE(m.separatorWeight, separator);
    }

    void tenEntriesMakeTwoRowsOfFive() {
        const auto m = ViewMenuMetrics::forDensity(320);  // divider 2, separator 4
        const auto tiles = m.tiles(10, QSizeF(504, 200));
        QCOMPARE(tiles.size(), 10);
        // (504 - 4 × 4) / 5 = 97.6 wide; (200 - 6 - 4 - 4) / 2 = 93 high.
        QCOMPARE(tiles[0], QRectF(0, 6, 97.6, 93));
        // A column step is the tile plus a separator, 97.6 + 4 = 101.6. The second row starts at 6
        // + 93 + 4 = 103, and another separator stays free below it.
        QCOMPARE(tiles[4], QRectF(4 * 101.6, 6, 97.6, 93));
        QCOMPARE(tiles[5], QRectF(0, 103, 97.6, 93));
        QCOMPARE(tiles[9].right(), 504.0);
        QCOMPARE(tiles[9].bottom(), 196.0);
        QVERIFY(m.tiles(0, QSizeF(504, 200)).isEmpty());
        QVERIFY(ViewMenuMetrics::isClosedState("closedAndLandscape"));
        QVERIFY(!ViewMenuMetrics::isClosedState("disabledAndLandscape"));
    }

    // The list spans the full width and ends 2 above the bottom edge: 400 - 200 - 2 = 198. A
    // disabled callout still counts as open.
    void calloutListAtTheBottom() {
        QCOMPARE(MenuCalloutRules::listRect(QSizeF(300, 400), 200), QRectF(0, 198, 300, 200));
        QVERIFY(MenuCalloutRules::isOpenState("normal"));
        QVERIFY(MenuCalloutRules::isOpenState("disabled"));
        QVERIFY(!MenuCalloutRules::isOpenState("closed"));
    }
};

// Generates main(). The .moc include after it is needed because the Q_OBJECT class is declared in
// a .cpp file.
QTEST_MAIN(TestSkinMetrics)
#include "tst_skinmetrics.moc"
