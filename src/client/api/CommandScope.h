#pragma once

#include "client/api/ICommand.h"

#include <memory>
#include <vector>

namespace client {

// Ties the callbacks of commands to an owner, typically a screen: when the scope is cancelled or
// destroyed, every command bound to it that is still alive loses its callbacks, so a reply that
// arrives after the owner has gone never reaches it. The scope holds no command alive; a
// command's reply still reaches the application's listeners (faults are still shown).
//   context.call(m_commands.bind(std::make_shared<GetFolders>(...)->addCallback(onFolders)));
class CommandScope {
public:
    CommandScope() = default;
    ~CommandScope() { cancelAll(); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    // Binds the command and returns it, so that the call site stays one expression.
    CommandPtr bind(ICommand& command) { return bind(command.shared()); }
    template <typename C>
    std::shared_ptr<C> bind(std::shared_ptr<C> command) {
        track(command);
        return command;
    }

    // Cancels every bound command that is still alive and forgets them; the scope can be used
    // again (a screen that is deactivated and shown again).
    void cancelAll();

    // The bound commands still alive.
    std::size_t size();

private:
    void track(const CommandPtr& command);
    void prune();

    std::vector<std::weak_ptr<ICommand>> m_commands;
};

} // namespace client
