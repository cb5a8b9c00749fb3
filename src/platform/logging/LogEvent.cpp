/*
 * Gives the level names that formatted lines show; a value outside the four enumerators yields a
 * null string.
 */
#include "platform/logging/LogEvent.h"

namespace platform {

QString levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return QStringLiteral("DEBUG");
    case LogLevel::Info: return QStringLiteral("INFO");
    case LogLevel::Warn: return QStringLiteral("WARN");
    case LogLevel::Error: return QStringLiteral("ERROR");
    }
    return QString();
}

} // namespace platform
