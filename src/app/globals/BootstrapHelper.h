#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"

#include <memory>

namespace client {
class QuarnFaultEvent;
class ServerConfigEvent;
} // namespace client

namespace app {

// Loads what the client needs from the service once a user is known, before the Learn screen
// opens: the server configuration, into QuarnContext::config. Made anew for each sign-in,
// registration and start with a stored user; it sends COMPLETE once its call has returned, with a
// result or a fault. Register for COMPLETE before bootstrapAccountData(): offline, from the cache,
// it comes inside that call.
class BootstrapHelper : public platform::EventDispatcher {
public:
    static inline const QString COMPLETE = QStringLiteral("complete");
    static constexpr unsigned CALLS = 1;

    // application: where the request for the welcome screen goes when the service does not know
    // the user any more.
    explicit BootstrapHelper(platform::EventDispatcher* application = nullptr);

    void bootstrapAccountData();
    unsigned returnedCalls() const { return m_returnedCalls; }
    // The fault its call ended with, if it did (the road after a sign-in decides by it).
    const std::shared_ptr<client::QuarnFaultEvent>& fault() const { return m_fault; }

private:
    void onConfig(client::ServerConfigEvent& event);
    void onFault(client::QuarnFaultEvent& event);
    void returned();

    platform::EventDispatcher* m_application;
    unsigned m_returnedCalls = 0;
    std::shared_ptr<client::QuarnFaultEvent> m_fault;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    platform::LoggerPtr m_log;
};

} // namespace app
