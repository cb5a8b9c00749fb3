#include "client/RegisterClassAliasses.h"

#include "client/api/CommandCachingWrapper.h"
#include "client/model/ModelTypes.h"

namespace client {

void RegisterClassAliasses::touch() {
    static const bool registered = [] {
        CommandCachingWrapper::registerType();
        registerModelTypes();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace client
