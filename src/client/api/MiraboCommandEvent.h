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

// Sent by a command once its callbacks have had its one reply, whatever became of it: also when
// a fault callback kept the fault to itself, so that no MiraboCommandEvent went on. keptByCallbacks
// tells that case: the command's owner has handled the fault.
class CommandAnsweredEvent final : public platform::Event {
public:
    static inline const QString ANSWERED = QStringLiteral("commandAnswered");

    CommandAnsweredEvent(platform::EventPtr cause, bool keptByCallbacks)
        : Event(ANSWERED, false, false), m_cause(std::move(cause)), m_kept(keptByCallbacks) {}

    const platform::EventPtr& cause() const { return m_cause; }
    bool keptByCallbacks() const { return m_kept; }

    platform::EventPtr clone() const override { return std::make_shared<CommandAnsweredEvent>(*this); }

private:
    platform::EventPtr m_cause;
    bool m_kept;
};

} // namespace client
