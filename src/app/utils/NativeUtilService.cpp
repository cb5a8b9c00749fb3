#include "app/utils/NativeUtilService.h"

namespace app {

namespace {
std::shared_ptr<NativeUtilService>& service() {
    static std::shared_ptr<NativeUtilService> instance;
    return instance;
}
} // namespace

NativeUtilService* NativeUtilFactory::instance() { return service().get(); }

void NativeUtilFactory::setInstance(std::shared_ptr<NativeUtilService> s) { service() = std::move(s); }

} // namespace app
