/*
 * Prepares picture downloads: it completes the link, sets up the responder that handles the reply,
 * and builds headers for downloads made elsewhere.
 */
#include "client/api/call/LoadImage.h"

#include "client/api/SiteBaseUrl.h"
#include "client/api/internal/http/LoadImageResponder.h"
#include "client/api/internal/http/ServiceUtil.h"

namespace client {

LoadImage::LoadImage() : LoadImage(QString()) {}

LoadImage::LoadImage(const QString& link, QString resultEventType)
    : BinaryDataCommand(resultEventClass<LoadImageEvent>(), absoluteLink(link), std::move(resultEventType)) {
    // Needs this-> because the parameters hide the getters: resultEventType has been moved from,
    // and link is still the address before completion.
    setBinaryResponder(std::make_shared<LoadImageResponder>(resultEvent(), this->resultEventType(), this->link()));
}

QString LoadImage::absoluteLink(const QString& link) {
    if (link.isEmpty() || link.contains(QLatin1String("http")))
        return link;
    // An empty link returned above, so it never turns into the bare site address. No slash is
    // inserted here.
    return siteBaseUrl() + link;
}

QList<QPair<QByteArray, QByteArray>> LoadImage::downloadHeaders(const QString& url) {
    return {
        {QByteArrayLiteral("Accept"), ServiceUtil::acceptHeader(url).toUtf8()},
        {QByteArrayLiteral("Authorization"), ServiceUtil::authorizationHeader(std::nullopt).toUtf8()},
    };
}

} // namespace client
