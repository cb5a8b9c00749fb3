#pragma once

#include "platform/ui/Group.h"

namespace app {

// The vertical group that frames the forms of the account and editing screens: children
// aligned left; gap, side distances and top padding 20 × the scale factor, fixed when made.
class MainGroup : public platform::ui::Group {
    Q_OBJECT
public:
    explicit MainGroup(QWidget* parent = nullptr);

    double gapValue() const { return m_gap; }

private:
    double m_gap;
};

} // namespace app
