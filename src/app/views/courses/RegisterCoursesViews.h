#pragma once

namespace app {

// Registers the course list and the course-details screen.
void registerCoursesViews();

} // namespace app
