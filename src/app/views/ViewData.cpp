#include "app/views/ViewData.h"

namespace app {

std::shared_ptr<WhatsNewViewData> ViewData::forWhatsNew() { return std::make_shared<WhatsNewViewData>(); }

} // namespace app
