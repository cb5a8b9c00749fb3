#pragma once

#include <QString>

#include <memory>

namespace client {

class ResponseCache;

// The response cache of a user, the same object for a user as long as the client's services
// live. No name, "", "null" and "anonymous" all mean the anonymous user; a name counts by its
// Credentials::storageName (without the blanks around it), as everywhere stored data is keyed.
std::shared_ptr<ResponseCache> userResponseCache(const QString& userName = {});

} // namespace client
