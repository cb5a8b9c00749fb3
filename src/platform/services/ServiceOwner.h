#pragma once

#include <memory>
#include <vector>

namespace platform {

// Owns the state of the process's services: the storage folder, the caches, the API facade, the
// context, the settings, the locale and the like. Each service keeps its state in a slot of the
// current owner, made on first use; the owner destroys its slots newest first, so a service made
// on top of another goes before it.
//
// The application makes one owner after QCoreApplication and lets it go before the application
// object; each test makes its own. Owners nest: the newest live one is current, and the one
// before it comes back when it goes. Code that runs with no owner at all (a tool, a benchmark)
// gets one that lives until the process ends.
class ServiceOwner {
public:
    ServiceOwner();
    ~ServiceOwner();
    ServiceOwner(const ServiceOwner&) = delete;
    ServiceOwner& operator=(const ServiceOwner&) = delete;

    static ServiceOwner& current();

    // The state of type T in the current owner, made with T's default constructor on first use.
    template <typename T>
    static T& get() {
        return current().slot<T>();
    }

    template <typename T>
    T& slot() {
        const void* key = keyOf<T>();
        if (void* found = find(key))
            return *static_cast<T*>(found);
        auto made = std::make_unique<Holder<T>>();
        T& value = made->value;
        add(key, std::move(made));
        return value;
    }

    // Slots made so far.
    std::size_t size() const { return m_slots.size(); }

private:
    struct Slot {
        virtual ~Slot() = default;
        virtual void* get() = 0;
    };
    template <typename T>
    struct Holder final : Slot {
        T value{};
        void* get() override { return &value; }
    };
    template <typename T>
    static const void* keyOf() {
        static const char key = 0;
        return &key;
    }

    void* find(const void* key) const;
    void add(const void* key, std::unique_ptr<Slot> slot);

    std::vector<std::pair<const void*, std::unique_ptr<Slot>>> m_slots;
    ServiceOwner* m_previous = nullptr;
};

} // namespace platform
