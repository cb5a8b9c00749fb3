#pragma once

#include "platform/store/Result.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

struct QMetaObject;

namespace client {

class AbstractCommand;
struct ImageData;

// The results of server commands, per user: a command (the key) maps to the result that an equal
// command received. A caching wrapper counts as the command it wraps. A text key names a file of
// its own in the user's folder.
class ResponseCache {
public:
    virtual ~ResponseCache() = default;

    // The fresh stored value of the key; none (an invalid QVariant) when there is none or it
    // cannot be read.
    virtual QVariant get(const AbstractCommand& key) = 0;
    virtual QVariant get(const QString& key) = 0;

    // Stores the value as the key's entry, replacing an earlier one. Downloaded bytes that carry
    // the service's limit warning are not stored.
    virtual void put(const QVariant& value, const AbstractCommand& key) = 0;
    virtual void put(const QVariant& value, const QString& key) = 0;

    // Removes the entries of one command class, or without a class everything of the user, the
    // request queue included. A folder that does not exist is not an error.
    virtual platform::Result<> clear(const QMetaObject* commandClass = nullptr) = 0;

    // Whether the key has an entry that is still fresh.
    virtual bool contains(const AbstractCommand& key) = 0;
    virtual bool contains(const QString& key) = 0;

    // Picture records (the entries of LoadImage keys) made and read on any thread, so that big
    // pictures are packed and unpacked off the event thread. The bitmap must fit the record's
    // bounds (kMaxPictureSide, kMaxPicturePixels); none when it does not.
    static constexpr int kMaxPictureSide = 16384;
    static constexpr qint64 kMaxPicturePixels = qint64(16) * 1024 * 1024;
    static std::optional<QByteArray> pictureRecord(const ImageData& picture);
    static std::optional<ImageData> readPictureRecord(QByteArrayView record);
    // The file the entry of a LoadImage key is kept in, for a record made by pictureRecord that
    // the caller writes (on any thread, atomically, owner-only); the cache forgets what it kept of
    // the old entry. Empty when the key is not a LoadImage.
    virtual QString pictureRecordFile(const AbstractCommand& key) = 0;
    // The file of the key's fresh entry, to be read on another thread; empty when there is none.
    virtual QString freshEntryFile(const AbstractCommand& key) = 0;
};

} // namespace client
