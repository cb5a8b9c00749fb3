#pragma once

#include "client/event/ResultEvent.h"

#include <QStringList>
#include <QVariantMap>

namespace client {

// The service's reply to an answer batch: one key per acknowledged answer, named by its payload,
// with the service's status text; plus "etag", which the responder adds to every parsed reply.
class RespondToFlashcardsBatchEvent : public Cloning<RespondToFlashcardsBatchEvent, PayloadEvent> {
public:
    static inline const QString RESPOND_BATCH = QStringLiteral("respondToFlashcardsBatch");

    explicit RespondToFlashcardsBatchEvent(QVariant responseObject = {}, bool bubbles = false,
                                           bool cancelable = false)
        : Cloning(std::move(responseObject), RESPOND_BATCH, bubbles, cancelable) {}

    QVariantMap responseObject() const { return data().toMap(); }
    // The acknowledged payloads, "etag" left out.
    QStringList payloads() const;
    // The status for a payload; a null text when the reply does not name it.
    QString statusForPayload(const QString& payload) const;
};

} // namespace client
