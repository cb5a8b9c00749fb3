#pragma once

#include "client/api/RpcMessages.h"
#include "client/event/ResultEvent.h"
#include "client/model/Fault.h"

#include <memory>

namespace client {

// Base of every fault event: what fault callbacks receive and what tells a fault from a result.
class QuarnFaultEvent : public platform::Event {
protected:
    QuarnFaultEvent(QString type, bool bubbles, bool cancelable)
        : Event(std::move(type), bubbles, cancelable) {}
};

// An error body of the service.
class JsonFaultEvent : public QuarnFaultEvent {
public:
    static inline const QString JSON_FAULT = QStringLiteral("biz.ombrel.jsonFault");

    explicit JsonFaultEvent(Fault fault, bool bubbles = false, bool cancelable = false)
        : JsonFaultEvent(std::make_shared<const Fault>(std::move(fault)), bubbles, cancelable) {}

    const Fault& fault() const { return *m_fault; }

    platform::EventPtr clone() const override { return std::make_shared<JsonFaultEvent>(*this); }

protected:
    JsonFaultEvent(std::shared_ptr<const Fault> fault, bool bubbles, bool cancelable)
        : QuarnFaultEvent(JSON_FAULT, bubbles, cancelable), m_fault(std::move(fault)) {}

    std::shared_ptr<const Fault> m_fault; // shared by copies
};

// An error body whose error is "validation_error"; fault() and validationFault() are one record.
class ValidationFaultEvent final : public JsonFaultEvent {
public:
    explicit ValidationFaultEvent(ValidationFault fault, bool bubbles = false, bool cancelable = false)
        : JsonFaultEvent(std::make_shared<const ValidationFault>(std::move(fault)), bubbles, cancelable) {}

    const ValidationFault& validationFault() const { return static_cast<const ValidationFault&>(*m_fault); }

    platform::EventPtr clone() const override { return std::make_shared<ValidationFaultEvent>(*this); }
};

// A transport failure, an error reply that is no JSON, or a byte reply with an error status.
class GenericFaultEvent final : public QuarnFaultEvent {
public:
    static inline const QString GENERIC_FAULT = QStringLiteral("biz.ombrel.genericFault");

    explicit GenericFaultEvent(RpcFault fault, qint32 statusCode = -1, bool bubbles = true,
                               bool cancelable = true)
        : QuarnFaultEvent(GENERIC_FAULT, bubbles, cancelable), m_fault(std::move(fault)),
          m_statusCode(statusCode) {}

    const RpcFault& fault() const { return m_fault; }
    // -1 when no status is known.
    qint32 statusCode() const { return m_statusCode; }

    platform::EventPtr clone() const override { return std::make_shared<GenericFaultEvent>(*this); }

private:
    RpcFault m_fault;
    qint32 m_statusCode;
};

} // namespace client
