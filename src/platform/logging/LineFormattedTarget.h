#pragma once

#include "platform/logging/LogTarget.h"

namespace platform {

// A target that writes one text line per event: optionally the date ("yyyy-MM-dd"), the time
// ("HH:mm:ss.zzz", local), the level ("[INFO]") and the category, each followed by the field
// separator, then the message.
class LineFormattedTarget : public LogTarget {
public:
    bool includeDate() const { return m_includeDate; }
    void setIncludeDate(bool on) { m_includeDate = on; }
    bool includeTime() const { return m_includeTime; }
    void setIncludeTime(bool on) { m_includeTime = on; }
    bool includeLevel() const { return m_includeLevel; }
    void setIncludeLevel(bool on) { m_includeLevel = on; }
    bool includeCategory() const { return m_includeCategory; }
    void setIncludeCategory(bool on) { m_includeCategory = on; }
    // Turns all four prefixes on or off.
    void setIncludeAll(bool on);

    const QString& fieldSeparator() const { return m_separator; }
    void setFieldSeparator(QString separator) { m_separator = std::move(separator); }

    QString formatLine(const LogEvent& event) const;
    void logEvent(const LogEvent& event) final;

protected:
    // One formatted line, without a line break.
    virtual void writeLine(const QString& line) = 0;

private:
    bool m_includeDate = false;
    bool m_includeTime = false;
    bool m_includeLevel = false;
    bool m_includeCategory = false;
    QString m_separator = QStringLiteral(" ");
};

} // namespace platform
