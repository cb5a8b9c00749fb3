/*
 * A local static runs the three registrations on the first touch; later calls skip them, and a
 * simultaneous first call waits until they are done.
 */
#include "client/RegisterClassAliasses.h"

#include "client/api/CommandCachingWrapper.h"
#include "client/api/call/CallTypes.h"
#include "client/model/ModelTypes.h"

namespace client {

void RegisterClassAliasses::touch() {
    static const bool registered = [] {
        CommandCachingWrapper::registerType();
        registerCallTypes();
        registerModelTypes();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace client
