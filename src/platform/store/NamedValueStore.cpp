#include "platform/store/NamedValueStore.h"

#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"

namespace platform {

NamedValueStore::NamedValueStore(const QString& name)
    : m_name(name), m_path(storagePath(QStringLiteral("values/") + encodePathComponent(name))) {}

Result<QVariantMap> NamedValueStore::values() const { return ObjectFile::read(m_path); }

Result<QVariant> NamedValueStore::value(const QString& key) const {
    Result<QVariantMap> all = values();
    if (!all)
        return Result<QVariant>::failure(all.error());
    return Result<QVariant>::success(all->value(key));
}

Result<> NamedValueStore::setValue(const QString& key, const QVariant& value) {
    ObjectFile::Failure failure;
    Result<QVariantMap> read = ObjectFile::read(m_path, &failure);
    // A file that cannot be read now is left alone; one whose content is damaged is replaced, as
    // nothing could ever be read from it again.
    if (failure == ObjectFile::Failure::Io)
        return Result<>::failure(read.error());
    QVariantMap map = read ? std::move(read).value() : QVariantMap();
    if (value.isValid())
        map.insert(key, value);
    else
        map.remove(key);
    return ObjectFile::write(m_path, map, FileAccess::OwnerOnly);
}

} // namespace platform
