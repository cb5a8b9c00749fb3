/*
 * Asks SizeUtil and Device anew on each call and returns their answers by value, caching nothing
 * itself.
 */
#include "app/globals/IconEnvironment.h"

#include "app/utils/Device.h"

namespace app {

IconEnvironment IconEnvironment::current() {
    IconEnvironment e;
    e.density = SizeUtil::applicationDPI();
    e.ios = Device::isIOS();
    e.metrics = SizeUtil::metrics();
    e.fullPictureSize = SizeUtil::getSize();
    return e;
}

} // namespace app
