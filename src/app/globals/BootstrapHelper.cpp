/*
 * Fetches the server configuration, stores it in the shared context and signals completion whether
 * the call succeeded or failed. Both outcomes meet in one counter, and each handler finishes its
 * own work before counting, so listeners for the completion find the configuration or the fault in
 * place.
 */
#include "app/globals/BootstrapHelper.h"

#include "app/events/NavigationEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "client/api/call/ReportCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/ResultEvents.h"
#include "platform/logging/Log.h"

namespace app {

BootstrapHelper::BootstrapHelper(platform::EventDispatcher* application)
    : m_application(application), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.BootstrapHelper"))) {}

void BootstrapHelper::bootstrapAccountData() {
    auto command = std::make_shared<client::ServerConfig>();
    // A helper dropped before the reply hears nothing of it.
    const std::weak_ptr<int> alive = m_alive;
    command->addCallback([this, alive](client::ServerConfigEvent& event) {
        if (!alive.expired())
            onConfig(event);
    });
    command->addFaultCallback([this, alive](client::QuarnFaultEvent& event) {
        if (!alive.expired())
            onFault(event);
    });
    // Both callbacks must be attached by now, since a cached reply can arrive inside this call.
    ContextUtils::fromCacheIfOffline(QuarnContext::instance(), command);
}

void BootstrapHelper::onConfig(client::ServerConfigEvent& event) {
    QuarnContext::instance().setConfig(event.config());
    returned();
}

void BootstrapHelper::onFault(client::QuarnFaultEvent& event) {
    // Keeps a copy because the event is only lent for the callback, while fault() is read later.
    m_fault = std::dynamic_pointer_cast<client::QuarnFaultEvent>(event.clone());
    const auto* json = dynamic_cast<client::JsonFaultEvent*>(&event);
    if (json && json->fault().error == QStringLiteral("invalid_user")) {
        m_log->warn("The service does not know the user; signing out");
        // Every request for the welcome screen signs the user out.
        if (m_application)
            m_application->dispatchEvent(
                std::make_shared<NavigationEvent>(QStringLiteral("HomeView"), QVariant(), NavigatorAction::POP_ALL));
    }
    returned();
}

void BootstrapHelper::returned() {
    ++m_returnedCalls;
    // Equality sends COMPLETE once per helper: a second load raises the count to 2 and sends
    // nothing, hence a new helper for each load.
    if (m_returnedCalls == CALLS)
        dispatchEvent(std::make_shared<platform::Event>(COMPLETE));
}

} // namespace app
