#include "support/StandInService.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

StandInService::StandInService() = default;

StandInService::~StandInService() { stop(); }

bool StandInService::isAvailable() {
#ifdef STANDIN_SERVICE_BINARY
    return QFileInfo::exists(QStringLiteral(STANDIN_SERVICE_BINARY));
#else
    return false;
#endif
}

bool StandInService::start(const QString& demoUser, const QString& demoPassword, int timeoutMs) {
#ifdef STANDIN_SERVICE_BINARY
    stop();
    QStringList args{"--port", m_port, "--data-dir", m_dataDir.path(), "--content-dir",
                     QStringLiteral(STANDIN_CONTENT_DIR)};
    m_process = std::make_unique<QProcess>();
    if (!demoUser.isEmpty()) {
        // The service takes the password from its environment, never from the command line.
        args << "--demo-user" << demoUser;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SERVICE_DEMO_PASSWORD"), demoPassword);
        m_process->setProcessEnvironment(environment);
    }
    // Its standard output (the start-up lines, the request log) is read here; its error output
    // (faults, sanitizer reports) goes straight to the test's own, where the test run shows it.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service ends with the test, also one that aborts or crashes before its destructors run.
    const pid_t test = getpid();
    m_process->setChildProcessModifier([test] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test)
            _exit(1);
    });
    m_process->start(QStringLiteral(STANDIN_SERVICE_BINARY), args);
    if (!m_process->waitForStarted(10000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on (https://127\\.0\\.0\\.1:\\d+)"));
    static const QRegularExpression ca(QStringLiteral("ca file: (\\S+)"));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        m_process->waitForReadyRead(200);
        m_output += QString::fromUtf8(m_process->readAll());
        const auto caMatch = ca.match(m_output);
        const auto urlMatch = listening.match(m_output);
        if (caMatch.hasMatch() && urlMatch.hasMatch()) {
            m_caFile = caMatch.captured(1);
            m_baseUrl = urlMatch.captured(1);
            return true;
        }
    }
    qWarning("the stand-in service did not start: %s", qPrintable(m_output));
    return false;
#else
    Q_UNUSED(demoUser);
    Q_UNUSED(demoPassword);
    Q_UNUSED(timeoutMs);
    return false;
#endif
}

bool StandInService::restart(int timeoutMs) {
    const QString port = m_baseUrl.section(QLatin1Char(':'), -1);
    if (port.isEmpty())
        return false;
    m_port = port;
    // The previous run's lines would otherwise match before the new process has printed anything.
    m_output.clear();
    const bool started = start({}, {}, timeoutMs);
    // A later start() then passes port 0 again instead of this one.
    m_port = QStringLiteral("0");
    return started;
}

void StandInService::stop() {
    if (!m_process)
        return;
    // Asks the process to end and kills it only after 5 seconds.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_process.reset();
}

} // namespace testsupport
