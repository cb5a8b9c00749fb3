#pragma once

#include <QString>

namespace app {

// The identifier every request carries after the "+" of its Authorization header: "i" on iOS,
// "g" elsewhere, followed by the SHA-1 of the device's hardware address, or of "imei" when the
// system gives none.
QString deviceIdentifier();
// Same, for a given hardware address (empty: none known).
QString deviceIdentifierFor(const QString& hardwareAddress);

} // namespace app
