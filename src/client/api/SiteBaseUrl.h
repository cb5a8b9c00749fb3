#pragma once

#include <QString>

namespace client {

// The site's base address, which picture links without a scheme are completed with. The build's
// APP_SITE_URL until the application sets another one at start-up; the endpoint override of the
// API does not change it.
QString siteBaseUrl();
void setSiteBaseUrl(const QString& url);

} // namespace client
