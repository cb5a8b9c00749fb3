/*
 * Chooses the application's density class from the screen's reported dpi and its physical size,
 * and offers it to the platform through a provider that reads the current device profile whenever
 * it is called.
 */
#include "app/utils/DPI.h"

#include "platform/ui/DeviceProfile.h"

#include <cmath>

namespace app {

int DPI::classify(double reportedDpi) { return platform::ui::Density::classOf(reportedDpi); }

double DPI::diagonalInches(const Screen& screen) {
    return platform::ui::diagonalInches(screen.resolution, screen.reportedDpi);
}

int DPI::densityClass(const Screen& screen) { return densityClass(classify(screen.reportedDpi), screen); }

int DPI::densityClass(int screenClass, const Screen& screen) {
    // Screens below the size limit keep their class. From the limit up, classes to 320 move one
    // step higher, 120 going straight to 240 like 160, and 480 and 640 stay.
    if (diagonalInches(screen) < LARGE_SCREEN_INCHES)
        return screenClass;
    switch (screenClass) {
    case 120:
    case 160:
        return 240;
    case 240:
        return 320;
    case 320:
        return 480;
    default:
        return screenClass;
    }
}

int DPI::runtimeDPI() { return densityClass(currentScreen()); }

DPI::Screen DPI::currentScreen() {
    const auto& profile = platform::ui::DeviceProfile::current();
    return {profile.resolution, profile.dpi};
}

void DPI::install() {
    platform::ui::Density::setProvider([] { return runtimeDPI(); });
}

} // namespace app
