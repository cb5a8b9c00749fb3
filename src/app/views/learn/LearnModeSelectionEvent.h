#pragma once

#include "platform/events/Event.h"

namespace app {

// A learning mode chosen in the quiz screen's menu: its number, 0 to 4 in the order browsing,
// self evaluation, multiple choice, retyping, typing.
class LearnModeSelectionEvent : public platform::Event {
public:
    static inline const QString SELECTED = QStringLiteral("learnModeSelected");

    explicit LearnModeSelectionEvent(int mode, bool bubbles = false, bool cancelable = false)
        : Event(SELECTED, bubbles, cancelable), m_mode(mode) {}

    int mode() const { return m_mode; }
    platform::EventPtr clone() const override { return std::make_shared<LearnModeSelectionEvent>(*this); }

private:
    int m_mode;
};

} // namespace app
