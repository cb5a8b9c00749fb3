/*
 * Keeps the installation's id in a static of MiraboApiImpl, shared by setter and getter.
 */
#include "client/api/DeviceId.h"

#include "client/api/internal/MiraboApiImpl.h"

namespace client {

void setDeviceId(const QString& id) { MiraboApiImpl::DEVICE_ID = id; }

QString deviceId() { return MiraboApiImpl::DEVICE_ID; }

} // namespace client
