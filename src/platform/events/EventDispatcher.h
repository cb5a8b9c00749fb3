#pragma once

#include "platform/events/Event.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

using Listener = std::function<void(Event&)>;

namespace detail {
struct DispatcherState;
}

// Removes its listener when destroyed (or on remove()). Screens and components keep these and
// drop them when deactivated. release() leaves the listener registered for the dispatcher's life.
class [[nodiscard]] ListenerHandle {
public:
    ListenerHandle() = default;
    ListenerHandle(std::weak_ptr<detail::DispatcherState> state, QString type, quint64 id);
    ListenerHandle(ListenerHandle&& other) noexcept;
    ListenerHandle& operator=(ListenerHandle&& other) noexcept;
    ListenerHandle(const ListenerHandle&) = delete;
    ListenerHandle& operator=(const ListenerHandle&) = delete;
    ~ListenerHandle();

    void remove();
    void release();
    bool isActive() const;

private:
    std::weak_ptr<detail::DispatcherState> m_state;
    QString m_type;
    quint64 m_id = 0;
};

// Listeners per type text, higher priority first, equal priorities in order of registration,
// synchronous dispatch.
//
// Changes during a dispatch: the listeners that run are those registered when the dispatch on
// this dispatcher began. A listener added meanwhile runs from the next dispatch on; a listener
// removed meanwhile is not called any more, even in the running dispatch, and the others still run.
class EventDispatcher {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    ListenerHandle addEventListener(const QString& type, Listener listener, int priority = 0);

    // Calls the listener only with events of class T (or derived); other events of the same type
    // text are passed over.
    template <typename T>
    ListenerHandle addTypedListener(const QString& type, std::function<void(T&)> listener,
                                    int priority = 0) {
        return addEventListener(
            type,
            [fn = std::move(listener)](Event& e) {
                if (auto* typed = dynamic_cast<T*>(&e))
                    fn(*typed);
            },
            priority);
    }

    bool hasEventListener(const QString& type) const;
    int listenerCount(const QString& type) const;
    void removeAllListeners();

    // Dispatches on this dispatcher and, for bubbling events, up the parent chain. An event that
    // was dispatched before is copied first, so that its earlier flags do not carry over.
    // Returns false when a listener prevented the default action of a cancelable event.
    bool dispatchEvent(const EventPtr& event);
    bool dispatchEvent(Event&& event) { return dispatchEvent(event.clone()); }

    // Names the dispatcher that bubbling events travel to next. The link is weak: when the parent
    // is destroyed, bubbling ends here. A resolver, when set, is asked at each dispatch instead
    // (the UI kit uses it to walk the widget parent chain).
    void setParentDispatcher(EventDispatcher* parent);
    void setParentResolver(std::function<EventDispatcher*()> resolver);
    EventDispatcher* parentDispatcher() const;

private:
    void dispatchHere(Event& event);

    std::shared_ptr<detail::DispatcherState> m_state;
    std::weak_ptr<detail::DispatcherState> m_parent;
    std::function<EventDispatcher*()> m_parentResolver;
};

} // namespace platform
