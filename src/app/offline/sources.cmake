# Offline rules of the screens (listed relative to src/app).
list(APPEND APP_FOLDER_SOURCES
  offline/OfflineHelper.cpp
  offline/OfflineHelper.h
)
