# The course list and the course-details screens.
list(APPEND APP_FOLDER_SOURCES
  views/courses/BrowseCoursesView.cpp
  views/courses/BrowseCoursesView.h
  views/courses/CourseDetailsBaseView.cpp
  views/courses/CourseDetailsBaseView.h
  views/courses/CourseDetailsView.cpp
  views/courses/CourseDetailsView.h
  views/courses/CourseDetailsViewData.h
  views/courses/CourseLearning.cpp
  views/courses/CourseLearning.h
  views/courses/RegisterCoursesViews.cpp
  views/courses/RegisterCoursesViews.h
  views/courses/courses.qrc)
