/*
 * Holds one address in an object obtained from ServiceOwner; the getter returns a copy, so later
 * changes do not reach it.
 */
#include "client/api/SiteBaseUrl.h"
#include "platform/services/ServiceOwner.h"

namespace client {

namespace {
struct Stored {
    QString url = QStringLiteral(APP_SITE_URL);
};
QString& stored() { return platform::ServiceOwner::get<Stored>().url; }
} // namespace

QString siteBaseUrl() { return stored(); }

void setSiteBaseUrl(const QString& url) { stored() = url; }

} // namespace client
