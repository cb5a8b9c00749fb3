#include "platform/events/Event.h"

namespace platform {

Event::Event(QString type, bool bubbles, bool cancelable)
    : m_type(std::move(type)), m_bubbles(bubbles), m_cancelable(cancelable) {}

// A copy is a new, undispatched event: flags of a past dispatch are not carried over.
Event::Event(const Event& other)
    : m_type(other.m_type), m_bubbles(other.m_bubbles), m_cancelable(other.m_cancelable) {}

Event::~Event() = default;

std::shared_ptr<Event> Event::clone() const { return std::make_shared<Event>(*this); }

void Event::stopImmediatePropagation() {
    m_immediateStopped = true;
    m_propagationStopped = true;
}

void Event::stopPropagation() { m_propagationStopped = true; }

void Event::preventDefault() {
    if (m_cancelable)
        m_defaultPrevented = true;
}

} // namespace platform
