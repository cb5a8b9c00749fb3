#include "client/api/call/LoadImage.h"

#include "client/api/SiteBaseUrl.h"
#include "client/api/internal/http/LoadImageResponder.h"

namespace client {

LoadImage::LoadImage() : LoadImage(QString()) {}

LoadImage::LoadImage(const QString& link, QString resultEventType)
    : BinaryDataCommand(resultEventClass<LoadImageEvent>(), absoluteLink(link), std::move(resultEventType)) {
    setBinaryResponder(std::make_shared<LoadImageResponder>(resultEvent(), this->resultEventType(), this->link()));
}

QString LoadImage::absoluteLink(const QString& link) {
    if (link.isEmpty() || link.contains(QLatin1String("http")))
        return link;
    return siteBaseUrl() + link;
}

} // namespace client
