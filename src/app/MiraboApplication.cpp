/*
 * Passes events on to Qt and catches whatever their handlers throw; after reporting, the event
 * counts as handled, so the loop continues.
 */
#include "app/MiraboApplication.h"

#include "platform/events/UncaughtError.h"

namespace app {

MiraboApplication::MiraboApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool MiraboApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        platform::reportUncaughtError(std::current_exception());
        return true;
    }
}

} // namespace app
