/*
 * Hands both course screen classes to QuarnViews by type, so one call covers them.
 */
#include "app/views/courses/RegisterCoursesViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/courses/BrowseCoursesView.h"
#include "app/views/courses/CourseDetailsView.h"

namespace app {

void registerCoursesViews() {
    QuarnViews::add<BrowseCoursesView>();
    QuarnViews::add<CourseDetailsView>();
}

} // namespace app
