#pragma once

#include <QString>

#include <memory>

namespace platform {

// The platform's store of secrets: one text per key, kept out of the application's own files.
// Every operation completes before it returns.
class SecretStore {
public:
    enum class Status {
        Ok,
        NotFound,    // no secret under the key (a read; a removal counts this as done)
        Unavailable, // no store could be reached, or it refused
    };

    struct ReadResult {
        Status status = Status::Unavailable;
        QString secret; // only with Ok
    };

    virtual ~SecretStore() = default;

    virtual ReadResult read(const QString& key) = 0;
    virtual Status write(const QString& key, const QString& secret) = 0;
    // Ok when nothing is left under the key, also when nothing was there.
    virtual Status remove(const QString& key) = 0;

    // The platform store through QtKeychain, under the given service name. Each operation waits
    // for the store's answer at most timeoutMs; a store that does not answer counts as unavailable.
    static std::shared_ptr<SecretStore> keychain(const QString& service, int timeoutMs = 10000);
};

} // namespace platform
