/*
 * Builds the terms page's address, dropping trailing slashes so that exactly one separates the
 * parts.
 */
#include "app/globals/BrandProperties.h"

#include "app/globals/Configuration.h"

namespace app {

QString BrandProperties::TERMS() {
    QString base = Configuration::current().websiteUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/regulamin");
}

} // namespace app
