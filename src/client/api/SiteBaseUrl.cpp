#include "client/api/SiteBaseUrl.h"

namespace client {

namespace {
QString& stored() {
    static QString url = QStringLiteral(APP_SITE_URL);
    return url;
}
} // namespace

QString siteBaseUrl() { return stored(); }

void setSiteBaseUrl(const QString& url) { stored() = url; }

} // namespace client
