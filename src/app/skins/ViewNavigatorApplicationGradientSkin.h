#pragma once

#include "platform/ui/ApplicationFrame.h"

namespace app {

// The application's background behind every screen: "inColor" at the top, reaching "outColor"
// at 122/255 of the height and plain "outColor" below.
class ViewNavigatorApplicationGradientSkin : public platform::ui::ApplicationSkin {
public:
    void paint(QPainter& painter) override;
};

} // namespace app
