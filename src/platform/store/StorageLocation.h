#pragma once

#include <QString>

namespace platform {

// The application-private storage directory: QStandardPaths::AppDataLocation unless another
// folder was set (the --data-dir option, tests).
QString storageDirectory();
// An empty path goes back to the platform's location.
void setStorageDirectory(const QString& path);
// Makes the storage directory if it is missing, and leaves it readable by its owner only (folders
// made by older versions were readable by everyone). False when it cannot be made or narrowed.
bool secureStorageDirectory();

// A path below the storage directory; relative is joined with "/".
QString storagePath(const QString& relative);

// A name (a user name, a store name) made fit to be one path component that cannot leave its
// folder: "/", "\", "%", control characters and the characters that common file systems refuse
// become "%" and two upper-case hexadecimal digits per UTF-8 byte, and the names "." and ".."
// have their dots encoded. Ordinary names (letters, digits, blanks, "_", "-", ".", "@", "+") stay
// as they are, so that folders made from them before keep their names. Distinct names stay
// distinct.
QString encodePathComponent(const QString& name);

} // namespace platform
