#pragma once

#include "platform/events/Event.h"

#include <QVariant>

namespace app {

// The answer of a native pop-up, sent by the native service itself: the pressed button's index
// from 0, or for a list the selected entry when it closes (-1 for none). Not bubbling, not
// cancelable.
class NativeEvent : public platform::Event {
public:
    static inline const QString DIALOG = QStringLiteral("nativeDialog");

    explicit NativeEvent(QString type = DIALOG, QVariant data = {}, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), m_data(std::move(data)) {}

    const QVariant& data() const { return m_data; }
    platform::EventPtr clone() const override { return std::make_shared<NativeEvent>(*this); }

private:
    QVariant m_data;
};

} // namespace app
