#include "client/api/CommandScope.h"

#include <algorithm>

namespace client {

void CommandScope::cancelAll() {
    // Taken out first: a command's cancel may bind or cancel through this scope again.
    std::vector<std::weak_ptr<ICommand>> bound;
    bound.swap(m_commands);
    for (const auto& weak : bound)
        if (const CommandPtr command = weak.lock())
            command->cancel();
}

std::size_t CommandScope::size() {
    prune();
    return m_commands.size();
}

void CommandScope::track(const CommandPtr& command) {
    if (!command)
        return;
    prune();
    m_commands.push_back(command);
}

void CommandScope::prune() {
    std::erase_if(m_commands, [](const std::weak_ptr<ICommand>& weak) { return weak.expired(); });
}

} // namespace client
