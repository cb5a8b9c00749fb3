#pragma once

#include <QString>

class QObject;

namespace client {

class ICommand;

// The text form of a command for log lines: its class name and its readable properties in
// declaration order, "GetFolders{limit=0, offset=0, imageSize="90"}". Nested commands and records
// are dumped the same way. The value of every secret property (platform::isSecretName) is replaced
// by platform::SECRET_MASK, whatever it holds.
QString dumpCommand(const ICommand& command);
QString dumpObject(const QObject& object);

} // namespace client
