# The native services: the UI kit's pop-ups or the fallback pop-up list. Paths relative to src/app.
option(NATIVE_POPUPS "Native pop-ups (toasts, alerts, lists, progress); OFF uses the fallback pop-up list" ON)
list(APPEND APP_FOLDER_SOURCES
  native/AndNativeUtil.cpp
  native/AndNativeUtil.h
  native/DefaultNativeUtil.cpp
  native/DefaultNativeUtil.h
  native/ListCallout.cpp
  native/ListCallout.h
  native/NativeEvent.h
  native/NativeServices.cpp
  native/NativeServices.h
)
if(NATIVE_POPUPS)
  set_source_files_properties(native/NativeServices.cpp PROPERTIES COMPILE_DEFINITIONS NATIVE_POPUPS=1)
endif()
