/*
 * Checks the sizes, sharing and content of the pictures in the two icon registries. Each test
 * describes a device by density, platform, screen and full picture size, then builds the brand
 * pictures first and the remaining icons from them. Expected pixels are dp times density divided
 * by 160, except for the large logos, which follow the screen. Equal cache keys show that two
 * entries share one bitmap, and scanning for visible pixels shows that a picture was really drawn.
 */
#include "app/globals/BrandIcons.h"
#include "app/globals/QuarnIcons.h"

#include <QtTest>

using namespace app;

namespace {

IconEnvironment environment(int density, bool ios, QSize screen = QSize(720, 1280), QString size = "360") {
    IconEnvironment e;
    e.density = density;
    e.ios = ios;
    e.metrics = SizeUtil::Metrics::forResolution(screen);
    e.fullPictureSize = size;
    return e;
}

// The order of the members matters: they are constructed as declared, and icons takes a reference
// to brand. Swapped, the icons would be built from a brand that does not exist yet.
struct Built {
    BrandIcons brand;
    QuarnIcons icons;
    explicit Built(const IconEnvironment& e) : brand(e), icons(e, brand) {}
};

// A bitmap with something drawn in it: some pixel is not transparent.
bool drawn(const QImage& image) {
    // Stops at the first visible pixel. A null image has no rows, so it counts as not drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The lowest row with a visible pixel in the columns [x0, x1).
int lowestDrawnRow(const QImage& image, int x0, int x1) {
    // Searches upwards from the bottom, so the first hit is the answer. The caller keeps x1 within
    // the width of the image.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = x0; x < x1; ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return y;
    // No visible pixel in these columns; -1 fails a check for a minimum row.
    return -1;
}

} // namespace

class TestIconRegistries : public QObject {
    Q_OBJECT

private slots:
    void platformHeights_data() {
        QTest::addColumn<bool>("ios");
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("kursy");
        QTest::addColumn<int>("opt");
        QTest::addColumn<int>("plus");
        // Density 240: one dp is 1.5 pixels.
        QTest::newRow("android") << false << 36 << 36 << 27 << 27;
        // Heights differ by platform and not only by density: 18 dp gives 27 pixels and 22 dp
        // gives 33, where Android has 24 dp (36) for the first two and 18 dp (27) for the third.
        QTest::newRow("ios") << true << 27 << 27 << 33 << 27;
    }
    void platformHeights() {
        QFETCH(bool, ios);
        const Built b(environment(240, ios));
        QFETCH(int, search);
        QFETCH(int, kursy);
        QFETCH(int, opt);
        QFETCH(int, plus);
        QCOMPARE(b.icons.SEARCH.height(), search);
        QCOMPARE(b.icons.KURSY.height(), kursy);
        QCOMPARE(b.icons.OPT.height(), opt);
        QCOMPARE(b.icons.PLUS.height(), plus);
    }

    void iosOnlyEntries() {
        const Built android(environment(240, false));
        // Entries that only iOS uses stay null on Android, so shared code has to test them before
        // drawing.
        QVERIFY(android.icons.BACK.isNull());
        QVERIFY(android.icons.MENU_IOS.isNull());
        const Built ios(environment(240, true));
        QCOMPARE(ios.icons.BACK.height(), 27);
        // An equal key means the icon is the brand's own bitmap and not a second rendering of it.
        QCOMPARE(ios.icons.BACK.cacheKey(), ios.brand.BACK.cacheKey());
        QCOMPARE(ios.icons.MENU_IOS.height(), 24);
    }

    void microphoneAt480() {
        const Built b(environment(480, false));
        for (const QImage* mic : {&b.icons.MIC_INACTIVE, &b.icons.MIC_ACTIVE, &b.icons.MIC_OK, &b.icons.MIC_FAIL,
                                  &b.icons.MIC_SPINNER})
            QCOMPARE(mic->height(), 264);
    }

    void largeLogosIgnoreDensity_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("160") << 160;
        QTest::newRow("480") << 480;
    }
    void largeLogosIgnoreDensity() {
        QFETCH(int, density);
        const Built b(environment(density, false, QSize(720, 1280)));
        // 432 is 0.6 of the screen's 720 and 768 is 0.6 of its 1280. Both rows expect the same
        // widths, so density must not enter the calculation.
        QCOMPARE(b.icons.LOGO_PORTRAIT.width(), 432);
        QCOMPARE(b.icons.LOGO_LANDSCAPE.width(), 768);
        QCOMPARE(b.icons.ZOOM_PORTRAIT.width(), 432);
    }

    void sharedBitmaps() {
        const Built b(environment(320, false));
        QCOMPARE(b.brand.ZOOM_LANDSCAPE.cacheKey(), b.brand.ZOOM_PORTRAIT.cacheKey());
        // The brand registry has BACK on Android as well, although the icon registry leaves its
        // own entry null there.
        QCOMPARE(b.brand.LOGO_MINI.cacheKey(), b.brand.BACK.cacheKey());
        QCOMPARE(b.icons.LOGO_F.cacheKey(), b.brand.LOGO_F.cacheKey());
        QCOMPARE(b.icons.ZOOM_LANDSCAPE.cacheKey(), b.icons.ZOOM_PORTRAIT.cacheKey());
    }

    void placeholderFollowsFullPictureSize_data() {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("height");
        // The setting is text holding a size in dp: 360 times 1.5 is 540 pixels, and 720 gives
        // 1080.
        QTest::newRow("360 dp at 240") << "360" << 540;
        QTest::newRow("720 dp at 240") << "720" << 1080;
    }
    void placeholderFollowsFullPictureSize() {
        QFETCH(QString, size);
        QFETCH(int, height);
        const Built b(environment(240, false, QSize(720, 1280), size));
        QCOMPARE(b.icons.PIC_GRAY.height(), height);
    }

    void menuLogoIsLogoAndTriangle() {
        const Built b(environment(240, false));
        const QImage& menu = b.brand.LOGO_MENU;
        QCOMPARE(menu.height(), b.brand.LOGO_F.height());
        // 20 dp at 1.5 pixels each. The triangle beside the logo is 8 dp high, so 12 pixels, and
        // 10 dp wide, so 15.
        QCOMPARE(menu.height(), 30);
        QCOMPARE(menu.width(), b.brand.LOGO_F.width() + 15);  // the triangle, 8 dp high, 10 × 8 drawn
        // Bottoms aligned: the triangle's picture ends on the last row.
        const int triangleX = b.brand.LOGO_F.width();
        // Twelve rows aligned to the bottom of thirty are rows 18 to 29. Rows 0 to 16 must be
        // empty, which leaves row 17 for a softened edge.
        QVERIFY(!drawn(menu.copy(triangleX, 0, menu.width() - triangleX, 17)));
        // The last row is 29; accepting 28 allows for an edge too faint to count.
        QVERIFY(lowestDrawnRow(menu, triangleX, menu.width()) >= 28);
    }

    // Every rasterised entry has its picture at its size in dp: a missing or broken file shows.
    void everyEntryIsDrawn_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("dp");
        // These names, the sizes below and the pointers in everyEntryIsDrawn are matched by
        // position alone. A new entry has to go to the same place in all three lists, or a picture
        // is checked against another one's size.
        const char* names[] = {"SEARCH", "PLUS", "PLAY", "PLAY_GRAY", "OPT", "KURSY", "LIST_BUTTON",
                               "LIST_BUTTON_INACTIVE", "CAMERA", "IMAGE", "EDIT", "MIC_INACTIVE", "MIC_ACTIVE",
                               "MIC_OK", "MIC_FAIL", "MIC_SPINNER", "KEYBOARD_WHITE", "SPEECH", "SPEECH_GRAY",
                               "SPEECH_WHITE", "BULB", "BULB_GRAY", "TRASH", "NAPIS", "DELETE", "TRIANGLE", "SORT",
                               "LOGO_F", "LOGO_MENU", "LOGO_MINI"};
        const int dps[] = {24, 18, 24, 24, 18, 24, 46, 46, 16, 16, 16, 88, 88, 88, 88, 88, 10, 22, 22, 22, 22, 22,
                           22, 20, 18, 10, 10, 20, 20, 18};
        // The loop is bounded by the names, so there has to be a size for each of them.
        for (int i = 0; i < int(std::size(names)); ++i)
            QTest::newRow(names[i]) << i << dps[i];
    }
    void everyEntryIsDrawn() {
        QFETCH(int, which);
        QFETCH(int, dp);
        // At density 160 one dp is one pixel, so the dp column can be compared with the height
        // directly.
        const Built b(environment(160, false));
        const QuarnIcons& i = b.icons;
        const QImage* all[] = {&i.SEARCH, &i.PLUS, &i.PLAY, &i.PLAY_GRAY, &i.OPT, &i.KURSY, &i.LIST_BUTTON,
                               &i.LIST_BUTTON_INACTIVE, &i.CAMERA, &i.IMAGE, &i.EDIT, &i.MIC_INACTIVE,
                               &i.MIC_ACTIVE, &i.MIC_OK, &i.MIC_FAIL, &i.MIC_SPINNER, &i.KEYBOARD_WHITE, &i.SPEECH,
                               &i.SPEECH_GRAY, &i.SPEECH_WHITE, &i.BULB, &i.BULB_GRAY, &i.TRASH, &i.NAPIS,
                               &i.DELETE, &i.TRIANGLE, &i.SORT, &i.LOGO_F, &i.LOGO_MENU, &i.LOGO_MINI};
        const QImage& image = *all[which];
        QCOMPARE(image.height(), dp);
        QVERIFY(image.width() > 0);
        // Needed for the next check to mean anything: in an image without alpha every pixel reads
        // as opaque and would count as drawn.
        QVERIFY(image.hasAlphaChannel());
        QVERIFY(drawn(image));
    }

    void everyPictureLoads() {
        const Built b(environment(160, true));
        const QuarnIcons& i = b.icons;
        for (const Picture* p : {&i.LOOKING, &i.IF_KNOW, &i.CHOOSE, &i.COPY, &i.TEXT, &i.LOOKING_BLUE,
                                 &i.IF_KNOW_BLUE, &i.CHOOSE_BLUE, &i.COPY_BLUE, &i.TEXT_BLUE, &i.YES, &i.NO,
                                 &i.PLACEHOLDER, &i.SET_PLACEHOLDER, &i.SEARCH_IOS, &i.PLUS_IOS, &i.PLAY_GRAY_SVG,
                                 &i.PLAY2_GRAY_SVG, &i.LOGO_2, &b.brand.TRIANGLE_SVG}) {
            // Loading and rendering are checked separately: a picture may load and still leave
            // nothing visible when scaled to a bitmap.
            QVERIFY(!p->isNull());
            QVERIFY(drawn(SizeUtil::scaleToHeight(*p, 24)));
        }
        // The header pictures of the mode screens: 8 dp wide for self evaluation, 12 for the others.
        QCOMPARE(SizeUtil::multiScaleAt(240, i.IF_KNOW, SizeUtil::TO_WIDTH, 8).width(), 12);
        // TO_WIDTH makes the number a width: 12 dp at 1.5 is 18 pixels, as 8 dp is 12 in the line
        // above.
        QCOMPARE(SizeUtil::multiScaleAt(240, i.CHOOSE, SizeUtil::TO_WIDTH, 12).width(), 18);
    }

    void theRegistryIsBuiltOnce() {
        const QuarnIcons& first = QuarnIcons::instance();
        const QuarnIcons& second = QuarnIcons::instance();
        QCOMPARE(&first, &second);
        QCOMPARE(first.LIST_BUTTON.cacheKey(), second.LIST_BUTTON.cacheKey());
        // The shared icon registry is built on the shared brand registry, so the logo exists once
        // in memory for both.
        QCOMPARE(first.LOGO_F.cacheKey(), BrandIcons::instance().LOGO_F.cacheKey());
    }
};

QTEST_MAIN(TestIconRegistries)
#include "tst_iconregistries.moc"
