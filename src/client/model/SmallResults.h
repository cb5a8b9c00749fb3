#pragma once

#include <QMetaType>

namespace client {

// The id of an object that a creating operation made.
struct Id {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
public:
    Id() = default;
    explicit Id(quint32 id) : id(id) {}
    quint32 id = 0;
    bool operator==(const Id&) const = default;
};

struct Count {
    Q_GADGET
    Q_PROPERTY(quint32 count MEMBER count)
public:
    Count() = default;
    explicit Count(quint32 count) : count(count) {}
    quint32 count = 0;
    bool operator==(const Count&) const = default;
};

// The result of an operation that succeeded and returned no content. Having no fields, every
// value equals INSTANCE, the one that the responders hand out.
struct EmptyObject {
    Q_GADGET
public:
    static const EmptyObject INSTANCE;
    bool operator==(const EmptyObject&) const = default;
};

inline const EmptyObject EmptyObject::INSTANCE{};

} // namespace client
