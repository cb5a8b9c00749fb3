#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace client {

class FileRequestCache;
class RequestCache;
class ResponseCache;

// The per-user caches. Both getters give the same object for a user, made on first request and
// kept for the life of the process; no name, the empty name, "null" (the anonymous credentials)
// and "anonymous" all mean the anonymous user's folder. Names are taken as given (callers trim
// them).
class CacheFactory {
public:
    CacheFactory() = delete;

    static std::shared_ptr<ResponseCache> getResponseCache(const QString& userName = {});
    static std::shared_ptr<RequestCache> getRequestCache(const QString& userName = {});

    // The application-private storage folder under which "cache" lives; by default the one of
    // platform::storageDirectory() (the application's --data-dir). Tests may set another.
    static void setStorageDirectory(const QString& path);
    static QString storageDirectory();
    // storageDirectory() + "/cache".
    static QString cacheRoot();

    // What the freshness check reads: now in milliseconds since 1970, and a share drawn uniformly
    // from [0, 1). Tests drive them; none restores the system clock and generator.
    using Clock = std::function<qint64()>;
    using RandomShare = std::function<double()>;
    static void setClock(Clock now, RandomShare random = {});
    static qint64 now();
    static double randomShare();

private:
    static std::shared_ptr<FileRequestCache> instance(const QString& userName);
};

} // namespace client
