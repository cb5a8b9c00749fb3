#include "client/api/internal/http/HttpService.h"

#include "client/api/MiraboResponder.h"
#include "client/api/internal/http/MessageResponders.h"
#include "platform/logging/Log.h"

#include <QUuid>

namespace client {

namespace {
HttpService::ErrorHandler& errorHandler() {
    static HttpService::ErrorHandler handler;
    return handler;
}

// Runs one receiver; whatever it throws stops here and goes to the error handler.
template <typename Fn, typename Event>
void deliverTo(const Fn& receiver, const Event& event) {
    if (!receiver)
        return;
    try {
        receiver(event);
    } catch (...) {
        if (errorHandler()) {
            errorHandler()(std::current_exception());
            return;
        }
        static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.internal.http"));
        try {
            throw;
        } catch (const std::exception& e) {
            log->error("Uncaught error while handling a reply: {0}", QString::fromUtf8(e.what()));
        } catch (...) {
            log->error("Uncaught error while handling a reply");
        }
    }
}
} // namespace

TransportResponder TransportResponder::of(std::shared_ptr<MiraboResponder> responder) {
    if (!responder)
        return {};
    return {[responder](RpcResultEvent event) { responder->result(std::move(event)); },
            [responder](RpcFaultEvent event) { responder->fault(std::move(event)); }};
}

HttpService::~HttpService() = default;

void HttpService::setUncaughtErrorHandler(ErrorHandler handler) { errorHandler() = std::move(handler); }

std::shared_ptr<AsyncToken> HttpService::send() {
    if (m_sent)
        throw std::logic_error("an HTTP service is sent once");
    m_sent = true;
    auto token = std::make_shared<AsyncToken>(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The handler keeps this service alive until the request has ended, and deletes itself then.
    HttpMessageResponder* handler = makeMessageResponder();
    handler->start(shared_from_this(), token);
    return token;
}

template <typename Event>
void HttpService::deliver(const AsyncToken& token, const Event& event,
                          std::function<void(Event)> TransportResponder::*entry) {
    // Copies: a receiver may add responders or drop its own. The call token's come first.
    const QList<TransportResponder> first = token.responders();
    for (const TransportResponder& responder : first)
        deliverTo(responder.*entry, event);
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
