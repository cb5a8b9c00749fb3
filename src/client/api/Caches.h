#pragma once

#include <QString>

#include <memory>

namespace client {

class ResponseCache;

// The response cache of a user, the same object for a user as long as the client's services
// live. No name, "", "null" and "anonymous" all mean the anonymous user; a name counts by its
// Credentials::storageName (without the blanks around it), as everywhere stored data is keyed.
std::shared_ptr<ResponseCache> userResponseCache(const QString& userName = {});

// A password never enters a cache key as it is: a salted digest, slow to derive on purpose, stands
// in its place. So that a start with a stored user need not derive it again, the digest is kept
// wherever the password itself is kept (it opens the same cache entries, so it is as secret):
// keptPasswordDigest gives the form to keep, or "" while this run has not derived the digest (it
// derives nothing); adoptPasswordDigest takes a kept form back, and refuses one made under another
// installation's salt or for another password.
QString keptPasswordDigest(const QString& password);
bool adoptPasswordDigest(const QString& password, const QString& kept);
// How many digests this process has derived (for tests and benchmarks).
int passwordDigestDerivations();

} // namespace client
