#include "app/utils/NetworkMonitor.h"

#include "app/events/NetworkEvent.h"
#include "app/utils/NetworkAccess.h"
#include "platform/logging/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>

namespace app {

NetworkMonitor::NetworkMonitor(const QUrl& probeUrl, const QString& deviceId, QObject* parent)
    : QObject(parent), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.utils.NetworkMonitor"))),
      m_request(probeUrl) {
    m_request.setRawHeader("Authorization", "+" + deviceId.toUtf8());
    m_request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    m_request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    m_request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_request.setTransferTimeout(PROBE_TIMEOUT_MS);

    m_timer.setInterval(CHECK_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, &NetworkMonitor::recheck);

    // Without a backend the monitor still probes on its timer.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                &NetworkMonitor::recheck);
    else
        m_log->debug("no network-change notifications on this system");
}

NetworkMonitor::~NetworkMonitor() { abortProbe(); }

void NetworkMonitor::start() {
    if (m_running)
        return;
    m_log->debug("network monitor starting");
    m_running = true;
    sendProbe();
    m_timer.start();
}

void NetworkMonitor::stop() {
    if (m_running) {
        m_log->debug("network monitor stopped");
        m_running = false;
        abortProbe();
    }
    m_timer.stop();
}

// A timer tick or a network change. Network changes are heard from construction on, but only a
// running monitor probes: a change before the first start() would otherwise count as started
// and keep start() from ever starting the timer.
void NetworkMonitor::recheck() {
    if (!m_running)
        return;
    m_log->debug("dispatching checking");
    sendProbe();
}

void NetworkMonitor::sendProbe() {
    abortProbe();
    QNetworkReply* reply = sharedNetworkAccessManager()->get(m_request);
    m_reply = reply;
    m_sslErrors.clear();
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { m_sslErrors += errors; });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onProbeFinished(reply); });
}

void NetworkMonitor::abortProbe() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // abort() finishes the reply at once; its outcome is of no interest any more.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkMonitor::onProbeFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_certificate = CertificateProblem::None;
    if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
        m_certificate = CertificateProblem::Other;
        for (const QSslError& e : m_sslErrors)
            if (e.error() == QSslError::CertificateNotYetValid || e.error() == QSslError::CertificateExpired)
                m_certificate = CertificateProblem::Dates;
    }
    report(reply->error() == QNetworkReply::NoError && status >= 200 && status < 300);
}

void NetworkMonitor::report(bool reachable) {
    if (reachable == m_available) {
        m_log->debug("no change in network");
        return;
    }
    m_available = reachable;
    if (reachable) {
        m_log->debug("dispatching connected");
        dispatchEvent(std::make_shared<NetworkEvent>(NetworkEvent::CONNECTED));
    } else {
        m_log->debug("dispatching disconnected");
        dispatchEvent(std::make_shared<NetworkEvent>(NetworkEvent::DISCONNECTED));
    }
}

} // namespace app
