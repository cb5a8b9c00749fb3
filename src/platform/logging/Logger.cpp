#include "platform/logging/Logger.h"

#include "platform/logging/LogTarget.h"

#include <QScopeGuard>

#include <algorithm>

namespace platform {

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

QString formatMessage(const QString& pattern, const QStringList& args) {
    QString out;
    out.reserve(pattern.size() + 16 * args.size());
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('{')) {
            qsizetype j = i + 1;
            qsizetype index = 0;
            // Stops once the index is past the arguments, so long digit runs cannot overflow.
            while (j < n && isAsciiDigit(pattern.at(j)) && index <= args.size()) {
                index = index * 10 + (pattern.at(j).unicode() - u'0');
                ++j;
            }
            if (j > i + 1 && j < n && pattern.at(j) == QLatin1Char('}') && index < args.size()) {
                out += args.at(index);
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

Logger::Logger(QString category) : m_category(std::move(category)) {}

void Logger::setTargets(std::vector<std::shared_ptr<LogTarget>> targets) {
    m_targets = std::move(targets);
    m_minLevel = kOff;
    for (const auto& t : m_targets)
        m_minLevel = std::min(m_minLevel, int(t->level()));
}

void Logger::write(LogLevel level, QString message) const {
    // A target that logs while it handles a line would otherwise recurse without end; such
    // lines are dropped.
    static bool writing = false;
    if (writing)
        return;
    writing = true;
    const auto reset = qScopeGuard([] { writing = false; });
    const LogEvent event{level, m_category, std::move(message), QDateTime::currentDateTime()};
    // A copy, so that targets added or removed by a target do not disturb this loop.
    const auto targets = m_targets;
    for (const auto& t : targets) {
        if (t->m_attached && level >= t->level())
            t->logEvent(event);
    }
}

} // namespace platform
