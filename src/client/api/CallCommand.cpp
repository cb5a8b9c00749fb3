/*
 * Gives a queued command its log text, its type registration and the QObject view used to
 * serialise it.
 */
#include "client/api/CallCommand.h"

#include "client/api/CommandDump.h"
#include "platform/amf/TypeRegistry.h"

namespace client {

QString CallCommand::toString() const {
    return QString::number(mode) + u' ' + (command ? dumpCommand(*command) : QStringLiteral("null"));
}

std::shared_ptr<QObject> CallCommand::commandObject() const { return std::dynamic_pointer_cast<QObject>(command); }

void CallCommand::setCommandObject(const std::shared_ptr<QObject>& object) {
    // The cast yields null for an object that is not an ICommand, which also clears the command
    // held before.
    command = std::dynamic_pointer_cast<ICommand>(object);
}

void CallCommand::registerType() {
    // The static's initialiser runs once, even when several threads make the first call together.
    static const bool registered = [] {
        platform::TypeRegistry::instance().registerType<CallCommand>(QStringLiteral("client::CallCommand"),
                                                                      QStringLiteral("CallCommand"));
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace client
