#include "client/api/internal/http/MessageResponders.h"

#include "client/api/internal/http/HttpService.h"
#include "client/api/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

namespace client {

namespace {

const QString kRequestFailed = QStringLiteral("HTTP request error");
const QString kSecurityFailed = QStringLiteral("Security error accessing url");
const QString kTimedOut = QStringLiteral("Request timed out");
const QString kNotBuilt = QStringLiteral("The request could not be built");

// name=value pairs joined by "&"; everything but the unreserved characters is percent-encoded,
// so that "+", "&" and "=" inside a value (Base64, free text) arrive as they were.
QByteArray encodeForm(const RequestParameters& parameters) {
    QByteArray out;
    for (const auto& [name, value] : parameters) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// A finished transfer that carries an HTTP status: error statuses come as errors of the content,
// protocol and server groups, and their body is the reply's like any other.
bool isStatusError(QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError)
        return false;
    return error == QNetworkReply::ProxyAuthenticationRequiredError || int(error) >= 200;
}

} // namespace

HttpMessageResponder::~HttpMessageResponder() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpMessageResponder::start(std::shared_ptr<HttpService> service, std::shared_ptr<AsyncToken> token) {
    m_service = std::move(service);
    m_token = std::move(token);
    m_url = m_service->url;

    const QUrl base(m_url, QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    const bool post = m_service->method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
    const bool get = m_service->method.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    if (!base.isValid() || base.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || (!post && !get)) {
        // Nothing goes out; the fault still arrives after send() has returned.
        QTimer::singleShot(0, this, [this] {
            failWith(FAULT_MESSAGE, kNotBuilt, QStringLiteral("Invalid request: %1 %2").arg(m_service->method, m_url),
                     QStringLiteral("invalid request"), {});
        });
        return;
    }

    const QByteArray form = encodeForm(m_service->request);
    QUrl url = base;
    if (get && !form.isEmpty())
        url = QUrl::fromEncoded(base.toEncoded() + (base.hasQuery() ? '&' : '?') + form, QUrl::StrictMode);

    m_currentUrl = url;
    QNetworkRequest request(url);
    for (const auto& [name, value] : m_service->headers)
        request.setRawHeader(name, value);
    // Header names as the service writes them ("ETag"), and "Connection: Keep-Alive" means
    // something: HTTP/1.1 only.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Redirects are followed, but a token never goes along to another host (onRedirected).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QNetworkAccessManager* manager = apiNetworkAccessManager();
    if (post) {
        // The standard form encoding names its own content type.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        m_reply = manager->post(request, form);
    } else {
        m_reply = manager->get(request);
    }
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpMessageResponder::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::finished, this, &HttpMessageResponder::onFinished);
    connect(m_reply, &QNetworkReply::redirected, this, &HttpMessageResponder::onRedirected);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpMessageResponder::onTimeout);
    m_timer.start(m_service->requestTimeoutMs);
}

void HttpMessageResponder::onRedirected(const QUrl& target) {
    // The reply already names the target here: compare with the address last requested.
    const QUrl from = m_currentUrl;
    bool carriesToken = false;
    for (const auto& [name, value] : m_service->headers)
        if (name == "Authorization" && !value.startsWith('+'))
            carriesToken = true;
    const bool downgrade = from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
    const bool sameHost = from.host().compare(target.host(), Qt::CaseInsensitive) == 0;
    if (!downgrade && (sameHost || !carriesToken)) {
        m_currentUrl = target;
        emit m_reply->redirectAllowed();
        return;
    }
    m_redirectRefused = target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    m_reply->abort();
}

void HttpMessageResponder::onMetaDataChanged() {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_status = status.toInt();
    statusReceived(m_reply->rawHeaderPairs());
}

void HttpMessageResponder::onFinished() {
    if (m_done)
        return;
    m_timer.stop();
    if (m_status == 0)
        onMetaDataChanged();
    const QByteArray body = m_reply->isOpen() ? m_reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError || (m_status > 0 && isStatusError(error))) {
        completeWith(body);
    } else if (!m_redirectRefused.isNull()) {
        failWith(FAULT_REQUEST, kRequestFailed,
                 QStringLiteral("Error: redirect to %1 refused. URL: %2").arg(m_redirectRefused, m_url),
                 QStringLiteral("redirect refused"), body);
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        failWith(securityFaultCode(), kSecurityFailed, QStringLiteral("Destination: %1").arg(m_url),
                 m_reply->errorString(), body);
    } else {
        failWith(FAULT_REQUEST, kRequestFailed,
                 QStringLiteral("Error: %1. URL: %2").arg(m_reply->errorString(), m_url), m_reply->errorString(), body);
    }
}

void HttpMessageResponder::onTimeout() {
    if (m_done)
        return;
    QByteArray body;
    if (m_reply) {
        m_reply->disconnect(this);
        body = m_reply->isOpen() ? m_reply->readAll() : QByteArray();
        m_reply->abort();
    }
    failWith(FAULT_TIMEOUT, kTimedOut,
             QStringLiteral("No reply within %1 ms. URL: %2").arg(m_service->requestTimeoutMs).arg(m_url),
             QStringLiteral("timeout"), body);
}

void HttpMessageResponder::completeWith(const QByteArray& body) {
    m_done = true;
    RpcResultEvent event;
    event.statusCode = m_status;
    event.body = body;
    event.headers = resultHeaders();
    const std::shared_ptr<HttpService> service = m_service;
    const std::shared_ptr<AsyncToken> token = m_token;
    release();
    service->deliverResult(*token, event);
}

void HttpMessageResponder::failWith(const QString& code, const QString& text, const QString& detail,
                                    const QString& cause, const QByteArray& body) {
    m_done = true;
    RpcFaultEvent event;
    event.statusCode = m_status;
    event.fault.faultCode = code;
    event.fault.faultString = text;
    event.fault.faultDetail = detail;
    event.fault.rootCause = cause;
    event.fault.content = body;
    event.headers = faultHeaders();
    const std::shared_ptr<HttpService> service = m_service;
    const std::shared_ptr<AsyncToken> token = m_token;
    release();
    service->deliverFault(*token, event);
}

void HttpMessageResponder::release() {
    m_timer.stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_service.reset();
    m_token.reset();
    deleteLater();
}

void GzipMessageResponder::statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) {
    m_etag = QString();
    for (const auto& [name, value] : headers) {
        // Exactly as written: "etag" or "Etag" do not count.
        if (name == "ETag") {
            m_etag = QString::fromUtf8(value);
            break;
        }
    }
}

QVariantMap GzipMessageResponder::resultHeaders() const {
    QVariantMap headers;
    if (!m_etag.isNull())
        headers.insert(QStringLiteral("ETag"), m_etag);
    return headers;
}

void DirectHTTPBinaryMessageResponder::statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) {
    m_warning = false;
    for (const auto& [name, value] : headers)
        if (name == "Warning" && value == "limit")
            m_warning = true;
}

QVariantMap DirectHTTPBinaryMessageResponder::resultHeaders() const {
    return {{QStringLiteral("Warning"), m_warning}};
}

} // namespace client
