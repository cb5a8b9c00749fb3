// The simulated device turned by Ctrl+R: the window swaps its width and height and the profile
// follows; while portrait is locked the window stays portrait and the turn waits for the unlock.
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/DeviceProfile.h"

#include <QSignalSpy>
#include <QtTest>

using namespace platform::ui;

// Two things are told apart throughout: how the device is held, which the key changes at once, and
// how the window lies, which follows only while portrait is not locked.
class TestDeviceOrientation : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // One instance serves the whole process, so what a test leaves in it would reach the next one;
    // cleanup() resets it for that reason.
    DeviceOrientation& orientation() { return DeviceOrientation::instance(); }
    void turnByKey(QWidget* w) { QTest::keyClick(w, Qt::Key_R, Qt::ControlModifier); }

private slots:
    void init() {
        DeviceProfile::setCurrent(*DeviceProfile::parse(QStringLiteral("phone")));
        m_window = std::make_unique<QWidget>();
        // The window takes the size of the current profile, so the profile is set first and the
        // window is attached already in its 480 x 800 shape.
        applyProfileToWindow(m_window.get());
        m_window->show();
        orientation().attach(m_window.get());
    }
    void cleanup() {
        // The shared instance is reset while the window still exists; only then is the window
        // destroyed.
        orientation().reset();
        m_window.reset();
        DeviceProfile::setCurrent(DeviceProfile::defaultProfile());
    }

    void ctrlRTurnsTheWindowAndTheProfile() {
        QSignalSpy changed(&orientation(), &DeviceOrientation::orientationChanged);
        turnByKey(m_window.get());
        QCOMPARE(m_window->size(), QSize(800, 480));
        QCOMPARE(DeviceProfile::current().resolution, QSize(800, 480));
        QVERIFY(orientation().deviceLandscape() && orientation().windowLandscape());
        QCOMPARE(changed.size(), 1);
        // The signal carries true for landscape.
        QCOMPARE(changed.first().first().toBool(), true);
        turnByKey(m_window.get());
        QCOMPARE(m_window->size(), QSize(480, 800));
        QCOMPARE(changed.size(), 2);
        // Other keys, and Ctrl+R in another window, turn nothing.
        QTest::keyClick(m_window.get(), Qt::Key_R);
        // Shown but never attached, so its Ctrl+R must leave the attached window alone.
        QWidget other;
        other.show();
        turnByKey(&other);
        QCOMPARE(m_window->size(), QSize(480, 800));
        QCOMPARE(changed.size(), 2);
    }

    void aLockKeepsPortraitAndTheTurnWaits() {
        QSignalSpy changed(&orientation(), &DeviceOrientation::orientationChanged);
        orientation().setPortraitLocked(true);
        turnByKey(m_window.get());
        QVERIFY(orientation().deviceLandscape());
        QCOMPARE(m_window->size(), QSize(480, 800));
        // Lifted and taken again within one turn of the loop: nothing moves.
        orientation().setPortraitLocked(false);
        orientation().setPortraitLocked(true);
        // An unlock takes effect only later, from the event loop. The wait gives a wrongly kept
        // turn the chance to happen before the checks.
        QTest::qWait(20);
        QCOMPARE(m_window->size(), QSize(480, 800));
        QCOMPARE(changed.size(), 0);
        orientation().setPortraitLocked(false);
        QTRY_COMPARE(m_window->size(), QSize(800, 480));
        // The turn made under the lock is reported once, when the window really moves, and not
        // when the key was pressed.
        QCOMPARE(changed.size(), 1);
        // Locked while held in landscape: portrait at once.
        orientation().setPortraitLocked(true);
        QCOMPARE(m_window->size(), QSize(480, 800));
        QCOMPARE(DeviceProfile::current().resolution, QSize(480, 800));
        // The device is still held in landscape, so the window goes back to 800 x 480 without
        // another key press.
        orientation().setPortraitLocked(false);
        QTRY_COMPARE(m_window->size(), QSize(800, 480));
    }

    void aWindowStartsAsTheProfileIsHeld() {
        // init() has already attached a phone window; the reset clears that before the tablet
        // window is attached.
        orientation().reset();
        DeviceProfile::setCurrent(*DeviceProfile::parse(QStringLiteral("tablet10:landscape")));
        QWidget tablet;
        applyProfileToWindow(&tablet);
        orientation().attach(&tablet);
        QCOMPARE(tablet.size(), QSize(1280, 800));
        QVERIFY(orientation().deviceLandscape());
        // The device already starts in landscape, so the first turn leads to portrait.
        turnByKey(&tablet);
        QCOMPARE(tablet.size(), QSize(800, 1280));
    }
};

QTEST_MAIN(TestDeviceOrientation)
#include "tst_deviceorientation.moc"
