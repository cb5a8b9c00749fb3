#include "client/api/AbstractCommand.h"

#include <QScopeGuard>

namespace client {

namespace {

template <typename Event, typename List>
void runOnce(std::optional<List>& list, Event& event, AbstractCommand& command) {
    // Taken out first: a callback may add callbacks or cancel while the others wait.
    std::optional<List> running = std::move(list);
    list.reset();
    auto clear = qScopeGuard([&command] { command.cancel(); });
    if (!running)
        return;
    // A callback may end the owner of the ones after it (a screen popped by its own result): a
    // cancel during the run stops them.
    const quint64 cancels = command.cancelCount();
    for (auto& callback : *running)
        if (callback(event) || command.cancelCount() != cancels)
            break;
}

} // namespace

AbstractCommand::AbstractCommand() = default;
AbstractCommand::~AbstractCommand() = default;

void AbstractCommand::call(MiraboApi&, unsigned) {}

void AbstractCommand::cancel() {
    ++m_cancelCount;
    m_callbacks.reset();
    m_faultCallbacks.reset();
}

void AbstractCommand::doProcessCallbacks(platform::Event& event) { runOnce(m_callbacks, event, *this); }

void AbstractCommand::doProcessFaultCallbacks(QuarnFaultEvent& event) {
    runOnce(m_faultCallbacks, event, *this);
}

ICommand& AbstractCommand::appendCallback(ResultCallback callback) {
    if (!m_callbacks)
        m_callbacks.emplace();
    m_callbacks->push_back(std::move(callback));
    return *this;
}

ICommand& AbstractCommand::appendFaultCallback(FaultCallback callback) {
    if (!m_faultCallbacks)
        m_faultCallbacks.emplace();
    m_faultCallbacks->push_back(std::move(callback));
    return *this;
}

} // namespace client
