/*
 * Holds one platform value for the whole process, detected from Qt's product type at first use.
 * Platform queries read that value, and setPlatform replaces it for later ones.
 */
#include "app/utils/Device.h"

#include <QString>
#include <QSysInfo>

namespace app {

namespace {

Device::Platform detect() {
    const QString type = QSysInfo::productType();
    if (type == QStringLiteral("ios"))
        return Device::Platform::IOS;
    if (type == QStringLiteral("android"))
        return Device::Platform::Android;
    // Any product type other than the two above counts as desktop.
    return Device::Platform::Desktop;
}

Device::Platform& current() {
    static Device::Platform platform = detect();
    return platform;
}

} // namespace

Device::Platform Device::platform() { return current(); }

void Device::setPlatform(Platform platform) { current() = platform; }

} // namespace app
