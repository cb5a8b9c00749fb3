/*
 * Turns working and done events into locked and unlocked pointer input, with a repeating watchdog
 * that releases the lock once no request is running.
 */
#include "app/MiraboAppBusy.h"

#include "app/utils/NativeUtilService.h"
#include "platform/logging/Log.h"

namespace app {

namespace {
// Shared by the whole process and tested in onWorking() alone: it blocks new locks, while done
// still releases one.
bool g_suppressed = false;
} // namespace

MiraboAppBusy::MiraboAppBusy(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.MiraboApp"))) {
    m_watchdog.setInterval(WATCHDOG_MS);
    connect(&m_watchdog, &QTimer::timeout, this, &MiraboAppBusy::onWatchdog);
}

void MiraboAppBusy::supressBusy(bool value) { g_suppressed = value; }
bool MiraboAppBusy::busySuppressed() { return g_suppressed; }

void MiraboAppBusy::setBusy(bool on) {
    if (on)
        m_watchdog.start(); // restarts a running one
    else
        m_watchdog.stop();
    m_busy = on;
    if (m_hooks.setPointerInput)
        m_hooks.setPointerInput(!on);
    m_log->debug("mouse enabled: {0}", on ? QStringLiteral("false") : QStringLiteral("true"));
    NativeUtilService* native = NativeUtilFactory::instance();
    // The native dialog replaces the screen's own busy sign; the pointer lock applies either way.
    if (native && native->isDialogSupported()) {
        if (on)
            native->createNativeProgressDialog();
        else
            native->dismissNativeProgressDialog();
    } else if (m_hooks.setScreenBusy) {
        m_hooks.setScreenBusy(on);
    }
}

void MiraboAppBusy::onWorking() {
    if (g_suppressed)
        return;
    m_log->debug("working");
    setBusy(true);
}

void MiraboAppBusy::onDone() {
    m_log->debug("done");
    setBusy(false);
}

// While requests run, the timer simply fires again later. A missing hook counts as none running,
// and setBusy(false) stops the timer.
void MiraboAppBusy::onWatchdog() {
    if (m_hooks.ongoingRequests && m_hooks.ongoingRequests() != 0)
        return;
    setBusy(false);
    if (m_hooks.resetCounters)
        m_hooks.resetCounters();
}

} // namespace app
