// The splash: its two sources, portrait and landscape, and the one shown following the window's
// orientation, also after a turn.
#include "app/SuperQuarnSplashScreen.h"
#include "app/skins/RegisterSkins.h"

#include <QtTest>

using namespace app;
using Orientation = SuperQuarnSplashScreen::Orientation;

// The macro lets QVariant hold the enum, which addColumn and QFETCH need for the table below. It
// has to stand at global scope and before the first use of the type in a column.
Q_DECLARE_METATYPE(SuperQuarnSplashScreen::Orientation)

class TestSplashScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { registerSkins(); }

    // The whole text after the first underscore decides, and its case counts: "Splash_P_L" leaves
    // "P_L", which is neither "P" nor "L", so the result is Any.
    void orientationOfClassName_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<Orientation>("orientation");
        QTest::newRow("P") << "SuperQuarnSplashScreen_P" << Orientation::Portrait;
        QTest::newRow("L") << "SuperQuarnSplashScreen_L" << Orientation::Landscape;
        QTest::newRow("after the first underscore only") << "Splash_P_L" << Orientation::Any;
        QTest::newRow("another value") << "Splash_X" << Orientation::Any;
        QTest::newRow("no underscore") << "SplashP" << Orientation::Any;
        QTest::newRow("lower case") << "Splash_p" << Orientation::Any;
    }
    void orientationOfClassName() {
        QFETCH(QString, className);
        QFETCH(Orientation, orientation);
        QCOMPARE(SuperQuarnSplashScreen::orientationOf(className), orientation);
    }

    void sourceFollowsTheWindow() {
        SuperQuarnSplashScreen splash;
        QCOMPARE(int(splash.sources().size()), 2);
        QVERIFY(!SuperQuarnSplashScreen::P().isNull());
        QVERIFY(!SuperQuarnSplashScreen::L().isNull());
        splash.resize(480, 800);
        QCOMPARE(splash.orientation(), Orientation::Portrait);
        QCOMPARE(splash.currentSource()->className, QStringLiteral("SuperQuarnSplashScreen_P"));
        QCOMPARE(splash.currentSource()->picture, SuperQuarnSplashScreen::P());
        // Grabbed before the second resize, since a grab renders the widget at its present size
        // and source.
        const QImage portrait = splash.grab().toImage();
        // A turn of the device.
        splash.resize(800, 480);
        QCOMPARE(splash.orientation(), Orientation::Landscape);
        QCOMPARE(splash.currentSource()->className, QStringLiteral("SuperQuarnSplashScreen_L"));
        QCOMPARE(splash.currentSource()->picture, SuperQuarnSplashScreen::L());
        const QImage landscape = splash.grab().toImage();
        // The folder must exist before the saves, because QPixmap and QImage do not create missing
        // folders. The path is relative to the working directory.
        QDir().mkpath("gallery/screens");
        portrait.save("gallery/screens/splash-portrait.png");
        landscape.save("gallery/screens/splash-landscape.png");
        // A grab is measured in device pixels, so 800 by 480 holds at a device pixel ratio of 1.
        QCOMPARE(landscape.size(), QSize(800, 480));
    }
};

QTEST_MAIN(TestSplashScreen)
#include "tst_splashscreen.moc"
