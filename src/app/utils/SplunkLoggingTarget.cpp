/*
 * Sends log lines to a remote collector over HTTPS. configure() prepares one request with address,
 * headers and credentials and switches the target on; logEvent() then formats and masks a line and
 * posts it with that same request. An incomplete or refused configuration leaves the target off
 * with a blank request.
 */
#include "app/utils/SplunkLoggingTarget.h"

#include "app/utils/LogMasking.h"
#include "app/utils/NetworkAccess.h"
#include "platform/logging/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace app {

namespace {
// Bounds how long an unanswered post is kept, so a hanging service cannot pile up requests.
constexpr int kPostTimeoutMs = 20000;
}

const std::shared_ptr<SplunkLoggingTarget>& SplunkLoggingTarget::instance() {
    static const auto target = std::make_shared<SplunkLoggingTarget>();
    return target;
}

SplunkLoggingTarget::SplunkLoggingTarget() = default;

void SplunkLoggingTarget::configure(const Config& config) {
    // Switching off and clearing first means that both early returns leave neither posts nor the
    // previous address and credentials behind.
    m_active = false;
    m_request = QNetworkRequest();
    if (!config.isComplete())
        return;
    QUrl url(config.baseUrl);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty()) {
        // User info, path, query and fragment are cut from the logged address because they may
        // carry secrets. The target is already inactive here, so it drops this warning if it
        // receives it.
        platform::Log::getLogger(QStringLiteral("pl.tolvern.utils.SplunkLoggingTarget"))
            ->warn("remote log not started: its address must be an https address, not {0}",
                   url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                       QUrl::RemoveFragment));
        return;
    }
    QString path = url.path();
    // Trailing slashes go first, so the paths /base and /base/ both become /base/1/inputs/http.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/1/inputs/http"));
    // The index is encoded by hand so that a character such as & stays part of its value: a&b
    // becomes a%26b.
    url.setQuery(QStringLiteral("index=") + QString::fromLatin1(QUrl::toPercentEncoding(config.index)) +
                     QStringLiteral("&sourcetype=storm_multi_line"),
                 QUrl::StrictMode);
    url.setFragment(QString());

    m_request.setUrl(url);
    m_request.setRawHeader("Content-Type", "plain/text");
    m_request.setRawHeader("Authorization",
                           "Basic " + (config.user + QLatin1Char(':') + config.password).toUtf8().toBase64());
    m_request.setTransferTimeout(kPostTimeoutMs);
    m_active = true;
}

QString SplunkLoggingTarget::formatLine(const platform::LogEvent& event) {
    return event.timestamp.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) +
           QStringLiteral(" [") + platform::levelName(event.level) + QStringLiteral("] ") + event.category +
           QLatin1Char(' ') + event.message;
}

// The masking covers the whole formatted line, category included, not just the message.
void SplunkLoggingTarget::logEvent(const platform::LogEvent& event) {
    if (!m_active)
        return;
    // Nothing on this path logs: a line logged here would come straight back to this target.
    QNetworkReply* reply = sharedNetworkAccessManager()->post(m_request, maskLogSecrets(formatLine(event)).toUtf8());
    // The caller owns the reply. finished also follows a failure or timeout, so replies do not
    // pile up.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace app
