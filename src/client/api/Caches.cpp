#include "client/api/Caches.h"

#include "client/api/ResponseCache.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/CacheUtil.h"

namespace client {

std::shared_ptr<ResponseCache> userResponseCache(const QString& userName) {
    return CacheFactory::getResponseCache(userName);
}

QString keptPasswordDigest(const QString& password) { return CacheUtil::keptPasswordDigest(password); }

bool adoptPasswordDigest(const QString& password, const QString& kept) {
    return CacheUtil::adoptPasswordDigest(password, kept);
}

int passwordDigestDerivations() { return CacheUtil::passwordDerivations(); }

} // namespace client
