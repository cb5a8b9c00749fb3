#pragma once

#include "platform/logging/Logger.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace client {
class QuarnFaultEvent;
} // namespace client

namespace app {

class QuarnContext;

// The display of the server faults that neither a screen nor a command handled.
class MiraboAppFaults {
public:
    static inline const QString NO_ERROR_MSG = QStringLiteral("No message specified");

    struct Hooks {
        // Whether a screen is shown yet; before the first one faults are only logged.
        std::function<bool()> hasScreen;
        // A navigation request on the application.
        std::function<void(const QString& view, const QVariant& data, const QString& action)> navigate;
    };

    explicit MiraboAppFaults(Hooks hooks);

    // What the display did, for the tests.
    enum class Shown { ObsoleteToast, SignIn, ValidationToast, LoggedOnly, ConnectionToast, MarkedOffline };

    // Stops the event and shows it.
    Shown display(client::QuarnFaultEvent& event, QuarnContext& context);

    // The message of a fault event: the service's error_text, or the transport's message.
    static QString messageOf(const client::QuarnFaultEvent& event);

private:
    Hooks m_hooks;
    platform::LoggerPtr m_log;
};

} // namespace app
