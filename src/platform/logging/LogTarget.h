#pragma once

#include "platform/logging/LogEvent.h"

#include <QStringList>

namespace platform {

// Receives the lines of the loggers whose category matches one of its filters, at its level and
// above. Filters: "*" takes every category, a pattern ending in "*" takes the categories that
// begin with what stands before the "*" ("pl.*" takes "pl.a.B" but not "pl"), any other pattern
// takes exactly that category. By default a target takes everything.
//
// Changing the level or the filters of a target that is in use takes effect at once.
class LogTarget {
public:
    LogTarget();
    virtual ~LogTarget();
    LogTarget(const LogTarget&) = delete;
    LogTarget& operator=(const LogTarget&) = delete;

    LogLevel level() const { return m_level; }
    void setLevel(LogLevel level);

    const QStringList& filters() const { return m_filters; }
    void setFilters(QStringList filters);

    bool acceptsCategory(const QString& category) const;
    static bool filterMatches(const QString& filter, const QString& category);

    virtual void logEvent(const LogEvent& event) = 0;

private:
    friend class Log;
    friend class Logger;
    LogLevel m_level = LogLevel::Debug;
    QStringList m_filters{QStringLiteral("*")};
    bool m_attached = false;
};

} // namespace platform
