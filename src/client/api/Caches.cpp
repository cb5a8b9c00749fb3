/*
 * Forwards to CacheFactory, so that callers need no internal header to reach a user's cache.
 */
#include "client/api/Caches.h"

#include "client/api/ResponseCache.h"
#include "client/api/internal/cache/CacheFactory.h"

namespace client {

std::shared_ptr<ResponseCache> userResponseCache(const QString& userName) {
    return CacheFactory::getResponseCache(userName);
}

} // namespace client
