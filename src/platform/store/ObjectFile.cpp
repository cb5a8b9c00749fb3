/*
 * Turns a map into AMF bytes and back, with FileStore doing the file access. Reading separates a
 * file that could not be read from one whose bytes do not decode to a map, so that a caller can
 * decide whether overwriting it is acceptable.
 */
#include "platform/store/ObjectFile.h"

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"

#include <QFileInfo>

namespace platform {

Result<QVariantMap> ObjectFile::read(const QString& path, Failure* failure) {
    auto fail = [&](Failure kind, const QString& error) {
        if (failure)
            *failure = kind;
        return Result<QVariantMap>::failure(error);
    };
    // Reset first, so the caller's variable is also right after a success.
    if (failure)
        *failure = Failure::None;
    if (!QFileInfo::exists(path))
        return Result<QVariantMap>::success({});
    const Result<QByteArray> bytes = readFile(path);
    if (!bytes)
        return fail(Failure::Io, bytes.error());
    if (bytes->isEmpty())
        return Result<QVariantMap>::success({});
    QVariant stored;
    QString error;
    if (!AmfReader::decode(*bytes, stored, &error))
        return fail(Failure::Content, QStringLiteral("Reading %1 failed: %2").arg(path, error));
    // Without this check toMap would turn another type, such as a number, into an empty map and
    // hide the damage.
    if (stored.metaType() != QMetaType::fromType<QVariantMap>())
        return fail(Failure::Content, QStringLiteral("Reading %1 failed: it holds no object").arg(path));
    return Result<QVariantMap>::success(stored.toMap());
}

Result<> ObjectFile::write(const QString& path, const QVariantMap& object, FileAccess access) {
    QString error;
    const QByteArray bytes = AmfWriter::encode(object, &error);
    // No bytes means encoding failed; returning here keeps the existing file from being replaced
    // by an empty one.
    if (bytes.isEmpty())
        return Result<>::failure(QStringLiteral("Writing %1 failed: %2").arg(path, error));
    return writeFileAtomic(path, bytes, access);
}

} // namespace platform
