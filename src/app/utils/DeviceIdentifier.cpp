/*
 * Builds the device's identifier from a platform letter and a hash, using the first usable
 * hardware address among the network interfaces. The result therefore depends on the order in
 * which Qt lists them.
 */
#include "app/utils/DeviceIdentifier.h"

#include "app/utils/Device.h"
#include "platform/store/Encoding.h"

#include <QNetworkInterface>

namespace app {

namespace {

QString firstHardwareAddress() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = nic.hardwareAddress();
        // Some interfaces report no address or only zeros, which would not tell devices apart, so
        // the search goes on.
        if (!mac.isEmpty() && mac != QLatin1String("00:00:00:00:00:00"))
            return mac;
    }
    return {};
}

} // namespace

QString deviceIdentifierFor(const QString& hardwareAddress) {
    const QString source = hardwareAddress.isEmpty() ? QStringLiteral("imei") : hardwareAddress;
    return (Device::isIOS() ? QStringLiteral("i") : QStringLiteral("g")) + platform::sha1Hex(source.toUtf8());
}

QString deviceIdentifier() { return deviceIdentifierFor(firstHardwareAddress()); }

} // namespace app
