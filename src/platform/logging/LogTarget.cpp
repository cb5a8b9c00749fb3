/*
 * Matches categories against filters and makes the loggers follow a change of level or filters. A
 * target not in use just stores the change, as Log::addTarget refreshes later.
 */
#include "platform/logging/LogTarget.h"

#include "platform/logging/Log.h"

#include <algorithm>

namespace platform {

LogTarget::LogTarget() = default;
LogTarget::~LogTarget() = default;

void LogTarget::setLevel(LogLevel level) {
    m_level = level;
    if (m_attached)
        Log::refresh();
}

void LogTarget::setFilters(QStringList filters) {
    m_filters = std::move(filters);
    if (m_attached)
        Log::refresh();
}

bool LogTarget::filterMatches(const QString& filter, const QString& category) {
    // "*" leaves an empty prefix, with which every category begins.
    if (filter.endsWith(QLatin1Char('*')))
        return category.startsWith(QStringView(filter).chopped(1));
    return category == filter;
}

// One matching filter is enough; an empty filter list takes nothing.
bool LogTarget::acceptsCategory(const QString& category) const {
    return std::any_of(m_filters.cbegin(), m_filters.cend(),
                       [&](const QString& f) { return filterMatches(f, category); });
}

} // namespace platform
