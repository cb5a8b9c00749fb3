#pragma once

#include "app/globals/IconEnvironment.h"
#include "app/utils/SizeUtil.h"

#include <QImage>

namespace app {

// The edition's pictures, rasterised once. Entries that name the same picture are one bitmap.
class BrandIcons {
public:
    explicit BrandIcons(const IconEnvironment& environment);
    // Built on first use, after the application object exists; never rebuilt.
    static const BrandIcons& instance();

    Picture LOGO_png;      // the edition's logo, the source of every logo entry
    Picture LOGO_2;        // the same picture
    Picture TRIANGLE_SVG;  // the small triangle of the menu logo
    QImage LOGO_F;         // the logo, 20 dp high
    QImage BACK;           // the back arrow, 18 dp high
    QImage LOGO_MENU;      // LOGO_F with the 8 dp triangle right of it, bottoms aligned
    QImage LOGO_MINI;      // the same bitmap as BACK
    QImage LOGO_PORTRAIT;  // the logo FP pixels wide
    QImage LOGO_LANDSCAPE; // the logo FL pixels wide
    QImage ZOOM_PORTRAIT;  // the magnifier FP pixels wide
    QImage ZOOM_LANDSCAPE; // the same bitmap as ZOOM_PORTRAIT
};

} // namespace app
