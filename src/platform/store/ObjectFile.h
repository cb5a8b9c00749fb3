#pragma once

#include "platform/store/FileStore.h"
#include "platform/store/Result.h"

#include <QString>
#include <QVariantMap>

namespace platform {

// A file that holds one AMF 3 object (a map from names to values).
struct ObjectFile {
    enum class Failure { None, Io, Content };

    // An empty map when the file does not exist or is empty. On failure `failure` (when given)
    // tells a file that cannot be read now (Io) from one whose content is no object (Content).
    static Result<QVariantMap> read(const QString& path, Failure* failure = nullptr);
    // Written atomically.
    static Result<> write(const QString& path, const QVariantMap& object, FileAccess access = FileAccess::Default);
};

} // namespace platform
