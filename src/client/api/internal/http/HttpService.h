#pragma once

#include "client/api/RpcMessages.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace client {

class MiraboResponder;

// Who receives the outcome of one request: a result or a transport fault, exactly one of them.
struct TransportResponder {
    TransportResponder() = default;
    TransportResponder(std::function<void(RpcResultEvent)> onResult, std::function<void(RpcFaultEvent)> onFault,
                       std::optional<BodyKind> kind = {})
        : result(std::move(onResult)), fault(std::move(onFault)), bodyKind(kind) {}

    std::function<void(RpcResultEvent)> result;
    std::function<void(RpcFaultEvent)> fault;
    // What the body holds; without it the service's kind decides (JSON, or a recording).
    std::optional<BodyKind> bodyKind;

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

    // The largest body taken of each kind, as it comes over the wire (a JSON body still packed).
    // A reply that announces more, or brings more, ends in a FAULT_TOO_LARGE fault.
    static qint64 maxBodyBytes(BodyKind kind);
    // "JSON reply", "picture", "recording": for the fault's text.
    static QString nameOf(BodyKind kind);

    // What a log line or a message shows of a body from the service: its start, and how long the
    // whole was when it is longer.
    static constexpr qsizetype SHOWN_BODY_CHARS = 500;
    static QString shownText(const QByteArray& body);

    virtual ~HttpService();

    QString method = QStringLiteral("GET");
    QString url;
    RequestParameters request;
    HeaderList headers;
    int requestTimeoutMs = DEFAULT_REQUEST_TIMEOUT_MS;
    BodyKind bodyKind = BodyKind::Json;
    qint64 bodyLimit = maxBodyBytes(BodyKind::Json);

    // The service's listeners, told after the call token's responders. What a receiver throws goes
    // to platform::reportUncaughtError; the others are told all the same.
    void addResponder(TransportResponder responder) { m_listeners.append(std::move(responder)); }

    // Starts the request. The outcome always arrives later, from the event loop, also when the
    // request cannot be built (then nothing is sent).
    std::shared_ptr<AsyncToken> send();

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
