#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The permission bits of a file as chmod writes them (0600), -1 when it cannot be read.
int permissionBits(const QString& path);
bool setPermissionBits(const QString& path, int mode);

// The names in a folder, hidden ones included, sorted.
QStringList folderEntries(const QString& folder);

} // namespace testsupport
