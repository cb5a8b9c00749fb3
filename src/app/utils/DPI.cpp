#include "app/utils/DPI.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace app {

int DPI::classify(double reportedDpi) {
    // The nearest class; a DPI halfway between two classes takes the lower one (200 is a 160
    // screen, 280 a 240 one).
    for (size_t i = 0; i + 1 < CLASSES.size(); ++i) {
        if (reportedDpi <= (CLASSES[i] + CLASSES[i + 1]) / 2.0)
            return CLASSES[i];
    }
    return CLASSES.back();
}

double DPI::diagonalInches(const Screen& screen) {
    if (screen.reportedDpi <= 0)
        return 0;
    const double x = screen.resolution.width(), y = screen.resolution.height();
    return std::sqrt(x * x + y * y) / screen.reportedDpi;
}

int DPI::densityClass(const Screen& screen) { return densityClass(classify(screen.reportedDpi), screen); }

int DPI::densityClass(int screenClass, const Screen& screen) {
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
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {screen->size(), screen->logicalDotsPerInch()};
    return {QSize(480, 800), 240};
}

} // namespace app
