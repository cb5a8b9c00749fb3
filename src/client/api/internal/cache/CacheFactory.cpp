/*
 * Hands out one file cache per user folder and supplies the storage path, clock and random share
 * that the caches work with. All of it sits in one State object, reached through ServiceOwner.
 * Path, clock and share are looked up on each call, so a change also reaches caches that were
 * handed out before.
 */
#include "client/api/internal/cache/CacheFactory.h"
#include "platform/services/ServiceOwner.h"

#include "client/api/internal/cache/FileRequestCache.h"
#include "platform/store/StorageLocation.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>

namespace client {

namespace {

struct State {
    QString storage;
    CacheFactory::Clock now;
    CacheFactory::RandomShare random;
    QHash<QString, std::shared_ptr<FileRequestCache>> caches;  // by user folder
};

State& state() { return platform::ServiceOwner::get<State>(); }

} // namespace

std::shared_ptr<FileRequestCache> CacheFactory::instance(const QString& userName) {
    // The name is reduced to its folder first, so names that lead to the same folder share one
    // object instead of having two work on the same files.
    const QString folder = FileRequestCache::userFolderName(userName);
    auto& caches = state().caches;
    auto it = caches.find(folder);
    if (it == caches.end())
        it = caches.insert(folder, std::shared_ptr<FileRequestCache>(new FileRequestCache(folder)));
    return *it;
}

std::shared_ptr<ResponseCache> CacheFactory::getResponseCache(const QString& userName) { return instance(userName); }

std::shared_ptr<RequestCache> CacheFactory::getRequestCache(const QString& userName) { return instance(userName); }

void CacheFactory::setStorageDirectory(const QString& path) { state().storage = path; }

QString CacheFactory::storageDirectory() {
    // An empty path counts as not set, so setting an empty one brings back the platform's folder.
    if (state().storage.isEmpty())
        return platform::storageDirectory();
    return state().storage;
}

QString CacheFactory::cacheRoot() { return storageDirectory() + QStringLiteral("/cache"); }

void CacheFactory::setClock(Clock now, RandomShare random) {
    state().now = std::move(now);
    state().random = std::move(random);
}

qint64 CacheFactory::now() {
    return state().now ? state().now() : QDateTime::currentMSecsSinceEpoch();
}

double CacheFactory::randomShare() {
    return state().random ? state().random() : QRandomGenerator::global()->generateDouble();
}

} // namespace client
