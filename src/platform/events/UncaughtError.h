#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace platform {

// What happens to an exception that a handler lets out while it runs from the event loop (a
// reply, a timer, a listener): it must never unwind into Qt, which ends the process. It goes to
// the handler set here; without one it is logged at error level. The application sets a handler
// that shows the error.
using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;

void setUncaughtErrorHandler(UncaughtErrorHandler handler);

// Hands the error to the handler. Never throws: an error thrown by the handler itself is logged.
void reportUncaughtError(std::exception_ptr error) noexcept;

// Runs fn; whatever it throws goes to reportUncaughtError.
template <typename Fn>
void runGuarded(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
        reportUncaughtError(std::current_exception());
    }
}

} // namespace platform
