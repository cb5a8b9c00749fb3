/*
 * Reads and replaces the service through one ServiceOwner holder; instance() lends a plain pointer
 * that does not keep the service alive across setInstance().
 */
#include "app/utils/NativeUtilService.h"
#include "platform/services/ServiceOwner.h"

namespace app {

namespace {
struct Installed {
    std::shared_ptr<NativeUtilService> service;
};
std::shared_ptr<NativeUtilService>& service() { return platform::ServiceOwner::get<Installed>().service; }
} // namespace

NativeUtilService* NativeUtilFactory::instance() { return service().get(); }

void NativeUtilFactory::setInstance(std::shared_ptr<NativeUtilService> s) { service() = std::move(s); }

} // namespace app
