# The pop-up kit of the UI kit: toasts, alerts, single-choice lists and progress pop-ups over a
# window. Included by ../CMakeLists.txt; paths relative to src/platform/ui.
set(PLATFORM_UI_POPUPS_SOURCES
  popups/AlertDialog.cpp
  popups/AlertDialog.h
  popups/ListDialog.cpp
  popups/ListDialog.h
  popups/Popup.cpp
  popups/Popup.h
  popups/PopupStack.cpp
  popups/PopupStack.h
  popups/ProgressDialog.cpp
  popups/ProgressDialog.h
  popups/Toast.cpp
  popups/Toast.h
)

# The pop-ups' looks, built in next to the kit's own style file; added once the library exists.
cmake_language(DEFER CALL qt_add_resources platform_ui "popup_styles"
  PREFIX "/platform/ui/styles"
  BASE "${CMAKE_SOURCE_DIR}/resources/styles"
  FILES "${CMAKE_SOURCE_DIR}/resources/styles/popups.css")
