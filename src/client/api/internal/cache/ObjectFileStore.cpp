/*
 * Loads and stores whole-file records through a marshaller, with a short list of recently written
 * bytes in front of the disk. A store marshals into memory, replaces the file and only then
 * updates the list; a load checks that the file exists, prefers the listed bytes and accepts a
 * record only if it uses up all of them. The list and the read buffer are shared by all callers
 * without a lock, so calls belong on the event thread.
 */
#include "client/api/internal/cache/ObjectFileStore.h"

#include "client/api/internal/cache/marshal/GenericObjectMarshaller.h"
#include "client/api/internal/cache/marshal/ImageDataMarshaller.h"
#include "platform/logging/Log.h"
#include "platform/store/FileStore.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

// The pointer leads into the list and holds only until that entry is removed, so the caller copies
// the bytes at once. A hit does not move the entry forward: the order stays that of writing.
const QByteArray* memoryCopy(const QString& path) {
    for (const auto& [p, bytes] : memoryCopies())
        if (p == path)
            return &bytes;
    return nullptr;
}

void forgetCopy(const QString& path) {
    memoryCopies().remove_if([&](const auto& entry) { return entry.first == path; });
}

void keep(const QString& path, QByteArray bytes) {
    auto& copies = memoryCopies();
    // Dropping the old entry before the size test matters: when a 3 MiB record replaces a 1 MiB
    // one, no copy is kept and loads go to the file instead of finding the outdated bytes.
    forgetCopy(path);
    if (bytes.size() > ObjectFileStore::kMaxMemoryCopyBytes)
        return;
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
    // This comes before the memory lookup, so a file deleted by other means, such as clearing a
    // folder, is not served from its copy.
    if (!QFileInfo::exists(filePath))
        return {};
    QByteArray bytes;
    if (const QByteArray* copy = memoryCopy(filePath)) {
        bytes = *copy;
    } else {
        // One read buffer for the event thread, used again: fresh memory of a big record's size
        // costs more to map than the record costs to read. A value that kept the bytes would
        // keep its own copy when the buffer is next written. Larger files get memory of their own.
        static QByteArray kept;
        constexpr qint64 kKeptBufferBytes = 4 * 1024 * 1024;
        QByteArray own;
        QFile file(filePath);
        QByteArray& buffer = QFileInfo(filePath).size() <= kKeptBufferBytes ? kept : own;
        QString failure;
        if (!file.open(QIODevice::ReadOnly)) {
            failure = file.errorString();
        } else {
            buffer.resize(std::max<qint64>(file.size(), 0));
            qint64 filled = 0;
            for (;;) {
                // A read into no space would return 0 and pass for the end of the file, so a full
                // buffer is enlarged first. For a 10000-byte file read in one go, the buffer grows
                // to 14096, the next read returns 0 and the size is cut back to 10000.
                if (filled == buffer.size())
                    buffer.resize(buffer.size() + 4096);  // the file grew since its size was read
                const qint64 got = file.read(buffer.data() + filled, buffer.size() - filled);
                if (got < 0) {
                    failure = file.errorString();
                    break;
                }
                if (got == 0)
                    break;
                filled += got;
            }
            buffer.resize(filled);
        }
        if (!failure.isNull()) {
            logger()->error("Cannot read {0}: {1}", filePath, failure);
            return {};
        }
        bytes = buffer;
    }
    qsizetype position = 0;
    QString error;
    QVariant value = unmarshaller.unmarshal(bytes, position, &error);
    if (!value.isValid()) {
        if (!error.isEmpty())
            logger()->error("Cannot read {0}: {1}", filePath, error);
        return {};
    }
    // A 100-byte record in a 104-byte file leaves position at 100, so the value is discarded with
    // 4 stray bytes reported.
    if (position != bytes.size()) {
        logger()->error("Cannot read {0}: {1} stray bytes after the record", filePath, bytes.size() - position);
        return {};
    }
    return value;
}

bool ObjectFileStore::store(const QVariant& object, const QString& filePath, const IMarshaller& marshaller) {
    QByteArray bytes;
    QString error;
    // Marshalling finishes before the disk is touched, so an object that cannot be written leaves
    // both the old file and its memory copy as they were.
    if (!marshaller.marshal(object, bytes, &error)) {
        logger()->error("Cannot write {0}: {1}", filePath, error);
        return false;
    }
    return storeBytes(bytes, filePath);
}

bool ObjectFileStore::storeBytes(const QByteArray& bytes, const QString& filePath) {
    if (const auto written = platform::writeFileAtomic(filePath, bytes, platform::FileAccess::OwnerOnly); !written) {
        // The old file stays, so must what is known of it.
        forgetCopy(filePath);
        logger()->error("Cannot write {0}: {1}", filePath, written.error());
        return false;
    }
    // The copy is taken only after the write has succeeded, so memory never holds a record that
    // failed to reach the disk.
    keep(filePath, bytes);
    return true;
}

void ObjectFileStore::forgetMemoryCopies() { memoryCopies().clear(); }

void ObjectFileStore::forget(const QString& filePath) { forgetCopy(filePath); }

} // namespace client
