/*
 * Keeps the process-wide list of targets and the loggers by category. Loggers hold their matching
 * targets ready instead of asking for each line, so every change to the target list ends in
 * refresh(), which hands them new lists.
 */
#include "platform/logging/Log.h"

#include <QHash>

#include <algorithm>

namespace platform {

namespace {

struct Registry {
    QHash<QString, LoggerPtr> loggers;
    std::vector<std::shared_ptr<LogTarget>> targets;
};

// Made on first use, so loggers held in static variables elsewhere outlive it safely.
Registry& registry() {
    static Registry r;
    return r;
}

std::vector<std::shared_ptr<LogTarget>> targetsFor(const QString& category) {
    std::vector<std::shared_ptr<LogTarget>> matching;
    for (const auto& t : registry().targets)
        if (t->acceptsCategory(category))
            matching.push_back(t);
    return matching;
}

} // namespace

LoggerPtr Log::getLogger(const QString& category) {
    auto& r = registry();
    auto it = r.loggers.constFind(category);
    if (it != r.loggers.cend())
        return it.value();
    LoggerPtr logger(new Logger(category));
    // refresh() reaches the loggers already in the hash, so a new one has to fetch its targets
    // here.
    logger->setTargets(targetsFor(category));
    r.loggers.insert(category, logger);
    return logger;
}

void Log::addTarget(const std::shared_ptr<LogTarget>& target) {
    if (!target || hasTarget(target))
        return;
    // From here on the target's own setLevel and setFilters call refresh(), and Logger::write
    // delivers to it.
    target->m_attached = true;
    registry().targets.push_back(target);
    refresh();
}

void Log::removeTarget(const std::shared_ptr<LogTarget>& target) {
    auto& list = registry().targets;
    auto it = std::find(list.begin(), list.end(), target);
    if (it == list.end())
        return;
    (*it)->m_attached = false;
    list.erase(it);
    refresh();
}

void Log::removeAllTargets() {
    // A Logger::write in progress loops over its own copy of the targets; the cleared flag is what
    // makes it skip them.
    for (const auto& t : registry().targets)
        t->m_attached = false;
    registry().targets.clear();
    refresh();
}

bool Log::hasTarget(const std::shared_ptr<LogTarget>& target) {
    const auto& list = registry().targets;
    return std::find(list.begin(), list.end(), target) != list.end();
}

std::vector<std::shared_ptr<LogTarget>> Log::targets() { return registry().targets; }

void Log::refresh() {
    for (const auto& logger : std::as_const(registry().loggers))
        logger->setTargets(targetsFor(logger->category()));
}

} // namespace platform
