#pragma once

#include "client/event/ResultEvent.h"

namespace client {

// Activity of the API client: counted requests running, none running, an operation refused for
// the anonymous user. Never cancelable.
class RemoteEvent final : public Cloning<RemoteEvent, platform::Event> {
public:
    static inline const QString WORKING = QStringLiteral("serverWorning");
    static inline const QString DONE = QStringLiteral("serverDone");
    static inline const QString VIOLATION = QStringLiteral("serverViolation");

    explicit RemoteEvent(QString type, bool bubbles = false) : Cloning(std::move(type), bubbles, false) {}
};

} // namespace client
