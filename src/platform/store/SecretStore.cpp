#include "platform/store/SecretStore.h"

#include "platform/logging/Log.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {

const LoggerPtr& logger() {
    static const LoggerPtr log = Log::getLogger(QStringLiteral("platform.SecretStore"));
    return log;
}

class KeychainSecretStore final : public SecretStore {
public:
    KeychainSecretStore(QString service, int timeoutMs) : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

    ReadResult read(const QString& key) override {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        ReadResult result;
        if (!run(job, QStringLiteral("read")))
            return result;
        switch (job->error()) {
        case QKeychain::NoError:
            result.status = Status::Ok;
            result.secret = job->textData();
            break;
        case QKeychain::EntryNotFound:
            result.status = Status::NotFound;
            break;
        default:
            report(QStringLiteral("read"), *job);
            break;
        }
        job->deleteLater();
        return result;
    }

    Status write(const QString& key, const QString& secret) override {
        auto* job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(key);
        job->setTextData(secret);
        if (!run(job, QStringLiteral("write")))
            return Status::Unavailable;
        const Status status = job->error() == QKeychain::NoError ? Status::Ok : Status::Unavailable;
        if (status != Status::Ok)
            report(QStringLiteral("write"), *job);
        job->deleteLater();
        return status;
    }

    Status remove(const QString& key) override {
        auto* job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(key);
        if (!run(job, QStringLiteral("remove")))
            return Status::Unavailable;
        const QKeychain::Error error = job->error();
        const Status status = error == QKeychain::NoError || error == QKeychain::EntryNotFound ? Status::Ok
                                                                                               : Status::Unavailable;
        if (status != Status::Ok)
            report(QStringLiteral("remove"), *job);
        job->deleteLater();
        return status;
    }

private:
    // Starts the job and waits for it. False when it did not finish in time: it then deletes
    // itself whenever it does.
    bool run(QKeychain::Job* job, const QString& what) {
        job->setAutoDelete(false);
        job->setInsecureFallback(false);
        bool finished = false;
        QEventLoop loop;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        job->start();
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            QObject::disconnect(job, nullptr, &loop, nullptr);
            QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
            logger()->warn("The secret store did not answer a {0} within {1} ms", what, m_timeoutMs);
        }
        return finished;
    }

    static void report(const QString& what, const QKeychain::Job& job) {
        // The error text names the failure, never the secret.
        logger()->warn("The secret store refused a {0}: error {1}, {2}", what, int(job.error()), job.errorString());
    }

    QString m_service;
    int m_timeoutMs;
};

} // namespace

std::shared_ptr<SecretStore> SecretStore::keychain(const QString& service, int timeoutMs) {
    return std::make_shared<KeychainSecretStore>(service, timeoutMs);
}

} // namespace platform
