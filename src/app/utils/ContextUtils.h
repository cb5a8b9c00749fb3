#pragma once

#include "client/api/CallMode.h"

#include <memory>

namespace client {
class QuarnCommand;
class ResponseCache;
} // namespace client

namespace app {

class QuarnContext;

// Cache policies over the current user's response cache.
class ContextUtils {
public:
    // The response cache of the context's user.
    static std::shared_ptr<client::ResponseCache> cache(QuarnContext& context);
    static bool hasInCache(QuarnContext& context, client::QuarnCommand& command);

    // A fresh entry answers at once, online or offline; without one, callAndStore.
    static void fromCacheOrCallAndStore(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                        unsigned mode = client::CallMode::REQUIRED);
    // Online: callAndStore, true. Offline with an entry: answered from the cache, true. Offline
    // without one: handed to the context as it is (dropped unless postponable), false.
    static bool fromCacheIfOffline(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                   unsigned mode = client::CallMode::REQUIRED);
    // Runs the command's result callbacks with its cached result, before returning. Nothing is
    // sent and the context's listeners hear nothing. False, with no callback run, when the entry
    // is gone or cannot be read: that is a miss.
    static bool getFromCacheAndCallBack(client::QuarnCommand& command, QuarnContext& context);
    // Sends the command behind a wrapper that stores a good reply in the cache.
    static void callAndStore(const std::shared_ptr<client::QuarnCommand>& command, QuarnContext& context,
                             unsigned mode = client::CallMode::REQUIRED);
};

} // namespace app
