# The Learn screen, the lesson lists, the search screen and the folder row.
list(APPEND APP_FOLDER_SOURCES
  views/browse/BrowseFoldersView.cpp
  views/browse/BrowseFoldersView.h
  views/browse/BrowseRules.cpp
  views/browse/BrowseRules.h
  views/browse/BrowseSession.cpp
  views/browse/BrowseSession.h
  views/browse/BrowseSetsViews.cpp
  views/browse/BrowseSetsViews.h
  views/browse/BrowseTitle.cpp
  views/browse/BrowseTitle.h
  views/browse/FolderItemRenderer.cpp
  views/browse/FolderItemRenderer.h
  views/browse/RegisterBrowseViews.cpp
  views/browse/RegisterBrowseViews.h
  views/browse/SearchView.cpp
  views/browse/SearchView.h)

# The looks of these screens, built in under ":/styles/" once the library exists.
cmake_language(DEFER CALL qt_add_resources app "browse_styles"
  PREFIX "/styles"
  BASE "${CMAKE_SOURCE_DIR}/resources/styles"
  FILES "${CMAKE_SOURCE_DIR}/resources/styles/browse.css")
