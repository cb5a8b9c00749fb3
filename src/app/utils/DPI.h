#pragma once

#include "platform/ui/DeviceProfile.h"

#include <QSize>

#include <array>

namespace app {

// The application's runtime density provider: the screen's density class, raised one class on
// large screens so that tablets get bigger controls and pictures than phones of the same density.
class DPI {
public:
    // The density classes, ascending (dots per inch): the kit's list.
    static constexpr const auto& CLASSES = platform::ui::kDensityClasses;
    // Screens with a diagonal of at least this many inches count as large.
    static constexpr double LARGE_SCREEN_INCHES = 7.05;

    // What the density rule reads of the screen.
    struct Screen {
        QSize resolution;    // pixels, as the platform reports them
        double reportedDpi;  // the screen's reported dots per inch
    };

    // The density class of the current screen (the device profile), by densityClass().
    static int runtimeDPI();

    // The kit's classification of a reported DPI into the six classes.
    static int classify(double reportedDpi);
    static double diagonalInches(const Screen& screen);
    // The rule itself: the screen's class, raised on a large screen (120 goes straight to 240;
    // 480 and 640 stay).
    static int densityClass(const Screen& screen);
    static int densityClass(int screenClass, const Screen& screen);

    // The screen the application runs on: the device profile's.
    static Screen currentScreen();
    // Makes this the application density that the kit and the skins read.
    static void install();
};

} // namespace app
