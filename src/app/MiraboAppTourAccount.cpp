// The tour's steps for the screens of src/app/views/account and src/app/views/courses: add one step per screen, in the order a learner
// would meet them (see MiraboAppTour::Step). A step's check reads the screen's state, not only
// its picture; its next leaves for the following screen.
#include "app/MiraboAppTour.h"

namespace app {

void tourAccountScreens(MiraboAppTour& tour) { Q_UNUSED(tour); }

} // namespace app
