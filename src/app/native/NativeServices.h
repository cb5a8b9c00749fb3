#pragma once

#include "app/utils/NativeUtilService.h"

#include <memory>

class QWidget;

namespace app {

// The native service of this build: the pop-ups of the UI kit (AndNativeUtil) when the build
// offers native pop-ups (option NATIVE_POPUPS, on by default), else the fallback list pop-up
// (DefaultNativeUtil). Its pop-ups open over the window given (the application's).
std::shared_ptr<NativeUtilService> createNativeUtilService(QWidget* window);
// Whether this build offers native pop-ups.
bool nativePopupsBuilt();

} // namespace app
