#include "platform/services/ServiceOwner.h"

namespace platform {

namespace {

ServiceOwner* g_current = nullptr;

} // namespace

ServiceOwner::ServiceOwner() : m_previous(g_current) { g_current = this; }

ServiceOwner::~ServiceOwner() {
    // Newest first: a slot's destructor may still use an older one (the context saves its queues
    // into the storage folder), but never a newer one.
    while (!m_slots.empty()) {
        auto slot = std::move(m_slots.back().second);
        m_slots.pop_back();
        slot.reset();
    }
    if (g_current == this)
        g_current = m_previous;
}

ServiceOwner& ServiceOwner::current() {
    if (g_current)
        return *g_current;
    // Nobody made an owner: one for the rest of the process.
    static ServiceOwner* fallback = new ServiceOwner();
    return *fallback;
}

void* ServiceOwner::find(const void* key) const {
    for (const auto& [k, slot] : m_slots)
        if (k == key)
            return slot->get();
    return nullptr;
}

void ServiceOwner::add(const void* key, std::unique_ptr<Slot> slot) { m_slots.emplace_back(key, std::move(slot)); }

} // namespace platform
