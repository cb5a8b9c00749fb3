/*
 * Rasterises the edition's logo, arrow and magnifier at the sizes the screens need, and keeps one
 * finished set per screen density. Later entries are built from earlier ones, so the order of
 * assignments matters.
 */
#include "app/globals/BrandIcons.h"
#include "app/utils/SizeUtil.h"

#include "app/globals/QuarnIcons.h"

#include <map>
#include <memory>

namespace app {

BrandIcons::BrandIcons(const IconEnvironment& e) {
    const int d = e.density;
    LOGO_png = QuarnIcons::picture(QStringLiteral("logo.svg"));
    LOGO_2 = LOGO_png;
    TRIANGLE_SVG = QuarnIcons::picture(QStringLiteral("brand_triangle.svg"));
    LOGO_F = SizeUtil::multiScaleAt(d, LOGO_png, SizeUtil::TO_HEIGHT, 20);
    BACK = SizeUtil::multiScaleAt(d, QuarnIcons::picture(QStringLiteral("back.svg")), SizeUtil::TO_HEIGHT, 18);
    // Needs LOGO_F and TRIANGLE_SVG to be filled already.
    LOGO_MENU = SizeUtil::merge(LOGO_F, SizeUtil::multiScaleAt(d, TRIANGLE_SVG, SizeUtil::TO_HEIGHT, 8),
                                QStringLiteral("bottom"), 0);
    LOGO_MINI = BACK;
    LOGO_PORTRAIT = SizeUtil::multiScaleAt(d, LOGO_png, SizeUtil::TO_WIDTH, e.metrics.FP, false);
    LOGO_LANDSCAPE = SizeUtil::multiScaleAt(d, LOGO_png, SizeUtil::TO_WIDTH, e.metrics.FL, false);
    ZOOM_PORTRAIT = SizeUtil::multiScaleAt(d, QuarnIcons::picture(QStringLiteral("zoom.svg")), SizeUtil::TO_WIDTH,
                                           e.metrics.FP, false);
    ZOOM_LANDSCAPE = ZOOM_PORTRAIT;
}

const BrandIcons& BrandIcons::instance() {
    // One registry per density a run uses (the application has one; galleries draw several).
    static std::map<int, std::unique_ptr<const BrandIcons>> byDensity;
    // The lookup inserts a null entry for a new density, filled just below. Going from 160 to 320
    // and back builds two sets and returns the first again; references stay valid because entries
    // are not removed.
    auto& icons = byDensity[SizeUtil::applicationDPI()];
    if (!icons)
        icons = std::make_unique<const BrandIcons>(IconEnvironment::current());
    return *icons;
}

} // namespace app
