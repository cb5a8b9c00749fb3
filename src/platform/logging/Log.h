#pragma once

#include "platform/logging/LogTarget.h"
#include "platform/logging/Logger.h"

#include <memory>
#include <vector>

namespace platform {

// The registry of loggers and targets. Targets can be added and removed at any time; every
// logger follows at once.
class Log {
public:
    // The one logger of the category; the same instance for every call with the same name.
    static LoggerPtr getLogger(const QString& category);

    // Adding a target that is already in use has no further effect.
    static void addTarget(const std::shared_ptr<LogTarget>& target);
    // A target removed while a line is being delivered does not receive that line any more.
    static void removeTarget(const std::shared_ptr<LogTarget>& target);
    static void removeAllTargets();
    static bool hasTarget(const std::shared_ptr<LogTarget>& target);
    static std::vector<std::shared_ptr<LogTarget>> targets();

private:
    friend class LogTarget;
    // Recomputes what each logger delivers to, after a target or its level or filters changed.
    static void refresh();
};

} // namespace platform
