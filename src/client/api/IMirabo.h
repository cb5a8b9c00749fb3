#pragma once

#include "client/api/CallCommand.h"
#include "client/api/CallMode.h"
#include "client/api/Credentials.h"
#include "client/api/ICommand.h"
#include "platform/events/EventDispatcher.h"

#include <QString>

#include <optional>

namespace client {

// What the application asks of the API facade. Mirabo is the one implementation; the global
// context holds it through this interface so that its queue rules can be exercised against a
// recording stand-in.
class IMirabo : public platform::EventDispatcher {
public:
    ~IMirabo() override = default;

    // mode is a CallMode combination.
    virtual void call(const CommandPtr& command, unsigned mode = CallMode::REQUIRED) = 0;
    // std::nullopt signs the facade's user out of it (the anonymous user).
    virtual IMirabo& setCredentials(const std::optional<Credentials>& credentials) = 0;
    virtual void setEndpoint(const QString& url) = 0;
    virtual IMirabo& logOut() = 0;
    virtual bool isLoggedIn() const = 0;
    // Every request the API implementation has sent and not yet seen answered.
    virtual quint32 allOngoingRequests() const = 0;
    // The postponed queue of the facade's current user.
    virtual void persistCommands(const CallQueue& queue) = 0;
    virtual CallQueue loadPersistedCommands() = 0;
};

} // namespace client
