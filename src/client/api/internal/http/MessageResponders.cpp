/*
 * Runs a single HTTP exchange for a service, from building the request to handing back one
 * outcome. start() validates the address, sends through the shared network manager and connects
 * the reply's signals; status, headers and body then gather in members as those signals come in.
 * Finish, timeout, refused size and unusable request all end in completeWith() or failWith(),
 * which set m_done, let go of the reply and call the service last. The two subclasses at the end
 * pick which reply headers travel with the outcome.
 */
#include "client/api/internal/http/MessageResponders.h"

#include "client/api/internal/http/HttpService.h"
#include "client/api/NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace client {

namespace {

// Short fault texts for faultString; the URL and the particular reason go into faultDetail, built
// where the failure is found.
const QString kRequestFailed = QStringLiteral("HTTP request error");
const QString kSecurityFailed = QStringLiteral("Security error accessing url");
const QString kTimedOut = QStringLiteral("Request timed out");
const QString kNotBuilt = QStringLiteral("The request could not be built");
const QString kTooLarge = QStringLiteral("Reply too large");

// name=value pairs joined by "&"; everything but the unreserved characters is percent-encoded,
// so that "+", "&" and "=" inside a value (Base64, free text) arrive as they were.
QByteArray encodeForm(const RequestParameters& parameters) {
    // A value "a+b=c" under the name "q" becomes "q=a%2Bb%3Dc", and a space becomes "%20", not
    // "+". An empty list gives an empty array, which start() takes as nothing to append to a GET.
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
    // These two lie in Qt's protocol group, numbered above 200, yet mean that the exchange itself
    // broke down, so they are taken out before the range test below.
    if (error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError)
        return false;
    // Proxy authentication (status 407) is numbered among Qt's proxy errors, below 200, and has to
    // be named separately. A 404 or a 500 falls under the range test.
    return error == QNetworkReply::ProxyAuthenticationRequiredError || int(error) >= 200;
}

// A status at the end of the transfer that answers nothing: a redirect that led nowhere (a
// redirect without a target; after a loop the network stack ends with an informational status
// and no headers), or an informational status. "Not modified" is an answer of its own.
bool isNoAnswer(qint32 status) { return status < 200 || (status >= 300 && status <= 399 && status != 304); }

} // namespace

// m_reply is still set only when no outcome was delivered, as release() clears it. Disconnecting
// comes first because abort() emits finished(), which would otherwise call onFinished() on an
// object being destroyed.
HttpMessageResponder::~HttpMessageResponder() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// To be called once per object. From here on the object holds the service and the token itself,
// and it deletes itself through release(), so the caller need not keep any of them.
void HttpMessageResponder::start(std::shared_ptr<HttpService> service, std::shared_ptr<AsyncToken> token) {
    m_service = std::move(service);
    m_token = std::move(token);
    m_url = m_service->url;
    // The manager owns what is still pending when it goes (at the end of the application), the
    // service it keeps alive included; no outcome is delivered then.
    QNetworkAccessManager* manager = apiNetworkAccessManager();
    setParent(manager);

    // Strict parsing rejects a malformed address instead of repairing it, so a bad URL ends in the
    // fault below.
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
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    // Cookies are neither sent nor stored, and the cache is neither read nor written: each request
    // stands on its own headers and reaches the network.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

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
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpMessageResponder::onReadyRead);
    connect(m_reply, &QNetworkReply::sslErrors, this, &HttpMessageResponder::onSslErrors);

    // One period covers the whole exchange. Neither a redirect nor arriving data restarts it, so a
    // slow but steady download also ends when it runs out.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpMessageResponder::onTimeout);
    m_timer.start(m_service->requestTimeoutMs);
}

void HttpMessageResponder::onRedirected(const QUrl& target) {
    // The reply already names the target here: compare with the address last requested.
    const QUrl from = m_currentUrl;
    // An Authorization value is "{token}+{device}": "abc+dev" carries a token, while "+dev" has an
    // empty token part and may go to another host.
    bool carriesToken = false;
    for (const auto& [name, value] : m_service->headers)
        if (name == "Authorization" && !value.startsWith('+'))
            carriesToken = true;
    const bool downgrade = from.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
    const bool sameHost = from.host().compare(target.host(), Qt::CaseInsensitive) == 0;
    if (!downgrade && (sameHost || !carriesToken)) {
        m_currentUrl = target;
        // Bytes of the redirecting reply must not count towards the limit or be mixed into the
        // final body.
        m_body.clear();
        ++m_redirects;
        // Under the user-verified policy the reply waits for this signal before it follows the
        // redirect.
        emit m_reply->redirectAllowed();
        return;
    }
    // Signals stay connected here on purpose: abort() leads to onFinished(), which sees this text
    // and reports the refusal. User info and query are left out of it.
    m_redirectRefused = target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    m_reply->abort();
}

void HttpMessageResponder::onMetaDataChanged() {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    // Runs again after a redirect, so the status and the subclass's headers are those of the
    // latest reply.
    m_status = status.toInt();
    statusReceived(m_reply->rawHeaderPairs());
    // Refused before any of the body is read.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        refuseOversizedBody(length.toLongLong(), true);
}

void HttpMessageResponder::onReadyRead() {
    if (!m_done)
        drainBody();
}

bool HttpMessageResponder::drainBody() {
    // Bytes are taken over first and measured after, so m_body can pass the limit by the last
    // chunk before it is dropped.
    if (m_reply && m_reply->isOpen())
        m_body += m_reply->readAll();
    return !refuseOversizedBody(m_body.size(), false);
}

bool HttpMessageResponder::refuseOversizedBody(qint64 size, bool announced) {
    // A body of exactly bodyLimit bytes is accepted; one byte more is refused.
    if (m_done || size <= m_service->bodyLimit)
        return false;
    const QString kind = HttpService::nameOf(m_service->bodyKind);
    const QString detail =
        announced ? QStringLiteral("Error: the %1 announces %2 bytes, more than the %3 taken. URL: %4")
                        .arg(kind)
                        .arg(size)
                        .arg(m_service->bodyLimit)
                        .arg(m_url)
                  : QStringLiteral("Error: the %1 is longer than the %2 bytes taken. URL: %3")
                        .arg(kind)
                        .arg(m_service->bodyLimit)
                        .arg(m_url);
    // Without the disconnect, abort() would run onFinished() in the middle of this and report a
    // second outcome. The detail text is built beforehand because failWith() resets m_service.
    m_reply->disconnect(this);
    m_reply->abort();
    m_body.clear();
    failWith(FAULT_TOO_LARGE, kTooLarge, detail, QStringLiteral("body too large"), {});
    return true;
}

// Only collects the errors. They are not ignored, so the handshake fails and onFinished() names
// the reasons.
void HttpMessageResponder::onSslErrors(const QList<QSslError>& errors) { m_sslErrors += errors; }

QString HttpMessageResponder::describeTlsErrors(const QList<QSslError>& errors) {
    QStringList reasons;
    for (const QSslError& e : errors) {
        QString reason;
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
        case QSslError::InvalidCaCertificate:
            reason = QStringLiteral("unknown issuer");
            break;
        case QSslError::HostNameMismatch:
            reason = QStringLiteral("name mismatch");
            break;
        case QSslError::CertificateExpired:
            reason = QStringLiteral("expired");
            break;
        case QSslError::CertificateNotYetValid:
            reason = QStringLiteral("not yet valid");
            break;
        case QSslError::CertificateRevoked:
            reason = QStringLiteral("revoked");
            break;
        default:
            reason = e.errorString();
            break;
        }
        // Several errors can share one reason: a self-signed certificate with a missing issuer and
        // a wrong host gives "unknown issuer, name mismatch".
        if (!reasons.contains(reason))
            reasons << reason;
    }
    return reasons.join(QStringLiteral(", "));
}

void HttpMessageResponder::onFinished() {
    if (m_done)
        return;
    m_timer.stop();
    // Picks up a status not yet captured. This can itself refuse an oversized body and release the
    // reply, hence the second look at m_done.
    if (m_status == 0)
        onMetaDataChanged();
    if (m_done || !drainBody())
        return;
    const QByteArray body = std::exchange(m_body, {});
    const QNetworkReply::NetworkError error = m_reply->error();
    // An HTTP error with a status is a result, not a fault: a 500 reaches completeWith() with its
    // body, and the receiver judges the status.
    if (error == QNetworkReply::NoError || (m_status > 0 && isStatusError(error))) {
        if (isNoAnswer(m_status)) {
            const QString what = m_redirects > 0 || (m_status >= 300 && m_status <= 399)
                                     ? QStringLiteral("redirects without an end (%1 followed, status %2)")
                                           .arg(m_redirects)
                                           .arg(m_status)
                                     : QStringLiteral("no answer (status %1)").arg(m_status);
            failWith(FAULT_REQUEST, kRequestFailed, QStringLiteral("Error: %1. URL: %2").arg(what, m_url),
                     m_redirects > 0 ? QStringLiteral("redirect loop") : QStringLiteral("no answer"), {});
            return;
        }
        completeWith(body);
    } else if (!m_redirectRefused.isNull()) {
        failWith(FAULT_REQUEST, kRequestFailed,
                 QStringLiteral("Error: redirect to %1 refused. URL: %2").arg(m_redirectRefused, m_url),
                 QStringLiteral("redirect refused"), body);
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        // Which check refused the certificate, so that a wrong clock or a wrong address shows.
        const QString reason = m_sslErrors.isEmpty() ? m_reply->errorString() : describeTlsErrors(m_sslErrors);
        failWith(securityFaultCode(), kSecurityFailed,
                 QStringLiteral("Certificate refused: %1. Destination: %2").arg(reason, m_url), reason, body);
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
        body = std::exchange(m_body, {});
        // Keeps what had arrived, within the limit: with a limit of 100 and 90 bytes read, at most
        // 10 more are added.
        if (m_reply->isOpen())
            body += m_reply->readAll().left(qMax<qint64>(0, m_service->bodyLimit - body.size()));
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
    // Local copies keep both alive, since release() resets the members. Delivery comes last, when
    // this object has nothing left to do.
    const std::shared_ptr<HttpService> service = m_service;
    const std::shared_ptr<AsyncToken> token = m_token;
    release();
    service->deliverResult(*token, event);
}

void HttpMessageResponder::failWith(const QString& code, const QString& text, const QString& detail,
                                    const QString& cause, const QByteArray& body) {
    // Set before anything else, so that a late signal finds the outcome settled. The status stays
    // 0 when none arrived.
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
    // Deferred, because this runs inside slots of this object and its callers still have to
    // deliver the outcome.
    deleteLater();
}

void GzipMessageResponder::statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) {
    // Cleared first, so that a redirect's ETag does not survive into a final reply without one.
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
    // Without an ETag the key is absent, not empty.
    if (!m_etag.isNull())
        headers.insert(QStringLiteral("ETag"), m_etag);
    return headers;
}

void DirectHTTPBinaryMessageResponder::statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) {
    // Reset for each reply, as with the ETag; one "Warning" header that is exactly "limit" is
    // enough to set it.
    m_warning = false;
    for (const auto& [name, value] : headers)
        if (name == "Warning" && value == "limit")
            m_warning = true;
}

QVariantMap DirectHTTPBinaryMessageResponder::resultHeaders() const {
    // The key is present in results and faults alike, false when no such header came.
    return {{QStringLiteral("Warning"), m_warning}};
}

} // namespace client
