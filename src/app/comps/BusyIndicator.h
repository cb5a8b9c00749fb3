#pragma once

#include "platform/ui/BusyIndicator.h"

namespace app {

// The screens' busy spinner, white.
class BusyIndicator : public platform::ui::BusyIndicator {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
};

} // namespace app
