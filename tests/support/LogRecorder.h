#pragma once

#include "platform/logging/LogTarget.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace testsupport {

// Records the log lines of the given categories while it lives.
class LogRecorder {
public:
    explicit LogRecorder(QStringList filters = {QStringLiteral("*")},
                         platform::LogLevel level = platform::LogLevel::Debug);
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<platform::LogEvent>& events() const;
    // The messages at the given level, in order.
    QStringList messages(platform::LogLevel level) const;
    void clear();

private:
    class Target;
    std::shared_ptr<Target> m_target;
};

} // namespace testsupport
