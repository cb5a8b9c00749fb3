#include "platform/store/NamedValueStore.h"

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/store/FileStore.h"
#include "platform/store/StorageLocation.h"

#include <QFileInfo>

namespace platform {

NamedValueStore::NamedValueStore(const QString& name)
    : m_name(name), m_path(storagePath(QStringLiteral("values/") + encodePathComponent(name))) {}

namespace {

enum class ReadFailure { None, Io, Content };

QVariantMap readMap(const QString& path, ReadFailure& failure, QString& error) {
    failure = ReadFailure::None;
    if (!QFileInfo::exists(path))
        return {};
    Result<QByteArray> bytes = readFile(path);
    if (!bytes) {
        failure = ReadFailure::Io;
        error = bytes.error();
        return {};
    }
    if (bytes->isEmpty())
        return {};
    QVariant stored;
    QString why;
    if (!AmfReader::decode(*bytes, stored, &why)) {
        failure = ReadFailure::Content;
        error = QStringLiteral("Reading %1 failed: %2").arg(path, why);
        return {};
    }
    if (stored.metaType() != QMetaType::fromType<QVariantMap>()) {
        failure = ReadFailure::Content;
        error = QStringLiteral("Reading %1 failed: it holds no object").arg(path);
        return {};
    }
    return stored.toMap();
}

} // namespace

Result<QVariantMap> NamedValueStore::values() const {
    ReadFailure failure;
    QString error;
    QVariantMap map = readMap(m_path, failure, error);
    if (failure != ReadFailure::None)
        return Result<QVariantMap>::failure(error);
    return Result<QVariantMap>::success(std::move(map));
}

Result<QVariant> NamedValueStore::value(const QString& key) const {
    Result<QVariantMap> all = values();
    if (!all)
        return Result<QVariant>::failure(all.error());
    return Result<QVariant>::success(all->value(key));
}

Result<> NamedValueStore::setValue(const QString& key, const QVariant& value) {
    ReadFailure failure;
    QString error;
    // A file that cannot be read now is left alone; one whose content is damaged is replaced, as
    // nothing could ever be read from it again.
    QVariantMap map = readMap(m_path, failure, error);
    if (failure == ReadFailure::Io)
        return Result<>::failure(error);
    if (value.isValid())
        map.insert(key, value);
    else
        map.remove(key);
    const QByteArray bytes = AmfWriter::encode(map, &error);
    if (bytes.isEmpty())
        return Result<>::failure(QStringLiteral("Writing %1 failed: %2").arg(m_path, error));
    return writeFileAtomic(m_path, bytes, FileAccess::OwnerOnly);
}

} // namespace platform
