/*
 * Reads the reply map of an answer batch, keeping the entries that acknowledge answers apart from
 * the etag stored in the same map.
 */
#include "client/event/RespondToFlashcardsBatchEvent.h"

namespace client {

namespace {
const QString ETAG = QStringLiteral("etag");
}

// The keys come out sorted, not in the order the answers were sent.
QStringList RespondToFlashcardsBatchEvent::payloads() const {
    QStringList keys = responseObject().keys();
    keys.removeAll(ETAG);
    return keys;
}

QString RespondToFlashcardsBatchEvent::statusForPayload(const QString& payload) const {
    const QVariantMap reply = responseObject();
    auto it = reply.constFind(payload);
    if (it == reply.cend())
        return {};
    const QString status = it->toString();
    // A status the service sent empty is still a status.
    return status.isNull() ? QStringLiteral("") : status;
}

} // namespace client
