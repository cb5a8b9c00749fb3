#include "client/api/internal/cache/ObjectFileStore.h"

#include "client/api/internal/cache/marshal/GenericObjectMarshaller.h"
#include "client/api/internal/cache/marshal/ImageDataMarshaller.h"
#include "platform/logging/Log.h"
#include "platform/store/FileStore.h"

#include <QFileInfo>

#include <list>
#include <utility>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.internal.cache.ObjectStore"));
    return log;
}

// Most recently written first.
std::list<std::pair<QString, QByteArray>>& memoryCopies() {
    static std::list<std::pair<QString, QByteArray>> copies;
    return copies;
}

const QByteArray* memoryCopy(const QString& path) {
    for (const auto& [p, bytes] : memoryCopies())
        if (p == path)
            return &bytes;
    return nullptr;
}

void forget(const QString& path) {
    memoryCopies().remove_if([&](const auto& entry) { return entry.first == path; });
}

void keep(const QString& path, QByteArray bytes) {
    auto& copies = memoryCopies();
    forget(path);
    copies.emplace_front(path, std::move(bytes));
    while (copies.size() > size_t(ObjectFileStore::kMemoryCopies))
        copies.pop_back();
}

} // namespace

const GenericObjectMarshaller& ObjectFileStore::genericObjectMarshaller() {
    static const GenericObjectMarshaller marshaller;
    return marshaller;
}

const ImageDataMarshaller& ObjectFileStore::imageDataMarshaller() {
    static const ImageDataMarshaller marshaller;
    return marshaller;
}

QVariant ObjectFileStore::load(const QString& filePath) { return load(filePath, genericObjectMarshaller()); }

bool ObjectFileStore::store(const QVariant& object, const QString& filePath) {
    return store(object, filePath, genericObjectMarshaller());
}

QVariant ObjectFileStore::load(const QString& filePath, const IMarshaller& unmarshaller) {
    if (!QFileInfo::exists(filePath))
        return {};
    QByteArray bytes;
    if (const QByteArray* copy = memoryCopy(filePath)) {
        bytes = *copy;
    } else {
        auto read = platform::readFile(filePath);
        if (!read) {
            logger()->error("Cannot read {0}: {1}", filePath, read.error());
            return {};
        }
        bytes = std::move(read).value();
    }
    qsizetype position = 0;
    QString error;
    QVariant value = unmarshaller.unmarshal(bytes, position, &error);
    if (!value.isValid()) {
        if (!error.isEmpty())
            logger()->error("Cannot read {0}: {1}", filePath, error);
        return {};
    }
    if (position != bytes.size()) {
        logger()->error("Cannot read {0}: {1} stray bytes after the record", filePath, bytes.size() - position);
        return {};
    }
    return value;
}

bool ObjectFileStore::store(const QVariant& object, const QString& filePath, const IMarshaller& marshaller) {
    QByteArray bytes;
    QString error;
    if (!marshaller.marshal(object, bytes, &error)) {
        logger()->error("Cannot write {0}: {1}", filePath, error);
        return false;
    }
    if (const auto written = platform::writeFileAtomic(filePath, bytes, platform::FileAccess::OwnerOnly); !written) {
        // The old file stays, so must what is known of it.
        forget(filePath);
        logger()->error("Cannot write {0}: {1}", filePath, written.error());
        return false;
    }
    keep(filePath, std::move(bytes));
    return true;
}

void ObjectFileStore::forgetMemoryCopies() { memoryCopies().clear(); }

} // namespace client
