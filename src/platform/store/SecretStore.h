#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

// The platform's store of secrets: one text per key, kept out of the application's own files.
// Every operation answers through its callback, always from the event loop after the call has
// returned, and operations answer in the order they were asked. Nothing here waits.
class SecretStore {
public:
    enum class Status {
        Ok,
        NotFound,    // no secret under the key (a read; a removal counts this as done)
        Unavailable, // no store could be reached, it refused (a locked keyring) or it did not answer
    };

    struct ReadResult {
        Status status = Status::Unavailable;
        QString secret; // only with Ok
    };

    using ReadDone = std::function<void(const ReadResult&)>;
    using Done = std::function<void(Status)>;

    virtual ~SecretStore() = default;

    virtual void read(const QString& key, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& secret, Done done) = 0;
    // Ok when nothing is left under the key, also when nothing was there.
    virtual void remove(const QString& key, Done done) = 0;

    // The platform store through QtKeychain, under the given service name. An operation that gets
    // no answer within timeoutMs of being asked answers Unavailable. A store that is destroyed
    // answers nothing more.
    static std::shared_ptr<SecretStore> keychain(const QString& service, int timeoutMs = 10000);
};

} // namespace platform
