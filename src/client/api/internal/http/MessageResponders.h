#pragma once

#include "client/api/RpcMessages.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace client {

class AsyncToken;
class HttpService;

// The reply handler of one request, never reused: it builds and starts the request, captures
// the status and the reply headers when they arrive, and ends in exactly one result or fault.
class HttpMessageResponder : public QObject {
    Q_OBJECT
public:
    static inline const QString FAULT_REQUEST = QStringLiteral("Server.Error.Request");
    static inline const QString FAULT_SECURITY = QStringLiteral("Channel.Security.Error");
    static inline const QString FAULT_TIMEOUT = QStringLiteral("Client.Error.RequestTimeout");
    static inline const QString FAULT_MESSAGE = QStringLiteral("Client.Error.MessageSend");
    // The body is larger than its kind takes (HttpService::maxBodyBytes); nothing of it is handed on.
    static inline const QString FAULT_TOO_LARGE = QStringLiteral("Client.Error.ReplyTooLarge");
    // At most this many redirects are followed; a reply that still redirects then is a fault.
    static constexpr int MAX_REDIRECTS = 10;

    // The names of the TLS checks that failed, e.g. "unknown issuer", "name mismatch", "expired".
    static QString describeTlsErrors(const QList<QSslError>& errors);

    ~HttpMessageResponder() override;

    void start(std::shared_ptr<HttpService> service, std::shared_ptr<AsyncToken> token);

    // 0 until the reply's status arrives.
    qint32 lastStatus() const { return m_status; }

protected:
    HttpMessageResponder() = default;

    // The status line and headers arrived (again, after a redirect).
    virtual void statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) = 0;
    virtual QVariantMap resultHeaders() const = 0;
    virtual QVariantMap faultHeaders() const { return {}; }
    virtual QString securityFaultCode() const = 0;

private:
    void onMetaDataChanged();
    void onFinished();
    void onTimeout();
    void onRedirected(const QUrl& target);
    void onReadyRead();
    void onSslErrors(const QList<QSslError>& errors);
    // Refuses a body larger than the service takes; true when it did.
    bool refuseOversizedBody(qint64 size, bool announced);
    // The rest of the body, bounded like all of it.
    bool drainBody();
    void completeWith(const QByteArray& body);
    void failWith(const QString& code, const QString& text, const QString& detail, const QString& cause,
                  const QByteArray& body);
    void release();

    std::shared_ptr<HttpService> m_service;
    std::shared_ptr<AsyncToken> m_token;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QString m_url;
    QUrl m_currentUrl;
    qint32 m_status = 0;
    bool m_done = false;
    QString m_redirectRefused; // the target of a redirect that was not followed
    QByteArray m_body;         // read as it arrives, so that its size is known before it is whole
    QList<QSslError> m_sslErrors;
    int m_redirects = 0;
};

class GzipMessageResponder final : public HttpMessageResponder {
    Q_OBJECT
public:
    GzipMessageResponder() = default;
    // A null text while the reply named no "ETag".
    const QString& etag() const { return m_etag; }

protected:
    void statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) override;
    QVariantMap resultHeaders() const override;
    QString securityFaultCode() const override { return FAULT_SECURITY; }

private:
    QString m_etag;
};

class DirectHTTPBinaryMessageResponder final : public HttpMessageResponder {
    Q_OBJECT
public:
    DirectHTTPBinaryMessageResponder() = default;
    bool warning() const { return m_warning; }

protected:
    void statusReceived(const QList<QNetworkReply::RawHeaderPair>& headers) override;
    QVariantMap resultHeaders() const override;
    QVariantMap faultHeaders() const override { return resultHeaders(); }
    QString securityFaultCode() const override { return FAULT_REQUEST; }

private:
    bool m_warning = false;
};

} // namespace client
