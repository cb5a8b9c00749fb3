/*
 * Captures log events by registering a target with the global log for the recorder's lifetime; the
 * accessors read and filter that target's own list.
 */
#include "support/LogRecorder.h"

#include "platform/logging/Log.h"

namespace testsupport {

class LogRecorder::Target : public platform::LogTarget {
public:
    void logEvent(const platform::LogEvent& event) override { events.push_back(event); }
    std::vector<platform::LogEvent> events;
};

LogRecorder::LogRecorder(QStringList filters, platform::LogLevel level)
    : m_target(std::make_shared<Target>()) {
    m_target->setLevel(level);
    m_target->setFilters(std::move(filters));
    // Added only after level and filters are set, so no event reaches the target under its default
    // settings.
    platform::Log::addTarget(m_target);
}

LogRecorder::~LogRecorder() { platform::Log::removeTarget(m_target); }

// A live view: later events and clear() change it.
const std::vector<platform::LogEvent>& LogRecorder::events() const { return m_target->events; }

QStringList LogRecorder::messages(platform::LogLevel level) const {
    QStringList out;
    for (const auto& e : m_target->events)
        if (e.level == level)
            out << e.message;
    return out;
}

void LogRecorder::clear() { m_target->events.clear(); }

} // namespace testsupport
