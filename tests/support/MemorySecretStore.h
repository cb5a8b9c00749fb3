#pragma once

#include "platform/store/SecretStore.h"

#include <QHash>

namespace testsupport {

// A secret store in memory; `available` false makes it answer like a store that cannot be reached.
class MemorySecretStore : public platform::SecretStore {
public:
    QHash<QString, QString> secrets;
    bool available = true;
    int writes = 0;

    ReadResult read(const QString& key) override {
        if (!available)
            return {Status::Unavailable, {}};
        const auto it = secrets.constFind(key);
        if (it == secrets.cend())
            return {Status::NotFound, {}};
        return {Status::Ok, it.value()};
    }
    Status write(const QString& key, const QString& secret) override {
        if (!available)
            return Status::Unavailable;
        ++writes;
        secrets.insert(key, secret);
        return Status::Ok;
    }
    Status remove(const QString& key) override {
        if (!available)
            return Status::Unavailable;
        secrets.remove(key);
        return Status::Ok;
    }
};

} // namespace testsupport
