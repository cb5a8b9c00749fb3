#include "client/api/Uptime.h"

#include <QElapsedTimer>

namespace client {

namespace {
// Started while static objects are made, before the event loop runs.
const QElapsedTimer& startTimer() {
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
[[maybe_unused]] const bool s_started = (startTimer(), true);
} // namespace

qint64 msecsSinceStart() { return startTimer().elapsed(); }

} // namespace client
