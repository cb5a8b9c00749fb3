/*
 * Checks how a device profile is read from text and from the command line, and how screen density
 * is derived from it. A text is either a known name or WIDTHxHEIGHT@DPI, with optional parts for
 * platform and orientation. Density::application() then answers from the innermost override, else
 * from the provider, else from the current profile. That profile and the provider are shared by
 * the whole process, so tests that change them put them back at the end.
 */
#include "platform/ui/DeviceProfile.h"

#include <QTest>

using namespace platform::ui;

class TestDeviceProfile : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QSize>("resolution");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QString>("platform");
        QTest::newRow("default phone") << "phone" << true << QSize(480, 800) << 240.0 << "AND";
        // Names are matched without regard to case.
        QTest::newRow("name in capitals") << "Tablet10" << true << QSize(800, 1280) << 160.0 << "AND";
        QTest::newRow("high-density phone") << "phone-hd" << true << QSize(1080, 1920) << 480.0 << "AND";
        QTest::newRow("7-inch tablet") << "tablet7" << true << QSize(600, 1024) << 160.0 << "AND";
        QTest::newRow("ios phone") << "phone-ios" << true << QSize(640, 1136) << 326.0 << "IOS";
        QTest::newRow("custom") << "720x1280@320" << true << QSize(720, 1280) << 320.0 << "AND";
        QTest::newRow("custom with platform") << "640x1136@326:ios" << true << QSize(640, 1136) << 326.0 << "IOS";
        // Spaces around the text are ignored, and without an orientation part the sides stay as
        // written, even when the width is the larger one.
        QTest::newRow("fractional dpi") << " 800x480@213.5 " << true << QSize(800, 480) << 213.5 << "AND";
        QTest::newRow("tablet held in landscape") << "tablet10:landscape" << true << QSize(1280, 800) << 160.0 << "AND";
        QTest::newRow("phone held in portrait") << "phone:Portrait" << true << QSize(480, 800) << 240.0 << "AND";
        // The platform comes before the orientation, and landscape puts the longer side first: 720
        // x 1280 becomes 1280 x 720.
        QTest::newRow("custom in landscape") << "720x1280@320:IOS:landscape" << true << QSize(1280, 720) << 320.0
                                             << "IOS";
        // Portrait also swaps sides that were written wide, so 800 x 480 becomes 480 x 800.
        QTest::newRow("wide custom held in portrait") << "800x480@213.5:portrait" << true << QSize(480, 800) << 213.5
                                                      << "AND";
        // From here on the rows must be refused as a whole; their size, dpi and platform are
        // fillers that parse() does not compare.
        QTest::newRow("held some other way") << "tablet10:upside-down" << false << QSize() << 0.0 << "";
        QTest::newRow("held twice") << "tablet10:landscape:landscape" << false << QSize() << 0.0 << "";
        QTest::newRow("unknown name") << "watch" << false << QSize() << 0.0 << "";
        QTest::newRow("no dpi") << "720x1280" << false << QSize() << 0.0 << "";
        QTest::newRow("tiny screen") << "10x10@160" << false << QSize() << 0.0 << "";
        QTest::newRow("absurd dpi") << "720x1280@5000" << false << QSize() << 0.0 << "";
        QTest::newRow("unknown platform") << "720x1280@320:WIN" << false << QSize() << 0.0 << "";
        QTest::newRow("empty") << "" << false << QSize() << 0.0 << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto profile = DeviceProfile::parse(text);
        QCOMPARE(profile.has_value(), valid);
        // A refused text gives an empty optional, which must not be dereferenced below.
        if (!valid)
            return;
        QFETCH(QSize, resolution);
        QFETCH(double, dpi);
        QFETCH(QString, platform);
        QCOMPARE(profile->resolution, resolution);
        QCOMPARE(profile->dpi, dpi);
        QCOMPARE(profile->platform, platform);
    }

    void everyNamedProfileParses() {
        const QStringList names = DeviceProfile::names();
        QVERIFY(names.size() >= 4);
        // A name offered by names() but unknown to parse() would be a choice that cannot be used,
        // so the two have to change together.
        for (const QString& name : names)
            QVERIFY2(DeviceProfile::parse(name).has_value(), qPrintable(name));
        // The default phone fits a desktop screen of 1366 x 768 turned on its side.
        const DeviceProfile phone = DeviceProfile::defaultProfile();
        QVERIFY(phone.resolution.height() <= 900 && phone.resolution.width() <= 600);
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("profile");
        // Arguments other than --device are passed over without an error, and the profile stays as
        // it was.
        QTest::newRow("none") << QStringList{"app", "--user", "anna"} << true << "phone";
        QTest::newRow("separate value") << QStringList{"app", "--device", "tablet10"} << true << "tablet10";
        QTest::newRow("joined value") << QStringList{"app", "--device=720x1280@320"} << true << "720x1280@320";
        QTest::newRow("last one wins") << QStringList{"app", "--device", "tablet7", "--device=phone-hd"} << true
                                       << "phone-hd";
        // A refused value leaves the current profile alone, which is why "phone", the starting
        // point of each row, is expected here.
        QTest::newRow("unknown") << QStringList{"app", "--device", "fridge"} << false << "phone";
        QTest::newRow("missing value") << QStringList{"app", "--device"} << false << "phone";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QString, profile);
        const DeviceProfile saved = DeviceProfile::current();
        // Starts each row from the default, so that "phone" afterwards means nothing was changed,
        // whatever ran before.
        DeviceProfile::setCurrent(DeviceProfile::defaultProfile());
        // Owns the characters that argv only points to, so it has to live until the call below is
        // over.
        std::vector<QByteArray> bytes;
        std::vector<const char*> argv;
        for (const QString& a : args)
            bytes.push_back(a.toLocal8Bit());
        for (const QByteArray& b : bytes)
            argv.push_back(b.constData());
        QString error;
        QCOMPARE(DeviceProfile::applyCommandLine(int(argv.size()), argv.data(), &error), ok);
        QCOMPARE(DeviceProfile::current().name, profile);
        // An error text is expected exactly when the call fails.
        QCOMPARE(error.isEmpty(), ok);
        // Expected in every row, also in those that fail or name no device.
        QCOMPARE(qgetenv("QT_ENABLE_HIGHDPI_SCALING"), QByteArray("0"));
        DeviceProfile::setCurrent(saved);
    }

    void diagonal() {
        // Compared in whole hundredths of an inch to avoid exact floating-point equality. The
        // diagonal of 1280 x 800 is about 1509.4 pixels, and divided by 160 that is 9.43 inches,
        // hence 943.
        QCOMPARE(qRound(DeviceProfile::parse("1280x800@160")->diagonalInches() * 100), 943);
        QCOMPARE(qRound(DeviceProfile::parse("1024x600@170")->diagonalInches() * 100), 698);
    }

    void densityClass_data() {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("density");
        // The borders lie halfway between neighbouring classes, and the halfway value belongs to
        // the upper one: between 160 and 240 it is 200, so 199 gives 160 and 200 gives 240. Values
        // beyond the ends take the nearest class, as 100 gives 120 and 800 gives 640.
        const std::pair<double, int> cases[] = {{100, 120}, {139.9, 120}, {140, 160}, {160, 160}, {199, 160},
                                                {200, 240}, {240, 240}, {279, 240}, {280, 320}, {326, 320},
                                                {399, 320}, {400, 480}, {480, 480}, {559, 480}, {560, 640},
                                                {800, 640}};
        // The dpi becomes the name of the row, so a failure tells which value it was.
        for (const auto& [dpi, density] : cases)
            QTest::addRow("%g", dpi) << dpi << density;
    }
    void densityClass() {
        QFETCH(double, dpi);
        QFETCH(int, density);
        QCOMPARE(Density::classOf(dpi), density);
    }

    void applicationDensityFollowsProfileProviderAndOverride() {
        const DeviceProfile saved = DeviceProfile::current();
        DeviceProfile::setCurrent(*DeviceProfile::parse("phone-hd"));
        QCOMPARE(Density::application(), 480);
        QCOMPARE(Density::scaleFactor(), 2.0);
        // A provider goes before the profile, which still says 480.
        Density::setProvider([] { return 320; });
        QCOMPARE(Density::application(), 320);
        {
            // An override goes before the provider and lasts as long as the object. Overrides
            // nest: the end of the inner one brings back 160, the end of the outer one 320.
            Density::Override o(160);
            QCOMPARE(Density::application(), 160);
            {
                Density::Override inner(640);
                QCOMPARE(Density::application(), 640);
            }
            QCOMPARE(Density::application(), 160);
        }
        QCOMPARE(Density::application(), 320);
        // An empty provider hands the answer back to the profile. Left in place, the provider
        // would go on answering 320 in later tests.
        Density::setProvider({});
        QCOMPARE(Density::application(), 480);
        DeviceProfile::setCurrent(saved);
    }

    void metricRowsByExactClassWithLastRowForOthers_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("value");
        QTest::newRow("640") << 640 << 172;
        QTest::newRow("480") << 480 << 129;
        QTest::newRow("320") << 320 << 86;
        QTest::newRow("240") << 240 << 65;
        QTest::newRow("160 takes the last row") << 160 << 43;
        // No row has 120, so the last one answers with 43. There is no interpolation and no
        // scaling of a neighbouring row.
        QTest::newRow("120 takes the last row") << 120 << 43;
    }
    void metricRowsByExactClassWithLastRowForOthers() {
        // The row order matters: the last row also serves densities that have none of their own,
        // so a row added at the end would change their value.
        static const std::pair<int, int> table[] = {{640, 172}, {480, 129}, {320, 86}, {240, 65}, {160, 43}};
        QFETCH(int, density);
        QFETCH(int, value);
        QCOMPARE(metricRow(table, density), value);
    }
};

QTEST_MAIN(TestDeviceProfile)
#include "tst_deviceprofile.moc"
