#include "platform/store/SecretStore.h"

#include "platform/logging/Log.h"

#include <qt6keychain/keychain.h>

#include <QObject>
#include <QTimer>

#include <deque>

namespace platform {

namespace {

const LoggerPtr& logger() {
    static const LoggerPtr log = Log::getLogger(QStringLiteral("platform.SecretStore"));
    return log;
}

// The store's own lines are details: whoever uses the store tells the user what a failure means,
// once.
void report(const QString& what, const QKeychain::Job& job) {
    // The error text names the failure, never the secret.
    logger()->info("The secret store refused a {0}: error {1}, {2}", what, int(job.error()), job.errorString());
}

class KeychainSecretStore final : public SecretStore {
public:
    KeychainSecretStore(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

    void read(const QString& key, ReadDone done) override {
        enqueue(
            QStringLiteral("read"),
            [service = m_service, key]() -> QKeychain::Job* {
                auto* job = new QKeychain::ReadPasswordJob(service);
                job->setKey(key);
                return job;
            },
            [done = std::move(done)](const QKeychain::Job* job) {
                ReadResult result;
                if (job && job->error() == QKeychain::NoError) {
                    result.status = Status::Ok;
                    result.secret = static_cast<const QKeychain::ReadPasswordJob*>(job)->textData();
                } else if (job && job->error() == QKeychain::EntryNotFound) {
                    result.status = Status::NotFound;
                } else if (job) {
                    report(QStringLiteral("read"), *job);
                }
                done(result);
            });
    }

    void write(const QString& key, const QString& secret, Done done) override {
        enqueue(
            QStringLiteral("write"),
            [service = m_service, key, secret]() -> QKeychain::Job* {
                auto* job = new QKeychain::WritePasswordJob(service);
                job->setKey(key);
                job->setTextData(secret);
                return job;
            },
            [done = std::move(done)](const QKeychain::Job* job) {
                if (job && job->error() != QKeychain::NoError)
                    report(QStringLiteral("write"), *job);
                done(job && job->error() == QKeychain::NoError ? Status::Ok : Status::Unavailable);
            });
    }

    void remove(const QString& key, Done done) override {
        enqueue(
            QStringLiteral("remove"),
            [service = m_service, key]() -> QKeychain::Job* {
                auto* job = new QKeychain::DeletePasswordJob(service);
                job->setKey(key);
                return job;
            },
            [done = std::move(done)](const QKeychain::Job* job) {
                const bool gone = job && (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound);
                if (job && !gone)
                    report(QStringLiteral("remove"), *job);
                done(gone ? Status::Ok : Status::Unavailable);
            });
    }

private:
    struct Operation {
        QString what;
        std::function<QKeychain::Job*()> make;
        // With the finished job, or with none when the store did not answer in time.
        std::function<void(const QKeychain::Job*)> answer;
        QTimer deadline;
        bool answered = false;
    };
    using OperationPtr = std::shared_ptr<Operation>;

    // One job at a time, so that a write and a later removal of one key cannot swap places. Each
    // operation has its own deadline from the moment it is asked, also while it waits its turn.
    void enqueue(QString what, std::function<QKeychain::Job*()> make, std::function<void(const QKeychain::Job*)> answer) {
        auto op = std::make_shared<Operation>();
        op->what = std::move(what);
        op->make = std::move(make);
        op->answer = std::move(answer);
        op->deadline.setSingleShot(true);
        QObject::connect(&op->deadline, &QTimer::timeout, &m_context, [this, weak = std::weak_ptr<Operation>(op)] {
            const OperationPtr op = weak.lock();
            if (!op || op->answered)
                return;
            logger()->info("The secret store did not answer a {0} within {1} ms", op->what, m_timeoutMs);
            finish(op, nullptr);
        });
        op->deadline.start(m_timeoutMs);
        m_queue.push_back(op);
        scheduleNext();
    }

    void finish(const OperationPtr& op, const QKeychain::Job* job) {
        op->answered = true;
        op->deadline.stop();
        std::erase(m_queue, op);
        op->answer(job);
    }

    // Jobs start from the event loop, never inside the call that asked.
    void scheduleNext() { QTimer::singleShot(0, &m_context, [this] { startNext(); }); }

    void startNext() {
        if (m_running || m_queue.empty())
            return;
        const OperationPtr op = m_queue.front();
        m_running = true;
        QKeychain::Job* job = op->make();
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        // The job goes when it is done, also when this store is gone by then.
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        QObject::connect(job, &QKeychain::Job::finished, &m_context, [this, op, job] {
            m_running = false;
            if (!op->answered)
                finish(op, job);
            scheduleNext();
        });
        job->start();
    }

    QString m_service;
    int m_timeoutMs;
    // Owns the connections: none of them runs once the store is gone.
    QObject m_context;
    std::deque<OperationPtr> m_queue; // the running one first
    bool m_running = false;
};

} // namespace

std::shared_ptr<SecretStore> SecretStore::keychain(const QString& service, int timeoutMs) {
    return std::make_shared<KeychainSecretStore>(service, timeoutMs);
}

} // namespace platform
