/*
 * Keeps the current DeviceProfile and one attached window in the same shape, portrait or
 * landscape. How the device is held and the portrait lock are stored apart, and apply() combines
 * them, so a turn made under the lock is remembered. Turning, attaching and locking apply at once;
 * unlocking goes through a zero-interval timer.
 */
#include "platform/ui/DeviceOrientation.h"

#include "platform/ui/DeviceProfile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform::ui {

namespace {

// A square counts as portrait.
bool isLandscape(const QSize& size) { return size.width() > size.height(); }

} // namespace

DeviceOrientation& DeviceOrientation::instance() {
    static DeviceOrientation* one = new DeviceOrientation; // lives as long as the process
    return *one;
}

DeviceOrientation::DeviceOrientation() {
    m_deviceLandscape = isLandscape(DeviceProfile::current().resolution);
    // A lock lifted and taken again within one turn of the loop (one locked screen replacing
    // another) leaves the window as it is.
    m_applyLater.setSingleShot(true);
    m_applyLater.setInterval(0);
    connect(&m_applyLater, &QTimer::timeout, this, &DeviceOrientation::apply);
}

void DeviceOrientation::attach(QWidget* window) {
    if (m_window == window)
        return;
    // The application may be absent when letting go, but attaching a window below needs one.
    if (qApp)
        qApp->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    m_deviceLandscape = isLandscape(DeviceProfile::current().resolution);
    qApp->installEventFilter(this);
    apply();
}

bool DeviceOrientation::windowLandscape() const {
    return isLandscape(m_window ? m_window->size() : DeviceProfile::current().resolution);
}

void DeviceOrientation::turn() {
    m_deviceLandscape = !m_deviceLandscape;
    apply();
}

void DeviceOrientation::setPortraitLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    if (locked)
        apply();
    else
        m_applyLater.start();
}

void DeviceOrientation::reset() {
    attach(nullptr);
    m_applyLater.stop();
    m_locked = false;
    m_deviceLandscape = isLandscape(DeviceProfile::current().resolution);
}

void DeviceOrientation::apply() {
    // This call does the work a pending unlock was waiting for.
    m_applyLater.stop();
    // Without a window nothing is turned (screen tests over a profile of their own).
    if (!m_window)
        return;
    // With the device in landscape and the lock on, an 800x480 profile is turned to 480x800;
    // m_deviceLandscape stays true, so unlocking brings 800x480 back.
    const bool landscape = m_deviceLandscape && !m_locked;
    DeviceProfile profile = DeviceProfile::current();
    if (isLandscape(profile.resolution) != landscape) {
        profile.resolution.transpose();
        DeviceProfile::setCurrent(profile);
    }
    // Profile and window are compared separately: a window already in the right shape is not
    // resized and no signal is sent, even if the profile was just turned.
    if (isLandscape(m_window->size()) == landscape)
        return;
    applyProfileToWindow(m_window, profile);
    emit orientationChanged(landscape);
}

bool DeviceOrientation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_window) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        // The filter sits on the application and sees the keys of every object, so the key must
        // belong to a widget inside the attached window. The modifiers must match exactly:
        // Ctrl+Shift+R passes through.
        if (widget && widget->window() == m_window.data() && key->key() == Qt::Key_R &&
            key->modifiers() == Qt::ControlModifier) {
            turn();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
