/*
 * Turns a server fault that reached the application into a toast, a move to the sign-in screen or
 * a log entry alone. display() stops and logs the event, then tries the cases from the most
 * specific to the most general, and the first match returns. Whatever is left is treated as a lost
 * connection and marks the network monitor unavailable.
 */
#include "app/MiraboAppFaults.h"

#include "app/events/NavigationEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/views/QuarnViews.h"
#include "client/event/FaultEvents.h"
#include "platform/logging/Log.h"

namespace app {

namespace {

void toast(const QString& text, bool longDuration) {
    // Without a native service the toast is dropped, yet display() still reports it as shown.
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(text, longDuration);
}

} // namespace

MiraboAppFaults::MiraboAppFaults(Hooks hooks)
    : m_hooks(std::move(hooks)), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.MiraboApp"))) {}

QString MiraboAppFaults::messageOf(const client::QuarnFaultEvent& event) {
    QString message;
    if (const auto* json = dynamic_cast<const client::JsonFaultEvent*>(&event))
        message = json->fault().error_text;
    else if (const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&event))
        message = generic->fault().message();
    // Covers both an event of neither type and one whose text is empty.
    return message.isEmpty() ? NO_ERROR_MSG : message;
}

MiraboAppFaults::Shown MiraboAppFaults::display(client::QuarnFaultEvent& event, QuarnContext& context) {
    event.stopPropagation();
    const QString message = messageOf(event);
    m_log->error("An error occurred: {0}", message);
    const auto* json = dynamic_cast<const client::JsonFaultEvent*>(&event);
    const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&event);
    // The fault's own words; it never carries the token or the credentials.
    if (json)
        m_log->error("fault: {0} code {1}: {2}", json->fault().error, json->fault().error_code, json->fault().error_text);
    else if (generic)
        m_log->error("fault: {0} status {1}", generic->fault().faultCode, generic->statusCode());

    if (json && json->fault().error == client::Fault::OBSOLETE) {
        toast(Locale::getString(QStringLiteral("obsolete")), true);
        return Shown::ObsoleteToast;
    }
    if (json && json->fault().error == client::Fault::INVALID_PASSWORD) {
        if (m_hooks.navigate)
            m_hooks.navigate(QuarnViews::LOG_IN_USER, context.name(), NavigatorAction::REPLACE);
        return Shown::SignIn;
    }
    if (dynamic_cast<const client::ValidationFaultEvent*>(&event)) {
        toast(json->fault().error_text, true);
        return Shown::ValidationToast;
    }
    // The three cases above have already returned, so they act even before the first screen. An
    // unset hook counts as a screen being there, and this exit leaves the monitor untouched.
    if (m_hooks.hasScreen && !m_hooks.hasScreen()) {
        m_log->warn("no net connection");
        return Shown::LoggedOnly;
    }
    // Read before setAvailable(false) below, since both the toast and the result depend on the
    // state this fault found.
    const bool online = context.hasNetConnection();
    if (online)
        toast(Locale::getString(QStringLiteral("connection_error")), false);
    // Until the monitor's next probe says otherwise, the context drops what cannot wait.
    context.networkMonitor().setAvailable(false);
    return online ? Shown::ConnectionToast : Shown::MarkedOffline;
}

} // namespace app
