#include "platform/store/FileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace platform {

namespace {

WriteFailureHandler& failureHandler() {
    static WriteFailureHandler handler;
    return handler;
}

QString writeError(const QString& path, const QString& reason) {
    return QStringLiteral("Writing %1 failed: %2").arg(path, reason);
}

// A failure of the file system: the handler hears of it, the caller gets it.
Result<> systemFailure(const QString& path, const QString& reason) {
    reportWriteFailure(path, reason);
    return Result<>::failure(writeError(path, reason));
}

Result<QByteArray> readError(const QFile& file) {
    return Result<QByteArray>::failure(QStringLiteral("Reading %1 failed: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

// A short write counts as failure, because the number of bytes written must equal the whole size.
Result<> writeFileAtomic(const QString& path, const QByteArray& data, FileAccess access) {
    return writeFileAtomic(
        path, [&data](QIODevice& device) { return device.write(data) == data.size(); }, access);
}

Result<> writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         FileAccess access) {
    const QFileInfo info(path);
    if (!makeOwnerOnlyFolders(info.absolutePath()))
        return systemFailure(path, QStringLiteral("cannot create the folder ") + info.absolutePath());

    QSaveFile file(path);
    // Never write in place: a failure must not leave a torn file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return systemFailure(path, file.errorString());
    if (access == FileAccess::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = QStringLiteral("cannot restrict the permissions: ") + file.errorString();
        file.cancelWriting();
        return systemFailure(path, reason);
    }
    if (!writer(file)) {
        if (file.error() != QFileDevice::NoError) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return systemFailure(path, reason);
        }
        file.cancelWriting();
        return Result<>::failure(writeError(path, QStringLiteral("the content could not be written")));
    }
    // commit() alone is not to be trusted: Qt 6.4's returns true when the flush of its buffer failed
    // (a full disk), and the cut-short file then replaces the old one. The bytes go out here, and
    // reach the disk, before the file may replace anything.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return systemFailure(path, reason);
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return systemFailure(path, reason);
    }
#endif
    if (!file.commit())
        return systemFailure(path, file.errorString());
    return Result<>::success();
}

void setWriteFailureHandler(WriteFailureHandler handler) { failureHandler() = std::move(handler); }

void reportWriteFailure(const QString& path, const QString& reason) {
    if (failureHandler())
        failureHandler()(path, reason);
}

bool folderWritable(const QString& path) {
    if (!makeOwnerOnlyFolders(path))
        return false;
#ifdef Q_OS_UNIX
    // Also a read-only mount, which the permission bits do not show.
    return ::access(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), W_OK) == 0;
#else
    return QFileInfo(path).isWritable();
#endif
}

// Climbs to the nearest existing ancestor, then creates downwards. If only /a exists, /a/b/c
// collects /a/b and /a/b/c in that order, as mkdir makes a single level.
bool makeOwnerOnlyFolders(const QString& path) {
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString at = target; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // A root is its own parent, so the climb must end here or it would loop forever.
        if (up == at)
            break;
        at = up;
    }
    for (const QString& folder : missing) {
        // Made with the permissions, not narrowed afterwards: no moment in which others may look.
        if (!QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
            && !QFileInfo(folder).isDir())
            return false;
    }
    // Also catches a target that exists but is a plain file: nothing was missing, yet it is no
    // folder.
    return QFileInfo(target).isDir();
}

Result<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readError(file);
    QByteArray data = file.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells
    // partial data from a complete file.
    if (file.error() != QFileDevice::NoError)
        return readError(file);
    return Result<QByteArray>::success(std::move(data));
}

} // namespace platform
