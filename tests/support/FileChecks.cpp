/*
 * Thin wrappers over stat, chmod and QDir that let tests check and set file modes and list
 * folders.
 */
#include "support/FileChecks.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace testsupport {

int permissionBits(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type: st_mode 0100600 gives 0600, while setuid, setgid and sticky
    // stay.
    return int(st.st_mode & 07777);
}

bool setPermissionBits(const QString& path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

QStringList folderEntries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace testsupport
