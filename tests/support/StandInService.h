#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The stand-in learning service as a child process on a free loopback port with a fresh data
// folder, for end-to-end tests of the client.
class StandInService {
public:
    StandInService();
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    static bool isAvailable(); // built together with the tests

    // Starts the service, with a demo account when a user is given. Waits until it listens.
    bool start(const QString& demoUser = {}, const QString& demoPassword = {}, int timeoutMs = 60000);
    void stop();
    // Starts the stopped service again on its port, with its data and its certificate, as a
    // service that was away for a while comes back.
    bool restart(int timeoutMs = 60000);

    QString baseUrl() const { return m_baseUrl; } // e.g. "https://127.0.0.1:40123"
    QString caFile() const { return m_caFile; }
    QString output() const { return m_output; }
    // The service's SQLite database, for tests that check what it stored.
    QString databaseFile() const { return m_dataDir.filePath(QStringLiteral("service.db")); }

private:
    QTemporaryDir m_dataDir;
    std::unique_ptr<QProcess> m_process;
    QString m_baseUrl;
    QString m_caFile;
    QString m_output;
    QString m_port = QStringLiteral("0");
};

} // namespace testsupport
