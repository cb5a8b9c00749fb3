#pragma once

#include <QString>

#include <memory>

namespace platform {

class EventDispatcher;

// An event with a type text. Subclasses that carry data override clone() so that a re-dispatched
// event (for example one passed on by a wrapper) is a fresh copy with the same payload.
class Event {
public:
    explicit Event(QString type, bool bubbles = false, bool cancelable = false);
    Event(const Event& other);
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    const QString& type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return m_cancelable; }

    virtual std::shared_ptr<Event> clone() const;

    // Stops the listeners after the current one, on this dispatcher and above it.
    void stopImmediatePropagation();
    // Lets the current dispatcher's listeners finish but stops bubbling to the parents.
    void stopPropagation();
    bool isImmediatePropagationStopped() const { return m_immediateStopped; }
    bool isPropagationStopped() const { return m_propagationStopped; }

    // Has an effect only on cancelable events.
    void preventDefault();
    bool isDefaultPrevented() const { return m_defaultPrevented; }

    // The dispatcher the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return m_target; }
    EventDispatcher* currentTarget() const { return m_currentTarget; }

    template <typename T>
    T* as() { return dynamic_cast<T*>(this); }

private:
    friend class EventDispatcher;
    QString m_type;
    bool m_bubbles;
    bool m_cancelable;
    bool m_immediateStopped = false;
    bool m_propagationStopped = false;
    bool m_defaultPrevented = false;
    bool m_dispatched = false;
    EventDispatcher* m_target = nullptr;
    EventDispatcher* m_currentTarget = nullptr;
};

using EventPtr = std::shared_ptr<Event>;

} // namespace platform
