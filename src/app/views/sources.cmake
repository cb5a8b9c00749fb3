# The screen base, the screen registry and the navigation data.
list(APPEND APP_FOLDER_SOURCES
  views/MiraboViewBase.cpp
  views/MiraboViewBase.h
  views/NotYetImplementedView.h
  views/QuarnSlideViewTransition.h
  views/QuarnViews.cpp
  views/QuarnViews.h
  views/RegisterViews.cpp
  views/RegisterViews.h
  views/ViewData.cpp
  views/ViewData.h)
