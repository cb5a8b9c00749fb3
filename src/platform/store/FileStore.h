#pragma once

#include "platform/store/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace platform {

enum class FileAccess {
    // A new file gets the usual permissions; a replaced file keeps its own.
    Default,
    // Readable and writable by the owner only (files that hold personal data).
    OwnerOnly,
};

// Writes a whole file atomically: the bytes go to a temporary file beside it, which replaces the
// file only once everything was written and flushed to disk. On any failure the old file (or its
// absence) stays as it was and the temporary file is removed. Missing parent folders are made,
// owner-only.
Result<> writeFileAtomic(const QString& path, const QByteArray& data, FileAccess access = FileAccess::Default);

// The same, for content written piece by piece: the writer gets the open temporary file and
// returns false to give up, which leaves the old file in place.
Result<> writeFileAtomic(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         FileAccess access = FileAccess::Default);

// Told of every write that failed at the file system (a full or read-only storage, a file size
// limit, a folder that cannot be made): the path and the reason. One handler for the process, set
// by the application, which tells the user; none by default.
using WriteFailureHandler = std::function<void(const QString& path, const QString& reason)>;
void setWriteFailureHandler(WriteFailureHandler handler);
// Tells the handler of a failure seen outside writeFileAtomic.
void reportWriteFailure(const QString& path, const QString& reason);

// Whether files can be written in the folder now: it exists (or can be made) and may be written.
bool folderWritable(const QString& path);

// Makes the folder and its missing parents, each one made here readable by its owner only (folders
// of personal data, and folders whose names come from user names). True when the folder exists.
bool makeOwnerOnlyFolders(const QString& path);

// The whole content of a file.
Result<QByteArray> readFile(const QString& path);

} // namespace platform
