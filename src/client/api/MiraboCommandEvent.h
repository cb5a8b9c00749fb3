#pragma once

#include "platform/events/Event.h"

#include <QVariant>

namespace client {

// Carries one reply from a responder to its command, and from the command on to a caching
// wrapper or the facade: cause is the result or fault event, result the data of the reply.
class MiraboCommandEvent final : public platform::Event {
public:
    static inline const QString MIRABO_COMMAND = QStringLiteral("miraboCommand");

    MiraboCommandEvent(platform::EventPtr cause, QVariant result)
        : Event(MIRABO_COMMAND, false, true), m_cause(std::move(cause)), m_result(std::move(result)) {}

    const platform::EventPtr& cause() const { return m_cause; }
    const QVariant& result() const { return m_result; }

    // The copy carries the same cause object.
    platform::EventPtr clone() const override { return std::make_shared<MiraboCommandEvent>(*this); }

private:
    platform::EventPtr m_cause;
    QVariant m_result;
};

} // namespace client
