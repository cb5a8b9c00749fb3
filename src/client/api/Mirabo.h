#pragma once

#include "client/api/AuthToken.h"
#include "client/api/IMirabo.h"
#include "platform/logging/Logger.h"

#include <functional>
#include <memory>
#include <optional>

namespace client {

class MiraboApiImpl;

// The one entry point of the application into the API client. It holds the signed-in user's
// credentials and the server base URL, owns one API implementation, made at the first call and
// dropped whenever the credentials change or the user signs out, and runs every command against
// it. It is also the client's one event source towards the application: every result and fault
// a command passes on (after the command's callbacks), "serverWorning" and "serverDone", and the
// implementation's "serverViolation".
class Mirabo final : public IMirabo {
public:
    static Mirabo& getInstance();

    // A facade of its own (tests); the application uses getInstance().
    Mirabo();
    ~Mirabo() override;

    void call(const CommandPtr& command, unsigned mode = CallMode::REQUIRED) override;
    Mirabo& setCredentials(const std::optional<Credentials>& credentials) override;
    // Reaches the implementations made from now on.
    void setEndpoint(const QString& url) override;
    // Sends LogOut when a session token is held, then drops the implementation. The credentials
    // stay.
    Mirabo& logOut() override;
    bool isLoggedIn() const override;
    std::optional<AuthToken> authToken() const;
    quint32 allOngoingRequests() const override;
    void persistCommands(const CallQueue& queue) override;
    CallQueue loadPersistedCommands() override;

    const std::optional<Credentials>& credentials() const { return m_credentials; }
    // The current implementation; none until the next call after it was dropped.
    std::shared_ptr<MiraboApiImpl> implementation() const { return m_impl; }

    // How implementations are made (tests put in one that records instead of sending).
    using ImplementationFactory = std::function<std::shared_ptr<MiraboApiImpl>()>;
    void setImplementationFactory(ImplementationFactory factory);

private:
    void makeImplementation();
    void dropImplementation();
    void redispatch(const platform::EventPtr& cause);
    // The user whose caches serve: the held user name, none for the anonymous user.
    QString cacheUser() const;

    std::optional<Credentials> m_credentials;
    QString m_endpoint;
    std::shared_ptr<MiraboApiImpl> m_impl;
    platform::ListenerHandle m_violationHandle;
    ImplementationFactory m_factory;
    // Lets re-dispatch handlers left on commands find the facade gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    platform::LoggerPtr m_log;
};

// A second way to reach the one facade.
class MiraboFactory {
public:
    static IMirabo& getInstance() { return Mirabo::getInstance(); }
};

} // namespace client
