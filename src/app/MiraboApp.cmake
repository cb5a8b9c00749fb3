# The application class and its parts (listed relative to src/app).
list(APPEND APP_FOLDER_SOURCES
  MiraboApp.cpp
  MiraboApp.h
  MiraboAppBusy.cpp
  MiraboAppBusy.h
  MiraboAppFaults.cpp
  MiraboAppFaults.h
  MiraboAppKeys.cpp
  MiraboAppKeys.h
  MiraboAppNavigation.cpp
  MiraboAppNavigation.h
  SignedInRoad.cpp
  SignedInRoad.h
  SuperQuarnSplashScreen.cpp
  SuperQuarnSplashScreen.h
)
list(APPEND APP_FOLDER_SOURCES
  MiraboApplication.cpp
  MiraboApplication.h
)
