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
)
list(APPEND APP_FOLDER_SOURCES
  MiraboAppTour.cpp
  MiraboAppTour.h
  MiraboAppTourAccount.cpp
  MiraboAppTourBrowse.cpp
  MiraboAppTourEdit.cpp
  MiraboAppTourLearn.cpp
  MiraboAppTourShell.cpp
)
list(APPEND APP_FOLDER_SOURCES
  MiraboApplication.cpp
  MiraboApplication.h
)
