/*
 * Hands an exception to the installed handler, and logs it when there is none or when the handler
 * throws. Failures in the handler or in logging are caught, because an exception leaving a
 * noexcept function would end the program.
 */
#include "platform/events/UncaughtError.h"

#include "platform/logging/Log.h"

namespace platform {

namespace {

UncaughtErrorHandler& handler() {
    static UncaughtErrorHandler instance;
    return instance;
}

void logError(const std::exception_ptr& error, const char* what) noexcept {
    try {
        static const LoggerPtr log = Log::getLogger(QStringLiteral("platform.events"));
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            log->error("{0}: {1}", QString::fromLatin1(what), QString::fromUtf8(e.what()));
        } catch (...) {
            log->error("{0}", QString::fromLatin1(what));
        }
    } catch (...) {
        // Logging failed too; nothing is left to tell.
    }
}

} // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler newHandler) { handler() = std::move(newHandler); }

void reportUncaughtError(std::exception_ptr error) noexcept {
    if (!error)
        return;
    // A copy: the handler may replace itself.
    UncaughtErrorHandler current;
    try {
        // Copying a std::function can throw; current then stays empty and the error is logged
        // instead.
        current = handler();
    } catch (...) {
    }
    if (!current) {
        logError(error, "Uncaught error");
        return;
    }
    try {
        current(error);
    } catch (...) {
        logError(error, "Uncaught error");
        // Inside this catch block, current_exception is what the handler threw, not the error
        // first reported.
        logError(std::current_exception(), "The uncaught-error handler failed");
    }
}

} // namespace platform
