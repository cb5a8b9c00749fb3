#include "client/api/internal/http/HttpService.h"

#include "client/api/MiraboResponder.h"
#include "client/api/internal/http/MessageResponders.h"
#include "platform/events/UncaughtError.h"

#include <QUuid>

namespace client {

namespace {
// Runs one receiver; whatever it throws stops here and goes to the uncaught-error handler.
template <typename Fn, typename Event>
void deliverTo(const Fn& receiver, const Event& event) {
    // A default-made TransportResponder has no functions, so it is passed over.
    if (receiver)
        platform::runGuarded([&] { receiver(event); });
}
} // namespace

TransportResponder TransportResponder::of(std::shared_ptr<MiraboResponder> responder) {
    if (!responder)
        return {};
    // Both functions hold the shared pointer, so the responder lives as long as either of them or
    // a copy.
    return {[responder](RpcResultEvent event) { responder->result(std::move(event)); },
            [responder](RpcFaultEvent event) { responder->fault(std::move(event)); }, responder->bodyKind()};
}

qint64 HttpService::maxBodyBytes(BodyKind kind) {
    constexpr qint64 MiB = 1024 * 1024;
    switch (kind) {
    case BodyKind::Picture:
        return 10 * MiB;
    case BodyKind::Recording:
        return 20 * MiB;
    case BodyKind::Json:
        break;
    }
    // Unpacking takes at most 64 MiB (platform::kDefaultMaxInflatedSize).
    return 32 * MiB;
}

QString HttpService::nameOf(BodyKind kind) {
    switch (kind) {
    case BodyKind::Picture:
        return QStringLiteral("picture");
    case BodyKind::Recording:
        return QStringLiteral("recording");
    case BodyKind::Json:
        break;
    }
    return QStringLiteral("JSON reply");
}

QString HttpService::shownText(const QByteArray& body) {
    // Enough bytes for SHOWN_BODY_CHARS characters of any script, decoded whole.
    QString text = QString::fromUtf8(body.left(SHOWN_BODY_CHARS * 4));
    if (text.size() <= SHOWN_BODY_CHARS && body.size() <= SHOWN_BODY_CHARS * 4)
        return text;
    // The cut counts UTF-16 units and may fall inside a surrogate pair, whose lone first half is
    // then dropped. A body of 600 ASCII letters shows 500 of them and "… (600 bytes in all)".
    text.truncate(SHOWN_BODY_CHARS);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
    return text + QStringLiteral("… (%1 bytes in all)").arg(body.size());
}

HttpService::~HttpService() = default;

std::shared_ptr<AsyncToken> HttpService::send() {
    if (m_sent)
        throw std::logic_error("an HTTP service is sent once");
    m_sent = true;
    auto token = std::make_shared<AsyncToken>(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The handler keeps this service alive until the request has ended, and deletes itself then;
    // the network manager deletes one still pending when it goes.
    HttpMessageResponder* handler = makeMessageResponder();
    // shared_from_this needs a service owned by a shared_ptr, as create makes it. The caller can
    // still add responders to the returned token, since the outcome comes later from the event
    // loop.
    handler->start(shared_from_this(), token);
    return token;
}

// The entry is a pointer to the member to call, result or fault, so one loop serves both.
template <typename Event>
void HttpService::deliver(const AsyncToken& token, const Event& event,
                          std::function<void(Event)> TransportResponder::*entry) {
    // Copies: a receiver may add responders or drop its own. The call token's come first.
    const QList<TransportResponder> first = token.responders();
    for (const TransportResponder& responder : first)
        deliverTo(responder.*entry, event);
    // Copied after the token's responders have run, so a listener that one of them adds to the
    // service is still told, while a responder added to the token during its own loop is not.
    const QList<TransportResponder> listeners = m_listeners;
    for (const TransportResponder& responder : listeners)
        deliverTo(responder.*entry, event);
}

void HttpService::deliverResult(const AsyncToken& token, const RpcResultEvent& event) {
    deliver(token, event, &TransportResponder::result);
}

void HttpService::deliverFault(const AsyncToken& token, const RpcFaultEvent& event) {
    deliver(token, event, &TransportResponder::fault);
}

HttpMessageResponder* GzipHttpService::makeMessageResponder() { return new GzipMessageResponder; }

HttpMessageResponder* BinaryHttpService::makeMessageResponder() { return new DirectHTTPBinaryMessageResponder; }

} // namespace client
