/*
 * Chooses the pop-up service by a build switch. Both classes are compiled either way, and an
 * undefined or zero NATIVE_POPUPS selects the fallback.
 */
#include "app/native/NativeServices.h"

#include "app/native/AndNativeUtil.h"
#include "app/native/DefaultNativeUtil.h"

namespace app {

bool nativePopupsBuilt() {
#if defined(NATIVE_POPUPS) && NATIVE_POPUPS
    return true;
#else
    return false;
#endif
}

std::shared_ptr<NativeUtilService> createNativeUtilService(QWidget* window) {
    if (nativePopupsBuilt())
        return std::make_shared<AndNativeUtil>(window);
    return std::make_shared<DefaultNativeUtil>(window);
}

} // namespace app
