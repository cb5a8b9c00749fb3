#pragma once

#include "client/api/ICommand.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>

namespace client {

// One queued command with the CallMode flags it was handed over with. The postponed queue of these
// records is what is persisted per user, under the alias "CallCommand".
struct CallCommand {
    Q_GADGET
    Q_PROPERTY(std::shared_ptr<QObject> command READ commandObject WRITE setCommandObject)
    Q_PROPERTY(quint32 mode MEMBER mode)
public:
    CallCommand() = default;
    CallCommand(CommandPtr command, quint32 mode) : command(std::move(command)), mode(mode) {}

    CommandPtr command;
    quint32 mode = 0;

    // The mode, a blank and the command's text form (its masked dump).
    QString toString() const;

    // The command as the serialisation sees it; an object that is no command reads as none.
    std::shared_ptr<QObject> commandObject() const;
    void setCommandObject(const std::shared_ptr<QObject>& object);

    bool operator==(const CallCommand& other) const { return command == other.command && mode == other.mode; }

    // Registers the alias "CallCommand"; the first call does it, later ones do nothing.
    static void registerType();
};

using CallQueue = QList<CallCommand>;

} // namespace client
