/*
 * Reads whole files and replaces them atomically through QSaveFile. A write first makes the
 * missing parent folders, then opens a temporary file, narrows its permissions if asked, lets the
 * writer fill it and commits last. Each failure before the commit returns early, so the target is
 * not touched.
 */
#include "platform/store/FileStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

QString writeError(const QString& path, const QString& reason) {
    return QStringLiteral("Writing %1 failed: %2").arg(path, reason);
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
        return Result<>::failure(writeError(path, QStringLiteral("cannot create the folder ") + info.absolutePath()));

    QSaveFile file(path);
    // Never write in place: a failure must not leave a torn file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return Result<>::failure(writeError(path, file.errorString()));
    // Done before the writer runs, so no content is ever in the file under wider permissions.
    if (access == FileAccess::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return Result<>::failure(writeError(path, QStringLiteral("cannot restrict the permissions: ") + file.errorString()));
    }
    if (!writer(file)) {
        // The writer may give up without a device error; a general text then stands in for the
        // empty reason.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : QStringLiteral("the content could not be written");
        file.cancelWriting();
        return Result<>::failure(writeError(path, reason));
    }
    if (!file.commit())
        return Result<>::failure(writeError(path, file.errorString()));
    return Result<>::success();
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
