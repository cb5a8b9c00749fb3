/*
 * Answers cache lookups from one user's folder on disk, with the age of a file deciding whether
 * its entry still counts. A command key is unwrapped and turned into a path, and the unwrapped
 * command also picks the record format; a text key is itself the file name and uses the generic
 * format. Reads test freshness first and then go through ObjectFileStore, which logs its failures,
 * so an unreadable entry looks like a missing one. The postponed request queue lies in the same
 * folder but is read without an age limit.
 */
#include "client/api/internal/cache/FileRequestCache.h"

#include "client/api/AbstractCommand.h"
#include "client/api/Credentials.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/CacheUtil.h"
#include "client/api/internal/cache/ObjectFileStore.h"
#include "client/api/internal/cache/marshal/GenericObjectMarshaller.h"
#include "client/api/internal/cache/marshal/ImageDataMarshaller.h"
#include "client/model/BinaryData.h"
#include "platform/logging/Log.h"
#include "platform/store/Encoding.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log =
        platform::Log::getLogger(QStringLiteral("api.internal.cache.FileRequestCache"));
    return log;
}

bool isPicture(const AbstractCommand& command) { return CacheUtil::isA(*command.metaObject(), u"LoadImage"); }

// A command is judged by its own class, so callers unwrap a caching wrapper first. Reading and
// writing must arrive at the same marshaller, or a stored record will not parse.
const IMarshaller& marshallerFor(const AbstractCommand& command) {
    if (isPicture(command))
        return ObjectFileStore::imageDataMarshaller();
    return ObjectFileStore::genericObjectMarshaller();
}

} // namespace

QString FileRequestCache::userFolderName(const QString& userName) {
    const QString name = Credentials::storageName(userName);
    if (name.isEmpty() || name == u"null" || name == u"anonymous")
        return QStringLiteral("anonymous");
    // The digest holds only hexadecimal digits, so slashes or dots in a user name never reach the
    // path.
    return platform::sha1Hex(name.toUtf8());
}

QString FileRequestCache::userPath() const { return CacheFactory::cacheRoot() + u'/' + m_userFolder; }

QString FileRequestCache::entryFilename(const AbstractCommand& key) const {
    // Both the folder and the hash come from the unwrapped command, so a wrapper and the command
    // inside it share one file.
    const AbstractCommand& command = CacheUtil::unwrap(key);
    return userPath() + u'/' + CacheUtil::className(*command.metaObject()) + u'/' +
           CacheUtil::getCommandHash(command);
}

QString FileRequestCache::entryFilename(const QString& key) const {
    // A text key names one file in the user's folder and nothing outside it.
    if (key.isEmpty() || key == u"." || key == u".." || key.contains(u'/') || key.contains(u'\\') ||
        key.contains(QChar(0))) {
        logger()->warn("Refused cache key {0}", key);
        return {};
    }
    return userPath() + u'/' + key;
}

bool FileRequestCache::isFresh(const QString& path) const {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    const qint64 age = CacheFactory::now() - info.lastModified().toMSecsSinceEpoch();
    // The share is drawn anew at each call, which spreads the expiry of entries written together.
    // An entry aged 7 days and 30 minutes (606600000 ms) is fresh only when the share is at least
    // 0.5, so two calls within the extra hour may disagree.
    return double(age) <= double(kValidityMs) + CacheFactory::randomShare() * double(kJitterMs);
}

bool FileRequestCache::contains(const AbstractCommand& key) { return isFresh(entryFilename(key)); }

bool FileRequestCache::contains(const QString& key) { return isFresh(entryFilename(key)); }

QVariant FileRequestCache::get(const AbstractCommand& key) {
    const QString path = entryFilename(key);
    if (!isFresh(path))
        return {};
    return ObjectFileStore::load(path, marshallerFor(CacheUtil::unwrap(key)));
}

QVariant FileRequestCache::get(const QString& key) {
    const QString path = entryFilename(key);
    // A refused key has an empty path, which is never fresh, so it ends here as a miss.
    if (!isFresh(path))
        return {};
    return ObjectFileStore::load(path);
}

void FileRequestCache::put(const QVariant& value, const AbstractCommand& key) {
    // Bytes sent under the service's limit warning are a stand-in, not the real download.
    if (value.metaType() == QMetaType::fromType<BinaryData>() && value.value<BinaryData>().warning)
        return;
    const AbstractCommand& command = CacheUtil::unwrap(key);
    ObjectFileStore::store(value, entryFilename(command), marshallerFor(command));
}

void FileRequestCache::put(const QVariant& value, const QString& key) {
    if (value.metaType() == QMetaType::fromType<BinaryData>() && value.value<BinaryData>().warning)
        return;
    const QString path = entryFilename(key);
    if (!path.isEmpty())
        ObjectFileStore::store(value, path);
}

// Hands out the path for a writer that bypasses the store, whether or not a file exists there yet.
// The memory copy goes first, since a later load would otherwise prefer the old bytes to the new
// file.
QString FileRequestCache::pictureRecordFile(const AbstractCommand& key) {
    const AbstractCommand& command = CacheUtil::unwrap(key);
    if (!isPicture(command))
        return {};
    const QString path = entryFilename(command);
    ObjectFileStore::forget(path);
    return path;
}

QString FileRequestCache::freshEntryFile(const AbstractCommand& key) {
    const QString path = entryFilename(key);
    return isFresh(path) ? path : QString();
}

std::optional<QByteArray> ResponseCache::pictureRecord(const ImageData& picture) {
    const QImage& bitmap = picture.bitmapData;
    // The product is taken in 64 bits, so two large sides cannot overflow before the comparison.
    if (bitmap.isNull() || bitmap.width() > kMaxPictureSide || bitmap.height() > kMaxPictureSide ||
        qint64(bitmap.width()) * bitmap.height() > kMaxPicturePixels)
        return std::nullopt;
    QByteArray record;
    if (!ObjectFileStore::imageDataMarshaller().marshal(QVariant::fromValue(picture), record))
        return std::nullopt;
    return record;
}

std::optional<ImageData> ResponseCache::readPictureRecord(QByteArrayView record) {
    qsizetype position = 0;
    const QVariant value = ObjectFileStore::imageDataMarshaller().unmarshal(record, position);
    // The record has to fill the view exactly; leftover bytes make it count as damaged, as they do
    // when a file is loaded.
    if (!value.isValid() || position != record.size())
        return std::nullopt;
    return value.value<ImageData>();
}

platform::Result<> FileRequestCache::clear(const QMetaObject* commandClass) {
    // Without a class the whole user folder goes, and the stored request queue with it. Memory
    // copies may stay behind, because the store looks for the file before it uses one.
    const QString path = commandClass ? userPath() + u'/' + CacheUtil::className(*commandClass) : userPath();
    QDir folder(path);
    // Nothing stored yet counts as cleared, not as a failure.
    if (!folder.exists())
        return platform::Result<>::success();
    if (!folder.removeRecursively())
        return platform::Result<>::failure(QStringLiteral("Cannot remove %1").arg(path));
    return platform::Result<>::success();
}

void FileRequestCache::persistRequests(const CallQueue& queue) {
    CallCommand::registerType();
    QVariantList records;
    records.reserve(queue.size());
    // Each record is wrapped on its own, so the file holds a plain list whose order is the queue's
    // order.
    for (const CallCommand& record : queue)
        records.append(QVariant::fromValue(record));
    ObjectFileStore::store(records, userPath() + u'/' + REQUEST_QUEUE);
}

CallQueue FileRequestCache::loadRequests() {
    CallCommand::registerType();  // the records must come back as such
    const QVariant stored = ObjectFileStore::load(userPath() + u'/' + REQUEST_QUEUE);
    // A missing or unreadable file gives an invalid value, which fails this test too and yields an
    // empty queue.
    if (stored.metaType() != QMetaType::fromType<QVariantList>())
        return {};
    CallQueue queue;
    QStringList dump;
    for (const QVariant& element : stored.toList()) {
        // A record whose command class is not known any more has nothing left to send.
        if (element.metaType() != QMetaType::fromType<CallCommand>())
            continue;
        CallCommand record = element.value<CallCommand>();
        if (!record.command)
            continue;
        // The text is taken before the record is moved into the queue, as a moved-from record has
        // no dependable content.
        dump << record.toString();
        queue.append(std::move(record));
    }
    logger()->debug("Loaded requests [{0}]", dump.join(QStringLiteral(", ")));
    return queue;
}

} // namespace client
