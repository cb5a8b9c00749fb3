#pragma once

#include "client/api/RpcMessages.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace client {

class MiraboResponder;

// Who receives the outcome of one request: a result or a transport fault, exactly one of them.
struct TransportResponder {
    std::function<void(RpcResultEvent)> result;
    std::function<void(RpcFaultEvent)> fault;

    // The command's responder; it is kept alive until the request is answered.
    static TransportResponder of(std::shared_ptr<MiraboResponder> responder);
};

// Request parameters by name, in the order in which they were built. An empty list is no
// parameters at all.
using RequestParameters = QList<QPair<QString, QString>>;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The call token of one send: the bookkeeping of the sender, told before the service's own
// listeners.
class AsyncToken {
public:
    explicit AsyncToken(QString messageId) : m_messageId(std::move(messageId)) {}
    const QString& messageId() const { return m_messageId; }
    void addResponder(TransportResponder responder) { m_responders.append(std::move(responder)); }
    const QList<TransportResponder>& responders() const { return m_responders; }

private:
    QString m_messageId;
    QList<TransportResponder> m_responders;
};

class HttpMessageResponder;

// One HTTP request of the API client: method, URL, parameters and headers set by ServiceUtil,
// sent once over the process's one network manager. The body comes back as raw bytes, with the
// status and the reply headers read as soon as they arrive. A service is never reused.
class HttpService : public std::enable_shared_from_this<HttpService> {
public:
    static constexpr int DEFAULT_REQUEST_TIMEOUT_MS = 20000;

    virtual ~HttpService();

    QString method = QStringLiteral("GET");
    QString url;
    RequestParameters request;
    HeaderList headers;
    int requestTimeoutMs = DEFAULT_REQUEST_TIMEOUT_MS;

    // The service's listeners, told after the call token's responders.
    void addResponder(TransportResponder responder) { m_listeners.append(std::move(responder)); }

    // Starts the request. The outcome always arrives later, from the event loop, also when the
    // request cannot be built (then nothing is sent).
    std::shared_ptr<AsyncToken> send();

    // What happens to an exception that a receiver lets out of a reply's delivery: it must not
    // unwind through the network stack. By default it is logged at error level.
    using ErrorHandler = std::function<void(std::exception_ptr)>;
    static void setUncaughtErrorHandler(ErrorHandler handler);

protected:
    HttpService() = default;
    virtual HttpMessageResponder* makeMessageResponder() = 0;

private:
    friend class HttpMessageResponder;
    void deliverResult(const AsyncToken& token, const RpcResultEvent& event);
    void deliverFault(const AsyncToken& token, const RpcFaultEvent& event);
    template <typename Event>
    void deliver(const AsyncToken& token, const Event& event, std::function<void(Event)> TransportResponder::*entry);

    QList<TransportResponder> m_listeners;
    bool m_sent = false;
};

// Every JSON operation, the session-token request included. Hands on "ETag" when the reply has one.
class GzipHttpService final : public HttpService {
public:
    static inline const QString CHANNEL_ID = QStringLiteral("gzip_channel");
    static std::shared_ptr<GzipHttpService> create() { return std::shared_ptr<GzipHttpService>(new GzipHttpService); }

protected:
    HttpMessageResponder* makeMessageResponder() override;

private:
    GzipHttpService() = default;
};

// Downloads by absolute link. Hands on "Warning": whether the reply said "limit".
class BinaryHttpService final : public HttpService {
public:
    static inline const QString CHANNEL_ID = QStringLiteral("direct_http_binary_channel");
    static std::shared_ptr<BinaryHttpService> create() {
        return std::shared_ptr<BinaryHttpService>(new BinaryHttpService);
    }

protected:
    HttpMessageResponder* makeMessageResponder() override;

private:
    BinaryHttpService() = default;
};

} // namespace client
