/*
 * Listeners live in a DispatcherState that the dispatcher holds and that handles and child
 * dispatchers reference weakly, so either side may be destroyed first. Adding inserts an entry in
 * priority order and returns a handle with the type and id that removal looks up later. A dispatch
 * runs a copy of the entry list on one dispatcher, then asks that one for its parent. The removed
 * flag and the owner pointer tell the running loops what a listener changed.
 */
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

namespace detail {

struct ListenerEntry {
    quint64 id;
    int priority;
    Listener fn;
    // A running dispatch still holds the entry in its snapshot after it leaves the list; this flag
    // makes it skip the call.
    bool removed = false;
};

struct DispatcherState {
    // Null once the dispatcher is destroyed. The state can outlive it during a dispatch, so
    // locking the state alone does not prove that the dispatcher exists.
    EventDispatcher* owner = nullptr;
    // Starts at 1 because id 0 marks a handle that holds no listener.
    quint64 nextId = 1;
    QHash<QString, std::vector<std::shared_ptr<ListenerEntry>>> listeners;

    void remove(const QString& type, quint64 id) {
        auto it = listeners.find(type);
        if (it == listeners.end())
            return;
        auto& list = it.value();
        for (auto e = list.begin(); e != list.end(); ++e) {
            if ((*e)->id == id) {
                (*e)->removed = true;
                list.erase(e);
                break;
            }
        }
        // hasEventListener only tests for the key, so an empty list must not stay behind.
        if (list.empty())
            listeners.erase(it);
    }
};

} // namespace detail

ListenerHandle::ListenerHandle(std::weak_ptr<detail::DispatcherState> state, QString type, quint64 id)
    : m_state(std::move(state)), m_type(std::move(type)), m_id(id) {}

ListenerHandle::ListenerHandle(ListenerHandle&& other) noexcept
    : m_state(std::move(other.m_state)), m_type(std::move(other.m_type)), m_id(other.m_id) {
    // With id 0 the moved-from handle's destructor leaves the listener registered.
    other.m_id = 0;
}

ListenerHandle& ListenerHandle::operator=(ListenerHandle&& other) noexcept {
    if (this != &other) {
        // The listener held so far is unregistered before its id is overwritten.
        remove();
        m_state = std::move(other.m_state);
        m_type = std::move(other.m_type);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

ListenerHandle::~ListenerHandle() { remove(); }

void ListenerHandle::remove() {
    if (m_id == 0)
        return;
    if (auto state = m_state.lock())
        state->remove(m_type, m_id);
    release();
}

void ListenerHandle::release() {
    m_state.reset();
    m_id = 0;
}

bool ListenerHandle::isActive() const {
    auto state = m_state.lock();
    if (!state || m_id == 0)
        return false;
    auto it = state->listeners.constFind(m_type);
    if (it == state->listeners.cend())
        return false;
    return std::any_of(it->begin(), it->end(), [this](const auto& e) { return e->id == m_id; });
}

EventDispatcher::EventDispatcher() : m_state(std::make_shared<detail::DispatcherState>()) {
    m_state->owner = this;
}

EventDispatcher::~EventDispatcher() {
    m_state->owner = nullptr;
    for (auto& list : m_state->listeners)
        for (auto& e : list)
            e->removed = true;
}

ListenerHandle EventDispatcher::addEventListener(const QString& type, Listener listener, int priority) {
    auto entry = std::make_shared<detail::ListenerEntry>();
    entry->id = m_state->nextId++;
    entry->priority = priority;
    entry->fn = std::move(listener);
    auto& list = m_state->listeners[type];
    // After every entry of the same or a higher priority: equal priorities keep registration order.
    auto pos = std::find_if(list.begin(), list.end(),
                            [priority](const auto& e) { return e->priority < priority; });
    // With priorities 5, 0, 0 in the list, a new 3 goes in before the first 0 and a new 0 goes to
    // the end.
    list.insert(pos, entry);
    return ListenerHandle(m_state, type, entry->id);
}

bool EventDispatcher::hasEventListener(const QString& type) const {
    return m_state->listeners.contains(type);
}

int EventDispatcher::listenerCount(const QString& type) const {
    auto it = m_state->listeners.constFind(type);
    return it == m_state->listeners.cend() ? 0 : int(it->size());
}

void EventDispatcher::removeAllListeners() {
    for (auto& list : m_state->listeners)
        for (auto& e : list)
            e->removed = true;
    // nextId keeps counting, so a handle from before the clear cannot match a listener added
    // later.
    m_state->listeners.clear();
}

void EventDispatcher::setParentDispatcher(EventDispatcher* parent) {
    // parentDispatcher asks the resolver first, so a leftover one would hide the new parent.
    m_parentResolver = nullptr;
    m_parent = parent ? parent->m_state : std::weak_ptr<detail::DispatcherState>();
}

void EventDispatcher::setParentResolver(std::function<EventDispatcher*()> resolver) {
    m_parent.reset();
    m_parentResolver = std::move(resolver);
}

EventDispatcher* EventDispatcher::parentDispatcher() const {
    if (m_parentResolver)
        return m_parentResolver();
    auto parent = m_parent.lock();
    return parent ? parent->owner : nullptr;
}

void EventDispatcher::dispatchHere(Event& event) {
    auto it = m_state->listeners.constFind(event.type());
    if (it == m_state->listeners.cend())
        return;
    // A snapshot: listeners added during this dispatch wait for the next one.
    const auto snapshot = *it;
    // Keeps the state alive should a listener destroy this dispatcher.
    auto keep = m_state;
    event.m_currentTarget = this;
    for (const auto& entry : snapshot) {
        if (event.m_immediateStopped)
            break;
        if (entry->removed)
            continue;
        entry->fn(event);
        if (!keep->owner)
            break;
    }
}

bool EventDispatcher::dispatchEvent(const EventPtr& given) {
    if (!given)
        return true;
    EventPtr event = given->m_dispatched ? given->clone() : given;
    event->m_dispatched = true;
    event->m_target = this;

    std::weak_ptr<detail::DispatcherState> current = m_state;
    EventDispatcher* node = this;
    while (node) {
        // Holding the state lets owner be read after the listeners have run, even if one of them
        // destroyed node.
        auto alive = current.lock();
        node->dispatchHere(*event);
        // The owner test comes first because node must not be used once it is null.
        // stopImmediatePropagation also sets m_propagationStopped, so it ends bubbling here too.
        if (!alive->owner || !event->bubbles() || event->m_propagationStopped)
            break;
        EventDispatcher* next = node->parentDispatcher();
        if (!next)
            break;
        current = next->m_state;
        node = next;
    }
    event->m_currentTarget = nullptr;
    return !event->m_defaultPrevented;
}

} // namespace platform
