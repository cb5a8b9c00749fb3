#pragma once

#include "client/api/internal/cache/RequestCache.h"
#include "client/api/ResponseCache.h"

#include <QString>

#include <memory>

namespace client {

class CacheFactory;

// The response cache and the request queue of one user, as files below
// "cache/<user folder>": the user folder is the SHA-1 of the user name, or "anonymous";
// "<command class>/<SHA-1 of the key text>" holds an entry (a picture record for LoadImage, an
// AMF 3 value otherwise) and "requestQueue" the postponed queue. An entry is fresh for 7 days and
// a random share of one more hour after it was written; stale entries stay until written again
// or cleared. Made by CacheFactory only.
class FileRequestCache final : public ResponseCache, public RequestCache {
public:
    QVariant get(const AbstractCommand& key) override;
    QVariant get(const QString& key) override;
    void put(const QVariant& value, const AbstractCommand& key) override;
    void put(const QVariant& value, const QString& key) override;
    platform::Result<> clear(const QMetaObject* commandClass = nullptr) override;
    bool contains(const AbstractCommand& key) override;
    bool contains(const QString& key) override;
    QString pictureRecordFile(const AbstractCommand& key) override;
    QString freshEntryFile(const AbstractCommand& key) override;

    void persistRequests(const CallQueue& queue) override;
    CallQueue loadRequests() override;

    const QString& userFolder() const { return m_userFolder; }

    // "anonymous" for no name, the empty name, "null" and "anonymous"; the SHA-1 of any other
    // name (its UTF-8 bytes).
    static QString userFolderName(const QString& userName);

    static constexpr qint64 kValidityMs = 604800000;  // 7 days
    static constexpr qint64 kJitterMs = 3600000;      // up to 1 hour more
    static inline const QString REQUEST_QUEUE = QStringLiteral("requestQueue");

private:
    friend class CacheFactory;
    explicit FileRequestCache(QString userFolder) : m_userFolder(std::move(userFolder)) {}

    QString userPath() const;
    // Empty for a text key that is not a plain file name.
    QString entryFilename(const AbstractCommand& key) const;
    QString entryFilename(const QString& key) const;
    bool isFresh(const QString& path) const;

    QString m_userFolder;
};

} // namespace client
