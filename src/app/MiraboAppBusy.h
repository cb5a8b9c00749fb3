#pragma once

#include "platform/logging/Logger.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace app {

// The application's busy state while counted requests run: all pointer input blocked, the
// native spinner shown (or, without native pop-ups, the active screen's busy indicator), and a
// watchdog that clears the state at the first tick on which no request runs at all.
class MiraboAppBusy : public QObject {
    Q_OBJECT
public:
    static constexpr int WATCHDOG_MS = 2000;

    struct Hooks {
        std::function<void(bool enabled)> setPointerInput;
        // The active screen's own indicator, used where the device has no native spinner.
        std::function<void(bool busy)> setScreenBusy;
        // Requests of any mode running in the API implementation.
        std::function<quint32()> ongoingRequests;
        // Forgets the counted requests (the responders' counter).
        std::function<void()> resetCounters;
    };

    explicit MiraboAppBusy(Hooks hooks, QObject* parent = nullptr);

    void setBusy(bool on);
    bool isBusy() const { return m_busy; }

    // "serverWorning": busy on unless suppressed; "serverDone": busy off.
    void onWorking();
    void onDone();

    // While true, onWorking changes nothing (lesson editing runs its own progress pop-up).
    static void supressBusy(bool value);
    static bool busySuppressed();

    const QTimer& watchdog() const { return m_watchdog; }

private:
    void onWatchdog();

    Hooks m_hooks;
    QTimer m_watchdog;
    bool m_busy = false;
    platform::LoggerPtr m_log;
};

} // namespace app
