#pragma once

#include "platform/ui/ApplicationFrame.h"

namespace app {

// An application skin whose screen navigator is a QuarnViewNavigator, made under the id
// "navigator" when the application has none yet; it makes no other parts.
class QuarnViewNavigatorApplicationSkin : public platform::ui::ApplicationSkin {
public:
    void attached() override;
    void paint(QPainter& painter) override;
};

} // namespace app
