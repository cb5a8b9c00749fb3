/*
 * Builds a line in a fixed order (date, time, level, category, message) and hands it to the
 * subclass's writeLine.
 */
#include "platform/logging/LineFormattedTarget.h"

namespace platform {

void LineFormattedTarget::setIncludeAll(bool on) {
    m_includeDate = m_includeTime = m_includeLevel = m_includeCategory = on;
}

QString LineFormattedTarget::formatLine(const LogEvent& event) const {
    QString line;
    if (m_includeDate)
        line += event.timestamp.toString(QStringLiteral("yyyy-MM-dd")) + m_separator;
    if (m_includeTime)
        line += event.timestamp.toString(QStringLiteral("HH:mm:ss.zzz")) + m_separator;
    if (m_includeLevel)
        line += QLatin1Char('[') + levelName(event.level) + QLatin1Char(']') + m_separator;
    if (m_includeCategory)
        line += event.category + m_separator;
    // Each prefix has already brought its separator: level and category on give "[INFO] pl.a
    // text", all four off the bare message.
    line += event.message;
    return line;
}

void LineFormattedTarget::logEvent(const LogEvent& event) { writeLine(formatLine(event)); }

} // namespace platform
