#pragma once

#include "platform/store/SecretStore.h"

#include <QHash>
#include <QObject>
#include <QTimer>

namespace testsupport {

// A secret store in memory that answers from the event loop, like the platform's. `available`
// false makes it answer like a store that cannot be reached or is locked; `calls` counts the
// operations asked and `answered` those answered so far.
class MemorySecretStore : public platform::SecretStore {
public:
    QHash<QString, QString> secrets;
    bool available = true;
    int writes = 0;
    int calls = 0;
    int answered = 0;

    void read(const QString& key, ReadDone done) override {
        later([this, key, done = std::move(done)] {
            if (!available)
                return done({Status::Unavailable, {}});
            const auto it = secrets.constFind(key);
            if (it == secrets.cend())
                return done({Status::NotFound, {}});
            done({Status::Ok, it.value()});
        });
    }
    void write(const QString& key, const QString& secret, Done done) override {
        later([this, key, secret, done = std::move(done)] {
            if (!available)
                return done(Status::Unavailable);
            ++writes;
            secrets.insert(key, secret);
            done(Status::Ok);
        });
    }
    void remove(const QString& key, Done done) override {
        later([this, key, done = std::move(done)] {
            if (!available)
                return done(Status::Unavailable);
            secrets.remove(key);
            done(Status::Ok);
        });
    }

    bool idle() const { return answered == calls; }

private:
    template <typename F>
    void later(F f) {
        ++calls;
        QTimer::singleShot(0, &m_context, [this, f = std::move(f)] {
            ++answered;
            f();
        });
    }
    QObject m_context;
};

} // namespace testsupport
