#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace platform::ui {

// How the simulated device is held, and the window that is its screen. A turn (Ctrl+R in the
// window, or turn()) swaps the window's width and height, makes the turned profile current and
// announces the change; the screens follow the window's new shape. While a screen keeps portrait
// (setPortraitLocked), the window stays portrait and a turn waits until the lock is lifted, as on
// a phone.
class DeviceOrientation : public QObject {
    Q_OBJECT
public:
    static DeviceOrientation& instance();

    // The window that is the device's screen, sized to the current profile. Ctrl+R in it turns
    // the device. None lets go of it.
    void attach(QWidget* window);
    QWidget* window() const { return m_window; }

    // How the device is held, and how the window stands now (they differ while portrait is locked).
    bool deviceLandscape() const { return m_deviceLandscape; }
    bool windowLandscape() const;

    // The device is turned a quarter.
    void turn();

    // While on, the window stays portrait. Lifting it applies a turn made meanwhile; a lock taken
    // again at once (one locked screen replacing another) changes nothing.
    void setPortraitLocked(bool locked);
    bool portraitLocked() const { return m_locked; }

    // Back to a device held as the current profile says, with no lock and no window (tests).
    void reset();

signals:
    // The window took its new shape.
    void orientationChanged(bool landscape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DeviceOrientation();
    // Gives the window the shape that the device and the lock call for.
    void apply();

    QPointer<QWidget> m_window;
    bool m_deviceLandscape = false;
    bool m_locked = false;
    QTimer m_applyLater;
};

} // namespace platform::ui
