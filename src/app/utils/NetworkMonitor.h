#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"

#include <QNetworkRequest>
#include <QSslError>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

namespace app {

// Tells whether the learning service counts as reachable. While running it probes the service's
// ping address once when started, at every tick of its timer and at every network change the
// operating system reports, and sends NetworkEvent "connected" or "disconnected" when a probe's
// outcome differs from `available`. A probe succeeds when the final reply (redirects followed)
// has a 2xx status; a transport error, a time-out or any other status is a failure.
class NetworkMonitor : public QObject, public platform::EventDispatcher {
    Q_OBJECT
public:
    static constexpr int CHECK_INTERVAL_MS = 10000;
    static constexpr int PROBE_TIMEOUT_MS = 5000;

    // deviceId is the API client's device identifier, sent as "+" + deviceId in Authorization.
    NetworkMonitor(const QUrl& probeUrl, const QString& deviceId, QObject* parent = nullptr);
    ~NetworkMonitor() override;

    bool available() const { return m_available; }

    // Why the last probe's certificate was refused, if it was: the dates (the device's clock is
    // likely wrong) or anything else. A probe that got through clears it.
    enum class CertificateProblem { None, Dates, Other };
    CertificateProblem certificateProblem() const { return m_certificate; }
    // Sends no event; the next probe that disagrees does.
    void setAvailable(bool available) { m_available = available; }

    void start();
    void stop();
    bool isRunning() const { return m_running; }

    // Tests shorten these; the defaults are the constants above.
    void setCheckInterval(int ms) { m_timer.setInterval(ms); }
    int checkInterval() const { return m_timer.interval(); }
    void setProbeTimeout(int ms) { m_request.setTransferTimeout(ms); }

    const QNetworkRequest& probeRequest() const { return m_request; }

private:
    void recheck();
    void sendProbe();
    void abortProbe();
    void onProbeFinished(QNetworkReply* reply);
    void report(bool reachable);

    platform::LoggerPtr m_log;
    QNetworkRequest m_request;
    QTimer m_timer;
    QPointer<QNetworkReply> m_reply;
    bool m_available = true;
    CertificateProblem m_certificate = CertificateProblem::None;
    QList<QSslError> m_sslErrors;
    bool m_running = false;
};

} // namespace app
