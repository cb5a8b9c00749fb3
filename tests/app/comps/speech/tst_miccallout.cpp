// The microphone pop-up: its states, the level shown, the close after the outcome, its size at a
// density, and its view as a modal layer over the owner's window.
#include "app/comps/speech/MicCallout.h"
#include "app/comps/speech/MicCalloutSkin.h"
#include "app/comps/speech/MicCalloutView.h"
#include "app/globals/BrandIcons.h"
#include "app/globals/QuarnIcons.h"
#include "support/ScreenInput.h"

#include <QtTest>

#include <QDir>

using namespace app;

namespace {

// Builds the icons from a hand-made environment instead of the real screen. Resolution and picture
// size stay fixed, so the density is the only thing that differs between callers.
MicCalloutSkin::Pictures picturesAt(int density) {
    IconEnvironment e;
    e.density = density;
    e.metrics = SizeUtil::Metrics::forResolution(QSize(720, 1280));
    e.fullPictureSize = "360";
    BrandIcons brand(e);
    QuarnIcons icons(e, brand);
    return {icons.MIC_INACTIVE, icons.MIC_ACTIVE, icons.MIC_SPINNER, icons.MIC_OK, icons.MIC_FAIL};
}

// The directory is relative to the working directory of the test run. mkpath() also creates
// missing parents and accepts a directory that already exists, so repeated runs are fine.
QString galleryDir() {
    const QString dir = QDir::current().filePath("gallery/comps");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestMicCallout : public QObject {
    Q_OBJECT
private slots:
    void levelsAndStates() {
        MicCallout callout;
        MicCalloutSkin skin(callout, picturesAt(240));
        callout.open(nullptr, true);
        QVERIFY(callout.recording());
        // Opening starts at activity level 50, and the front picture's opacity is the level
        // divided by 100, hence 0.5 before any level is set.
        QCOMPARE(skin.frontOpacity(), 0.5);
        callout.setActivityLevel(100);
        QCOMPARE(skin.frontOpacity(), 1.0);
        callout.setActivityLevel(0);
        QCOMPARE(skin.frontOpacity(), 0.0); // only the inactive picture shows
        // Read just before the repeated level, so that the comparison counts only what the second
        // identical call causes.
        const int updates = skin.updates();
        callout.setActivityLevel(0);
        QCOMPARE(skin.updates(), updates); // the same level twice: no update
        QVERIFY(!skin.frame());

        callout.setRecognizing();
        QVERIFY(callout.recognizing());
        QCOMPARE(skin.front(), MicCalloutSkin::Front::Spinner);
        QVERIFY(skin.turning());
        // The rotation advances with time. QTRY_VERIFY runs the event loop until the first step
        // has happened; a plain check here would still see 0.
        QTRY_VERIFY(skin.frontRotation() > 0);

        callout.setRecognitionSuccessful(false);
        QVERIFY(callout.done());
        QVERIFY(!skin.turning());
        QCOMPARE(skin.front(), MicCalloutSkin::Front::Fail);
        // The angle has to go back to 0 with the outcome, or the fail picture would be drawn
        // tilted at whatever angle the spinner had reached.
        QCOMPARE(skin.frontRotation(), 0.0);
    }

    void closesHalfASecondAfterTheOutcome_data() {
        QTest::addColumn<bool>("success");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }
    // The clock starts before the outcome is set, so the measured time includes the whole delay.
    // The 20 ms of slack allow for a timer that fires slightly early.
    void closesHalfASecondAfterTheOutcome() {
        QFETCH(bool, success);
        MicCallout callout;
        MicCalloutSkin skin(callout, picturesAt(240));
        QSignalSpy closed(&callout, &MicCallout::closed);
        callout.open(nullptr, true);
        callout.setRecognizing();
        QElapsedTimer clock;
        clock.start();
        callout.setRecognitionSuccessful(success);
        QCOMPARE(callout.recognitionSuccessful(), success);
        QCOMPARE(skin.front(), success ? MicCalloutSkin::Front::Ok : MicCalloutSkin::Front::Fail);
        QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 2000);
        QVERIFY(clock.elapsed() >= MicCallout::CLOSE_DELAY_MS - 20);
        QVERIFY(!callout.isOpen());
    }

    // The height grows in proportion to the density, 0.55 pixels per unit: 320 gives 176 and 160
    // gives 88.
    void sizeAtDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<int>("height");
        QTest::newRow("320") << 320 << 176;
        QTest::newRow("160") << 160 << 88;
    }
    void sizeAtDensity() {
        QFETCH(int, density);
        QFETCH(int, height);
        MicCallout callout;
        MicCalloutSkin skin(callout, picturesAt(density));
        QCOMPARE(skin.measure().height(), height);
        QCOMPARE(skin.cornerRadius(), height / 2.0);
        // The width is 11 pixels more than the height, and the picture starts at half of that,
        // rounded down: 11 / 2 = 5.
        QCOMPARE(skin.picturePosition(QSize(height + 11, height)), QPoint(5, 0));
    }

    void viewIsAModalLayerAndTakesTaps() {
        QWidget window;
        window.resize(480, 800);
        QWidget* button = new QWidget(&window);
        // The owner sits low in the 800 pixel window, which leaves room for the pop-up above its
        // top edge at 700.
        button->setGeometry(400, 700, 40, 40);
        window.show();
        MicCallout callout;
        QSignalSpy taps(&callout, &MicCallout::tapped);
        callout.open(button, true);
        auto* view = qobject_cast<MicCalloutView*>(callout.view());
        QVERIFY(view);
        QCOMPARE(view->geometry(), window.rect());
        const QRect popup = view->popupRect();
        QVERIFY(window.rect().contains(popup));
        QVERIFY(popup.bottom() < 700); // above the owner
        // The view covers the whole window, so this click does reach it, but it lies outside
        // popupRect() and must not count as a tap.
        testsupport::click(view, QPoint(10, 10)); // outside: taken, no tap
        QCOMPARE(taps.size(), 0);
        testsupport::click(view, popup.center());
        QCOMPARE(taps.size(), 1);

        // The states as a learner sees them.
        const QString dir = galleryDir();
        callout.setActivityLevel(80);
        window.grab().save(dir + "/miccallout_recording.png");
        callout.setRecognizing();
        QTest::qWait(600);
        window.grab().save(dir + "/miccallout_recognising.png");
        callout.setRecognitionSuccessful(true);
        // This wait must stay shorter than CLOSE_DELAY_MS, or the pop-up could be gone before the
        // success picture is grabbed.
        QTest::qWait(450);
        window.grab().save(dir + "/miccallout_success.png");
        QTRY_VERIFY(!callout.isOpen());
        QTRY_VERIFY(callout.view() == nullptr);
    }

    void placement_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("popup");
        const QSize window(480, 800);
        // Centred on the owner: 200 + 40 - 50 = 190, with its bottom at the owner's top: 400 - 100
        // = 300.
        QTest::newRow("above") << QRect(200, 400, 80, 40) << QRect(190, 300, 100, 100);
        // Above would need y = 20 - 100 = -80, so it goes to the owner's lower edge: 20 + 40 = 60.
        QTest::newRow("below when no room above") << QRect(200, 20, 80, 40) << QRect(190, 60, 100, 100);
        // Centring gives 440 + 20 - 50 = 410, which would end at 510, so x is pulled back to 480 -
        // 100 = 380.
        QTest::newRow("kept inside on the right") << QRect(440, 400, 40, 40) << QRect(380, 300, 100, 100);
    }
    void placement() {
        QFETCH(QRect, owner);
        QFETCH(QRect, popup);
        QCOMPARE(MicCalloutView::place(QSize(100, 100), owner, QSize(480, 800)), popup);
    }
};

QTEST_MAIN(TestMicCallout)
#include "tst_miccallout.moc"
