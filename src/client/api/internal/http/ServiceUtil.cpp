/*
 * Resolves an operation name through the table to a URL and an HTTP method, then fills an HTTP
 * service with them, the request parameters, the headers and the reply handling. getCallDetails()
 * yields the CallDetails that prepareService() takes along with the token. prepareService() does
 * not consult the two permission checks itself, so a caller has to ask them separately.
 */
#include "client/api/internal/http/ServiceUtil.h"

#include "client/api/AppVersion.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/ServiceDescription.h"

#include <QRegularExpression>
#include <QUrl>

#include <stdexcept>

namespace client {

bool ServiceUtil::checkAllowed(const ServiceDescription& table, const QString& name) {
    const ServiceCall* call = table.find(name);
    // A row with auth and anonym both true passes here without a token, while needsAuthorization()
    // still gives true for it.
    return !call || !call->isTrue(QStringLiteral("auth")) || call->isTrue(QStringLiteral("anonym"));
}

bool ServiceUtil::needsAuthorization(const ServiceDescription& table, const QString& name) {
    const ServiceCall* call = table.find(name);
    return call && call->isTrue(QStringLiteral("auth"));
}

CallDetails ServiceUtil::getCallDetails(const ServiceDescription& table, const QString& name,
                                        const QStringList& urlParams, const QString& endpoint) {
    const ServiceCall* call = table.find(name);
    if (!call)
        throw std::invalid_argument(QStringLiteral("Function: %1 not found").arg(name).toStdString());

    // The presence of absolut-path alone decides, whatever its value: the path is then the whole
    // URL, and both the endpoint and the table's base are ignored.
    QString url = call->hasAttribute(QStringLiteral("absolut-path")) ? call->path()
                                                                       : (endpoint.isEmpty() ? table.endpoint : endpoint) + call->path();
    // This runs before the parameters go in, so an "http:" inside a parameter stays as it is.
    if (call->isTrue(QStringLiteral("secure")))
        url.replace(QLatin1String("http:"), QLatin1String("https:"));

    // One pass, so that a parameter's own text is never taken for a placeholder.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\d+)\\}"));
    // Indexes count from 0: "a/{0}/b/{1}" with the parameters "7" and "{0}" becomes "a/7/b/{0}".
    QString filled;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(url); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const int index = match.captured(1).toInt(&ok);
        filled += QStringView(url).mid(last, match.capturedStart() - last);
        // A number too large for int, or past the end of the list, leaves the placeholder in the
        // text: "{2}" with two parameters stays "{2}".
        filled += ok && index < urlParams.size() ? urlParams[index] : match.captured();
        last = match.capturedEnd();
    }
    filled += QStringView(url).mid(last);
    return {filled, call->method()};
}

QString ServiceUtil::authorizationHeader(const std::optional<AuthToken>& token) {
    return QStringLiteral("%1+%2").arg(token ? token->token() : QString(), MiraboApiImpl::DEVICE_ID);
}

QString ServiceUtil::acceptLabel(const QString& url) {
    const QStringList pieces = url.split(QLatin1Char('.'));
    if (pieces.size() < 2) {
        // No dot at all (a host such as "localhost"): the host's name.
        const QString host = QUrl(url).host();
        return host.isEmpty() ? url.section(QLatin1Char('/'), -1) : host;
    }
    const QString& piece = pieces[pieces.size() - 2];
    return piece.mid(piece.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ServiceUtil::acceptHeader(const QString& url) {
    return QStringLiteral("application/vnd.%1.api-v%2-app%3+json")
        .arg(acceptLabel(url), MiraboApiImpl::API_VERSION, AppVersion::version());
}

std::shared_ptr<HttpService> ServiceUtil::prepareService(const CallDetails& details,
                                                         const RequestParameters& parameters,
                                                         const std::optional<AuthToken>& token,
                                                         TransportResponder responder, ServiceKind kind) {
    std::shared_ptr<HttpService> service;
    if (kind == ServiceKind::Binary)
        service = BinaryHttpService::create();
    else
        service = GzipHttpService::create();
    service->method = details.method;
    service->url = details.url;
    service->request = parameters;
    service->requestTimeoutMs = HttpService::DEFAULT_REQUEST_TIMEOUT_MS;
    // The responder's own body kind wins over the default for the service kind. It has to be read
    // before the responder is moved away below, and bodyLimit follows from the outcome.
    service->bodyKind =
        responder.bodyKind.value_or(kind == ServiceKind::Binary ? BodyKind::Recording : BodyKind::Json);
    service->bodyLimit = HttpService::maxBodyBytes(service->bodyKind);
    // A responder with neither callback is not attached, though its bodyKind has already counted.
    if (responder.result || responder.fault)
        service->addResponder(std::move(responder));
    service->headers = {
        {QByteArrayLiteral("Authorization"), authorizationHeader(token).toUtf8()},
        // Set here, so that the network stack hands the body on packed, as received.
        {QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip")},
        {QByteArrayLiteral("Accept"), acceptHeader(details.url).toUtf8()},
        {QByteArrayLiteral("Connection"), QByteArrayLiteral("Keep-Alive")},
    };
    return service;
}

} // namespace client
