#pragma once

#include "platform/logging/LogEvent.h"

#include <QAnyStringView>
#include <QDebug>
#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

class LogTarget;

// Replaces "{0}", "{1}", ... by the arguments in one pass: a placeholder without an argument and
// any other brace stay as they are, and text that an argument brings in is never replaced again.
QString formatMessage(const QString& pattern, const QStringList& args);

// The text of one message argument: texts as they are, numbers in decimal, bools as "true" or
// "false", values with a toString() through it, anything else as QDebug prints it.
template <typename T>
QString toLogText(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_convertible_v<const T&, QString>)
        return QString(value);
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (requires { { value.toString() } -> std::convertible_to<QString>; })
        return value.toString();
    else {
        QString text;
        QDebug(&text).noquote().nospace() << value;
        return text;
    }
}

// A named logger, shared by everyone who asks Log::getLogger for its category. Whether a level is
// on is one comparison against the lowest level of the targets that take the category (kept up to
// date by Log), and the message is only formatted when it is on:
//     log->info("Calling {0} {1} with parameters {2}", method, url, dump);
// A message without arguments is taken literally, braces included.
class Logger {
public:
    const QString& category() const { return m_category; }

    bool isEnabled(LogLevel level) const { return int(level) >= m_minLevel; }
    bool isDebugEnabled() const { return isEnabled(LogLevel::Debug); }
    bool isInfoEnabled() const { return isEnabled(LogLevel::Info); }
    bool isWarnEnabled() const { return isEnabled(LogLevel::Warn); }
    bool isErrorEnabled() const { return isEnabled(LogLevel::Error); }

    template <typename... Args>
    void log(LogLevel level, QAnyStringView pattern, const Args&... args) const {
        if (!isEnabled(level))
            return;
        if constexpr (sizeof...(Args) == 0)
            write(level, pattern.toString());
        else
            write(level, formatMessage(pattern.toString(), QStringList{toLogText(args)...}));
    }

    template <typename... Args>
    void debug(QAnyStringView pattern, const Args&... args) const { log(LogLevel::Debug, pattern, args...); }
    template <typename... Args>
    void info(QAnyStringView pattern, const Args&... args) const { log(LogLevel::Info, pattern, args...); }
    template <typename... Args>
    void warn(QAnyStringView pattern, const Args&... args) const { log(LogLevel::Warn, pattern, args...); }
    template <typename... Args>
    void error(QAnyStringView pattern, const Args&... args) const { log(LogLevel::Error, pattern, args...); }

private:
    friend class Log;
    explicit Logger(QString category);
    void write(LogLevel level, QString message) const;
    void setTargets(std::vector<std::shared_ptr<LogTarget>> targets);

    static constexpr int kOff = int(LogLevel::Error) + 1;
    QString m_category;
    int m_minLevel = kOff;
    // The targets whose filters take this category.
    std::vector<std::shared_ptr<LogTarget>> m_targets;
};

using LoggerPtr = std::shared_ptr<Logger>;

} // namespace platform
