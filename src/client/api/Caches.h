#pragma once

#include <QString>

#include <memory>

namespace client {

class ResponseCache;

// The response cache of a user, the same object for a user as long as the client's services
// live. No name, "", "null" and "anonymous" all mean the anonymous user; names are taken as
// given (callers trim them).
std::shared_ptr<ResponseCache> userResponseCache(const QString& userName = {});

} // namespace client
