# Camera and photo library.
list(APPEND APP_FOLDER_SOURCES
  media/Camera.cpp
  media/Camera.h
  media/CameraCapture.cpp
  media/CameraCapture.h
  media/MediaPopup.cpp
  media/MediaPopup.h
  media/MediaSource.h
  media/PhotoLibraryPicker.cpp
  media/PhotoLibraryPicker.h)
