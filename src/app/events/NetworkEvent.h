#pragma once

#include "platform/events/Event.h"

namespace app {

// The reachability of the learning service changed.
class NetworkEvent : public platform::Event {
public:
    static inline const QString CONNECTED = QStringLiteral("connected");
    static inline const QString DISCONNECTED = QStringLiteral("disconnected");
    // For listeners that want one; the monitor does not send it.
    static inline const QString CHECKING = QStringLiteral("checking");

    explicit NetworkEvent(QString type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable) {}

    platform::EventPtr clone() const override { return std::make_shared<NetworkEvent>(*this); }
};

} // namespace app
