#pragma once

#include <QDateTime>
#include <QString>

namespace platform {

// Ordered: a target at one level takes that level and every level above it.
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// "DEBUG", "INFO", "WARN", "ERROR".
QString levelName(LogLevel level);

// One line as the loggers hand it to the targets: already formatted, already filtered.
struct LogEvent {
    LogLevel level = LogLevel::Info;
    QString category;
    QString message;
    QDateTime timestamp;
};

} // namespace platform
