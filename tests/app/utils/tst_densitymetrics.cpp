/*
 * Checks how a screen's resolution and dpi become a density class, and how that class drives
 * button heights, paddings, picture sizes and rasterised images. Most slots call functions that
 * take the density or resolution as an argument and so do not depend on the device.
 * runsAtTheProfilesDensity instead works on process-wide state, where some values stay fixed after
 * first use. The image tests draw a two-coloured picture or plain blocks, so size, orientation and
 * position can be read from single pixels.
 */
#include "app/utils/DPI.h"
#include "app/utils/SizeUtil.h"
#include "platform/ui/DeviceProfile.h"

#include <QtTest>

using namespace app;

namespace {

// A 10 × 20 drawing: red upper half, blue lower half, on a transparent ground.
const char* const kTwoBlocks =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 20' width='10' height='20'>"
    "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
    "<rect x='0' y='10' width='10' height='10' fill='#0000ff'/></svg>";

// The file belongs to the caller's temporary directory, which deletes it when it goes out of
// scope, so the callers keep the directory until the image is made. A failed open returns an empty
// Picture.
Picture twoBlocks(QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("blocks.svg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(kTwoBlocks);
    // Closing flushes the buffered bytes before the picture is made from the path.
    file.close();
    return Picture::svg(path);
}

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace

class TestDensityMetrics : public QObject {
    Q_OBJECT

private slots:
    void densityClass_data() {
        QTest::addColumn<QSize>("resolution");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("expected");
        // The diagonal in pixels over the dpi gives the inches: sqrt(1280² + 800²) is about 1509,
        // and 1509 / 160 is 9.43, which counts as large.
        QTest::newRow("tablet 1280x800 at 160 (9.43 in) is raised to 240") << QSize(1280, 800) << 160.0 << 240;
        QTest::newRow("1024x600 at 170 (6.98 in) keeps 160") << QSize(1024, 600) << 170.0 << 160;
        // The sides are 3 and 4 times 282, so the diagonal is exactly 1410 pixels and 1410 / 200
        // is exactly 7.05: the limit itself counts as large. 200 dpi falls in class 240, which is
        // raised to 320.
        QTest::newRow("exactly 7.05 in is raised") << QSize(846, 1128) << 200.0 << 320;
        QTest::newRow("large 120 screen goes to 240, not 160") << QSize(1280, 800) << 120.0 << 240;
        QTest::newRow("large 240 becomes 320") << QSize(1920, 1200) << 240.0 << 320;
        QTest::newRow("large 320 becomes 480") << QSize(2560, 1600) << 320.0 << 480;
        // About 7.5 inches, so the screen is large, but the raise stops at 480.
        QTest::newRow("large 480 stays 480") << QSize(3000, 2000) << 480.0 << 480;
        QTest::newRow("large 640 stays 640") << QSize(4000, 3000) << 640.0 << 640;
        QTest::newRow("phone 480x800 at 240") << QSize(480, 800) << 240.0 << 240;
        QTest::newRow("phone 1080x1920 at 480") << QSize(1080, 1920) << 480.0 << 480;
        QTest::newRow("orientation does not matter") << QSize(800, 1280) << 160.0 << 240;
    }
    void densityClass() {
        QFETCH(QSize, resolution);
        QFETCH(double, dpi);
        QFETCH(int, expected);
        QCOMPARE(DPI::densityClass(DPI::Screen{resolution, dpi}), expected);
    }

    // The simulated devices the application can be started as.
    void namedProfiles_data() {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("expected");
        QTest::newRow("phone") << "phone" << 240;
        QTest::newRow("phone-hd") << "phone-hd" << 480;
        QTest::newRow("tablet7 (7.42 in at 160) is raised") << "tablet7" << 240;
        QTest::newRow("tablet10 (9.43 in at 160) is raised") << "tablet10" << 240;
        // A 1024x600 diagonal is about 1187 pixels: 7.42 inches at 160 dpi but 6.98 at 170, so the
        // dpi alone moves it across the limit.
        QTest::newRow("custom 1024x600 at 170 keeps 160") << "1024x600@170" << 160;
    }
    void namedProfiles() {
        QFETCH(QString, profile);
        QFETCH(int, expected);
        const auto parsed = platform::ui::DeviceProfile::parse(profile);
        // The parse result is dereferenced below, so an unknown profile has to fail here.
        QVERIFY(parsed);
        QCOMPARE(DPI::densityClass(DPI::Screen{parsed->resolution, parsed->dpi}), expected);
    }

    // The raise works on whatever class the platform gave the screen.
    void raiseOfEveryClass_data() {
        QTest::addColumn<int>("screenClass");
        QTest::addColumn<int>("large");
        for (auto [from, to] : {std::pair{120, 240}, {160, 240}, {240, 320}, {320, 480}, {480, 480}, {640, 640}})
            QTest::addRow("%d", from) << from << to;
    }
    void raiseOfEveryClass() {
        QFETCH(int, screenClass);
        QFETCH(int, large);
        // This overload takes the class as given and uses the screen just for its inches: 2500 /
        // 160 is 15.6, large, while the 480x800 screen below has 5.8 and keeps its class.
        QCOMPARE(DPI::densityClass(screenClass, DPI::Screen{QSize(2000, 1500), 160}), large);
        QCOMPARE(DPI::densityClass(screenClass, DPI::Screen{QSize(480, 800), 160}), screenClass);
    }

    // The application runs at the device profile's density once DPI is installed, and the
    // screen metrics and picture sizes are fixed at their first use.
    void runsAtTheProfilesDensity() {
        using platform::ui::DeviceProfile;
        DPI::install();
        // At 9.43 inches, class 160 is raised to 240, which the next checks expect. This must be
        // the first use of the cached metrics in the process: a slot that read them earlier would
        // fix them for another screen.
        DeviceProfile::setCurrent(*DeviceProfile::parse(QStringLiteral("800x1280@160")));
        QCOMPARE(DPI::runtimeDPI(), 240);
        QCOMPARE(SizeUtil::applicationDPI(), 240);
        QCOMPARE(SizeUtil::defaultButtonHeight(), 90);
        QTemporaryDir dir;
        // 22 dp at 240 is 22 * 240 / 160 = 33 pixels.
        QCOMPARE(SizeUtil::multiScale(twoBlocks(dir), SizeUtil::TO_HEIGHT, 22).height(), 33);
        QCOMPARE(SizeUtil::getSize(), QStringLiteral("720"));
        QCOMPARE(SizeUtil::getListSize(), QStringLiteral("180"));
        // FP is 0.6 of the shorter side: 800 * 0.6 = 480.
        QCOMPARE(SizeUtil::FP(), 480);

        DeviceProfile::setCurrent(*DeviceProfile::parse(QStringLiteral("480x800@240")));
        // Computed afresh for 480x800, these three would be "360", "128" and 288; the old values
        // show that the first use counts.
        QCOMPARE(SizeUtil::getSize(), QStringLiteral("720"));
        QCOMPARE(SizeUtil::getListSize(), QStringLiteral("180"));
        QCOMPARE(SizeUtil::FP(), 480);
        // The density itself is read on every call.
        QCOMPARE(SizeUtil::scaleFactor(), 1.0);
        DeviceProfile::setCurrent(*DeviceProfile::parse(QStringLiteral("1080x1920@480")));
        QCOMPARE(SizeUtil::scaleFactor(), 2.0);
        // The provider is shared by the whole process, so it is cleared for the slots that run
        // after this one.
        platform::ui::Density::setProvider({});
    }

    void derivedValues_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("buttonHeight");
        // The padding goes by class and not by a formula, so a density that is no known class,
        // like 213 below, gets the default of 20.
        QTest::addColumn<int>("logoPadding");
        QTest::newRow("120") << 120 << 0.5 << 45 << 20;
        QTest::newRow("160") << 160 << 0.6667 << 60 << 20;
        QTest::newRow("240") << 240 << 1.0 << 90 << 23;
        QTest::newRow("320") << 320 << 1.3333 << 120 << 25;
        QTest::newRow("480") << 480 << 2.0 << 180 << 30;
        QTest::newRow("640") << 640 << 2.6667 << 240 << 35;
        // The scale is the density over 240, here 0.8875. The button height is 90 times that,
        // 79.875, cut to 79.
        QTest::newRow("unknown class pads 20") << 213 << 0.8875 << 79 << 20;
    }
    void derivedValues() {
        QFETCH(int, density);
        QFETCH(double, scale);
        QFETCH(int, buttonHeight);
        QFETCH(int, logoPadding);
        // The table holds four decimals, so 160 / 240 = 0.66667 needs this tolerance.
        QVERIFY(std::abs(SizeUtil::scaleFactorFor(density) - scale) < 1e-4);
        QCOMPARE(SizeUtil::defaultButtonHeightFor(density), buttonHeight);
        QCOMPARE(SizeUtil::logoPaddingFor(density), logoPadding);
    }

    void pictureSizes_data() {
        QTest::addColumn<int>("longerSide");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("listSize");
        // The size nearest to half the longer side is chosen, and for lists the one nearest to a
        // sixth: 640 is closer to 720 than to 512, and 213 closer to 180 than to 360.
        QTest::newRow("1280") << 1280 << "720" << "180";
        QTest::newRow("800") << 800 << "360" << "128";
        QTest::newRow("1920") << 1920 << "720" << "360";
        // On a tie the smaller size wins: 616 is 104 away from both.
        QTest::newRow("1232: 616 is as far from 512 as from 720") << 1232 << "512" << "180";
        QTest::newRow("2616: list target 436 is as far from 360 as from 512") << 2616 << "720" << "360";
        QTest::newRow("tiny screen takes the smallest") << 40 << "32" << "32";
    }
    void pictureSizes() {
        QFETCH(int, longerSide);
        QFETCH(QString, size);
        QFETCH(QString, listSize);
        QCOMPARE(SizeUtil::sizeForLongerSide(longerSide), size);
        QCOMPARE(SizeUtil::listSizeForLongerSide(longerSide), listSize);
    }

    void screenMetrics_data() {
        QTest::addColumn<QSize>("resolution");
        QTest::newRow("portrait") << QSize(720, 1280);
        QTest::newRow("landscape") << QSize(1280, 720);
    }
    void screenMetrics() {
        QFETCH(QSize, resolution);
        const auto m = SizeUtil::Metrics::forResolution(resolution);
        // Both rows expect the same numbers, since the metrics go by the shorter and the longer
        // side and not by width and height.
        QCOMPARE(m.WIDTH_PIX, 720);
        QCOMPARE(m.FP, 432);
        QCOMPARE(m.FL, 768);
        QCOMPARE(m.PROGLEN, 288);
    }

    void metricsAreCutNotRounded() {
        // The factors are 0.6 for FP and FL and 0.4 for PROGLEN. FP is the value that tells
        // cutting from rounding, as 288.6 would round to 289.
        const auto m = SizeUtil::Metrics::forResolution(QSize(481, 799));
        QCOMPARE(m.FP, 288);       // 288.6
        QCOMPARE(m.FL, 479);       // 479.4
        QCOMPARE(m.PROGLEN, 192);  // 192.4
    }

    void rasteriseToDp_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("for160");
        QTest::addColumn<bool>("useScaling");
        QTest::addColumn<QSize>("size");
        // Scaling multiplies by density / 160, so 22 becomes 44 pixels at 320; the width follows
        // from the drawing's 1:2 shape.
        QTest::newRow("22 dp high at 320") << 320 << SizeUtil::TO_HEIGHT << 22.0 << true << QSize(22, 44);
        QTest::newRow("22 px high without scaling") << 320 << SizeUtil::TO_HEIGHT << 22.0 << false << QSize(11, 22);
        QTest::newRow("88 dp high at 480") << 480 << SizeUtil::TO_HEIGHT << 88.0 << true << QSize(132, 264);
        QTest::newRow("12 dp wide at 240") << 240 << SizeUtil::TO_WIDTH << 12.0 << true << QSize(18, 36);
        QTest::newRow("432 px wide") << 480 << SizeUtil::TO_WIDTH << 432.0 << false << QSize(432, 864);
        // A mode that is neither TO_HEIGHT nor TO_WIDTH makes the number a plain factor on the
        // picture's own size: 2 * 10 by 2 * 20. At 320 the factor 1.5 doubles to 3.
        QTest::newRow("factor mode at 160") << 160 << QStringLiteral("any") << 2.0 << true << QSize(20, 40);
        QTest::newRow("factor mode at 320") << 320 << QStringLiteral("any") << 1.5 << true << QSize(30, 60);
        // 7 * 1.5 is 10.5 high and 5.25 wide; both go up, where rounding to the nearest would give
        // a width of 5.
        QTest::newRow("fractions round up") << 240 << SizeUtil::TO_HEIGHT << 7.0 << true << QSize(6, 11);
    }
    void rasteriseToDp() {
        QFETCH(int, density);
        QFETCH(QString, mode);
        QFETCH(double, for160);
        QFETCH(bool, useScaling);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        const QImage image = SizeUtil::multiScaleAt(density, twoBlocks(dir), mode, for160, useScaling);
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
    }

    // The drawing lands in the bitmap the right way up and fills it.
    void rasterisedContent() {
        QTemporaryDir dir;
        const QImage image = SizeUtil::scaleToHeight(twoBlocks(dir), 40);
        QCOMPARE(image.size(), QSize(20, 40));
        // The colours meet at y = 20, so one sample well inside each half reveals a flipped
        // drawing.
        QCOMPARE(image.pixelColor(10, 5), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(10, 35), QColor(0, 0, 255));
        // An opaque corner shows that no margin was left.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 255);
    }

    // The picture's own scale counts before the factor.
    void ownScaleOfPicture() {
        QTemporaryDir dir;
        Picture p = twoBlocks(dir);
        p.scaleX = 2;
        const QImage image = SizeUtil::scale(p, 1);
        QCOMPARE(image.size(), QSize(20, 20));
        // scaleX alone doubles the width. Blue in the last column shows that the drawing was
        // stretched and not just given a wider canvas.
        QCOMPARE(image.pixelColor(19, 15), QColor(0, 0, 255));
    }

    void nothingForNoSize_data() {
        QTest::addColumn<double>("size");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
    }
    void nothingForNoSize() {
        QFETCH(double, size);
        QTemporaryDir dir;
        // A size of zero or less gives a null image, which a caller can test for before drawing.
        QVERIFY(SizeUtil::scaleToHeight(twoBlocks(dir), size).isNull());
        QVERIFY(SizeUtil::scaleToWidth(twoBlocks(dir), size).isNull());
        QVERIFY(SizeUtil::multiScaleAt(240, twoBlocks(dir), SizeUtil::TO_HEIGHT, size).isNull());
    }

    void bitmapPictures() {
        const QImage source = solid(8, 4, Qt::green);
        const QImage image = SizeUtil::scaleToWidth(Picture::bitmap(source), 16);
        QCOMPARE(image.size(), QSize(16, 8));
        QCOMPARE(image.pixelColor(15, 7), QColor(Qt::green));
    }

    void merge_data() {
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<double>("xOffset");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("secondAt");
        // A 20 dp logo and an 8 dp triangle at 240: 30 and 12 pixels high.
        QTest::newRow("bottom aligns the bottoms") << QVariant("bottom") << 0.0 << QSize(50, 30) << QPoint(40, 18);
        QTest::newRow("top") << QVariant("top") << 0.0 << QSize(50, 30) << QPoint(40, 0);
        QTest::newRow("center") << QVariant("center") << 0.0 << QSize(50, 30) << QPoint(40, 9);
        QTest::newRow("any other text centres") << QVariant("middle") << 0.0 << QSize(50, 30) << QPoint(40, 9);
        QTest::newRow("3 is 3 from the top") << QVariant(3.0) << 0.0 << QSize(50, 30) << QPoint(40, 3);
        // Positive numbers count down from the top, while zero and negative ones count up from the
        // bottom: 18 - 2 = 16. That is why 0 means the bottom and not the top.
        QTest::newRow("-2 is 2 above the bottom") << QVariant(-2.0) << 0.0 << QSize(50, 30) << QPoint(40, 16);
        QTest::newRow("0 is flush with the bottom") << QVariant(0.0) << 0.0 << QSize(50, 30) << QPoint(40, 18);
        // Half of the second image's 10 pixels is 5, which moves it to x = 45 and widens the
        // result to 55.
        QTest::newRow("offset is a fraction of the second width") << QVariant("top") << 0.5 << QSize(55, 30)
                                                                   << QPoint(45, 0);
    }
    void merge() {
        QFETCH(QVariant, mode);
        QFETCH(double, xOffset);
        QFETCH(QSize, size);
        QFETCH(QPoint, secondAt);
        const QImage logo = solid(40, 30, Qt::red);
        const QImage triangle = solid(10, 12, Qt::blue);
        // merge has one overload for text and one for numbers, so the type held in the variant
        // picks the call.
        const QImage merged = mode.typeId() == QMetaType::QString
                                  ? SizeUtil::merge(logo, triangle, mode.toString(), xOffset)
                                  : SizeUtil::merge(logo, triangle, mode.toDouble(), xOffset);
        QCOMPARE(merged.size(), size);
        QCOMPARE(merged.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(merged.pixelColor(secondAt), QColor(Qt::blue));
        // (9, 11) is the far corner of the 10 x 12 block, so it is neither cut off nor shifted.
        QCOMPARE(merged.pixelColor(secondAt + QPoint(9, 11)), QColor(Qt::blue));
        // Around the second picture the result stays transparent.
        if (secondAt.y() > 0)
            QCOMPARE(merged.pixelColor(secondAt - QPoint(0, 1)).alpha(), 0);
        // When the block reaches the bottom edge, the row below it lies outside the image and must
        // not be read.
        if (secondAt.y() + 12 < size.height())
            QCOMPARE(merged.pixelColor(secondAt + QPoint(0, 12)).alpha(), 0);
    }

    void mapRange() {
        QCOMPARE(SizeUtil::mapRange(120, 640, 0.6, 1.8, 120), 0.6);
        QCOMPARE(SizeUtil::mapRange(120, 640, 0.6, 1.8, 640), 1.8);
        // Linear between the two ranges: 0.6 + (240 - 120) / 520 * 1.2 = 0.876923.
        QVERIFY(std::abs(SizeUtil::mapRange(120, 640, 0.6, 1.8, 240) - 0.876923) < 1e-6);
    }
};

// This main sets up a GUI application for the picture work, unlike the guiless one that suffices
// for tests of text alone.
QTEST_MAIN(TestDensityMetrics)
#include "tst_densitymetrics.moc"
