/*
 * Decides whether a command is answered from the user's response cache or sent through the
 * context. Both policies try getFromCacheAndCallBack when an entry exists and treat its failure as
 * a miss. Commands sent by callAndStore go out inside a caching wrapper, while the offline miss
 * passes the bare command on.
 */
#include "app/utils/ContextUtils.h"

#include "app/globals/QuarnContext.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/QuarnCommand.h"
#include "client/api/Caches.h"
#include "client/api/ResponseCache.h"

namespace app {

std::shared_ptr<client::ResponseCache> ContextUtils::cache(QuarnContext& context) {
    return client::userResponseCache(context.name());
}

bool ContextUtils::hasInCache(QuarnContext& context, client::QuarnCommand& command) {
    return cache(context)->contains(command);
}

void ContextUtils::fromCacheOrCallAndStore(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                           unsigned mode) {
    // The second test matters because an entry that is present may still give no usable value; the
    // command is then sent as if nothing had been cached.
    if (hasInCache(context, *command) && getFromCacheAndCallBack(*command, context))
        return;
    callAndStore(command, context, mode);
}

bool ContextUtils::fromCacheIfOffline(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                      unsigned mode) {
    if (context.hasNetConnection()) {
        callAndStore(command, context, mode);
        return true;
    }
    if (hasInCache(context, *command) && getFromCacheAndCallBack(*command, context))
        return true;
    context.call(command, mode);
    return false;
}

bool ContextUtils::getFromCacheAndCallBack(client::QuarnCommand& command, QuarnContext& context) {
    const QVariant value = cache(context)->get(command);
    // An invalid QVariant means a miss, so this returns before any callback has run.
    if (!value.isValid())
        return false;
    const platform::EventPtr event = command.createResultEvent(value);
    command.doProcessCallbacks(*event);
    return true;
}

void ContextUtils::callAndStore(const std::shared_ptr<client::QuarnCommand>& command, QuarnContext& context,
                                unsigned mode) {
    context.call(std::make_shared<client::CommandCachingWrapper>(command, false, true), mode);
}

} // namespace app
