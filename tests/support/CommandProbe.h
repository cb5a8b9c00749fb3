#pragma once

#include "client/api/ICommand.h"
#include "client/api/MiraboCommandEvent.h"

#include <QVariant>

#include <vector>

namespace testsupport {

// Collects what a command passes on once its reply has been handled: the result or fault event
// and the data, in the order they came.
class CommandProbe {
public:
    struct Outcome {
        platform::EventPtr cause;
        QVariant result;
    };

    explicit CommandProbe(client::ICommand& command)
        : m_handle(command.addTypedListener<client::MiraboCommandEvent>(
              client::MiraboCommandEvent::MIRABO_COMMAND,
              [this](client::MiraboCommandEvent& e) { outcomes.push_back({e.cause(), e.result()}); })) {}

    std::vector<Outcome> outcomes;

    bool answered() const { return !outcomes.empty(); }
    const platform::EventPtr& cause() const { return outcomes.back().cause; }
    const QVariant& result() const { return outcomes.back().result; }
    template <typename E>
    E* causeAs() const {
        return outcomes.empty() ? nullptr : dynamic_cast<E*>(outcomes.back().cause.get());
    }

private:
    platform::ListenerHandle m_handle;
};

} // namespace testsupport
