# The shell's screens and the main menu. Paths relative to src/app.
list(APPEND APP_FOLDER_SOURCES
  views/shell/MenuCallout.cpp
  views/shell/MenuCallout.h
  views/shell/OfflineView.cpp
  views/shell/OfflineView.h
  views/shell/RegisterShellViews.cpp
  views/shell/RegisterShellViews.h
  views/shell/ReportErrorView.cpp
  views/shell/ReportErrorView.h
  views/shell/SettingsView.cpp
  views/shell/SettingsView.h
  views/shell/ShellLooks.cpp
  views/shell/ShellLooks.h
  views/shell/WhatsNewView.cpp
  views/shell/WhatsNewView.h
)

# The shell's style file and the built-in what's-new text; added once the library exists.
cmake_language(DEFER CALL qt_add_resources app "shell_styles"
  PREFIX "/styles"
  BASE "${CMAKE_SOURCE_DIR}/resources/styles"
  FILES "${CMAKE_SOURCE_DIR}/resources/styles/shell.css")
cmake_language(DEFER CALL qt_add_resources app "shell_assets"
  PREFIX "/assets"
  BASE "${CMAKE_SOURCE_DIR}/resources/assets"
  FILES "${CMAKE_SOURCE_DIR}/resources/assets/whats_new.html")
