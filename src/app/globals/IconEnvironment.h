#pragma once

#include "app/utils/SizeUtil.h"

#include <QString>

namespace app {

// What the icon registries are built for: the runtime density, the platform and the screen.
struct IconEnvironment {
    int density = 240;
    bool ios = false;
    SizeUtil::Metrics metrics;
    QString fullPictureSize;  // SizeUtil::getSize(), the height of the picture placeholder in dp

    // The running application's: read once, when the registries are first built.
    static IconEnvironment current();
};

} // namespace app
