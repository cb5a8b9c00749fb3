#pragma once

#include <QString>

namespace client {

// The identifier of this installation that goes with every request and the network monitor's
// ping. Set once at start-up, before the first request.
void setDeviceId(const QString& id);
QString deviceId();

} // namespace client
