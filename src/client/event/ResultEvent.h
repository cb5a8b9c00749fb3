#pragma once

#include "platform/events/Event.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace client {

// A result event that carries the data the reply was decoded into, held as the responder made it
// (a record, a list, a parsed object, or nothing). Subclasses read it through typed getters.
class PayloadEvent : public platform::Event {
public:
    PayloadEvent(QVariant data, QString type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), m_data(std::move(data)) {}

    const QVariant& data() const { return m_data; }

protected:
    void setData(QVariant data) { m_data = std::move(data); }

private:
    QVariant m_data;
};

// Gives an event class the clone() of its own class, so a copy keeps class, payload and flags.
template <typename Derived, typename Base>
class Cloning : public Base {
public:
    using Base::Base;
    platform::EventPtr clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

// A result event class as a value: what a command names as the class of its result event. name
// (the qualified class name) is part of a command's cache identity; create makes an event from
// the decoded data, with the given type when the class takes one and the text is not empty.
struct ResultEventClass {
    using Factory = platform::EventPtr (*)(const QVariant& data, const QString& type, bool bubbles);
    QString name;
    Factory create = nullptr;
};

namespace detail {

QString qualifiedClassName(const std::type_info& type);

// Event classes come in three constructor forms: (data, type, bubbles) for classes whose type is
// given by the creator, (data, bubbles) for a fixed type, (bubbles) for results without payload.
template <typename E>
platform::EventPtr makeResultEvent(const QVariant& data, const QString& type, bool bubbles) {
    if constexpr (std::is_constructible_v<E, QVariant, QString, bool>)
        return std::make_shared<E>(data, type, bubbles);
    else if constexpr (std::is_constructible_v<E, QVariant, bool>)
        return std::make_shared<E>(data, bubbles);
    else
        return std::make_shared<E>(bubbles);
}

} // namespace detail

template <typename E>
const ResultEventClass& resultEventClass() {
    static_assert(std::is_base_of_v<platform::Event, E>);
    static const ResultEventClass cls{detail::qualifiedClassName(typeid(E)), &detail::makeResultEvent<E>};
    return cls;
}

} // namespace client
