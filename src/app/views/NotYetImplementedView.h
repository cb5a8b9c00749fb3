#pragma once

#include "app/views/MiraboViewBase.h"

namespace app {

// The screen of the learning modes that have none yet (5 and 6): empty, with no behaviour.
class NotYetImplementedView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit NotYetImplementedView(QWidget* parent = nullptr) : MiraboViewBase(parent) {}
};

} // namespace app
