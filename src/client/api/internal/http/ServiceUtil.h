#pragma once

#include "client/api/AuthToken.h"
#include "client/api/internal/http/HttpService.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace client {

class ServiceDescription;

// The URL and the method of one call.
struct CallDetails {
    QString url;
    QString method;
    bool operator==(const CallDetails&) const = default;
};

enum class ServiceKind { Gzip, Binary };

// Turns a row of the operation table and the parameters of one call into a ready HTTP service.
class ServiceUtil {
public:
    ServiceUtil() = delete;

    // True when the row needs no token or is open to guests; a name without a row gives true.
    static bool checkAllowed(const ServiceDescription& table, const QString& name);
    // True when the row's auth is "true"; a name without a row gives false.
    static bool needsAuthorization(const ServiceDescription& table, const QString& name);
    // Throws std::invalid_argument "Function: {name} not found" when no row has that name. The
    // base URL is the table's unless an endpoint is given (the API instance's override).
    static CallDetails getCallDetails(const ServiceDescription& table, const QString& name,
                                      const QStringList& urlParams, const QString& endpoint = {});

    // A new service of the given kind with its request, its headers and the responder attached.
    static std::shared_ptr<HttpService> prepareService(const CallDetails& details,
                                                       const RequestParameters& parameters,
                                                       const std::optional<AuthToken>& token,
                                                       TransportResponder responder, ServiceKind kind);

    // "{token}+{device}", the token part empty without a token.
    static QString authorizationHeader(const std::optional<AuthToken>& token);
    // The media type the service answers with, for the request URL.
    static QString acceptHeader(const QString& url);
    // The product word of the Accept header, taken from the URL.
    static QString acceptLabel(const QString& url);
};

} // namespace client
