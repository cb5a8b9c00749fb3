#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

class QSslSocket;

namespace platform::net {

class HttpConnectionPool;

// One HTTP/1.1 exchange (with the redirects it follows) over a pooled connection, with the
// QNetworkReply behaviour the callers rely on, and a bounded head: status line and headers at
// most BoundedNetworkAccessManager::MAX_HEAD_BYTES, else ProtocolFailure. The body is taken as it
// comes and held only up to readBufferSize() when one is set.
class BoundedHttpReply final : public QNetworkReply {
    Q_OBJECT
public:
    struct Settings {
        QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation;
        QByteArray body;
        int transferTimeoutMs = 0; // idle time without a byte either way; 0: none
        QNetworkRequest::RedirectPolicy redirectPolicy = QNetworkRequest::NoLessSafeRedirectPolicy;
    };
    BoundedHttpReply(HttpConnectionPool* pool, const QNetworkRequest& request, Settings settings, QObject* parent);
    ~BoundedHttpReply() override;

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;
    void ignoreSslErrors() override;

    // From the pool: the connection for the request (a kept-alive one when reused).
    void takeConnection(QSslSocket* socket, bool reused);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    void ignoreSslErrorsImplementation(const QList<QSslError>& errors) override;
    void sslConfigurationImplementation(QSslConfiguration& configuration) const override;
    void setSslConfigurationImplementation(const QSslConfiguration& configuration) override;

private:
    enum class Phase { Waiting, Head, Body, Done };
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class Chunk { Size, Data, DataEnd, Trailers };
    enum class Step { Progress, NeedMore, Stop };

    void start();
    void writeRequest();
    void process();
    Step parse();
    Step parseHeadLine();
    Step headComplete();
    Step parseBody();
    Step takeBody(qint64 limit);
    // A line of m_in, bounded by what `used` may still grow to; Stop after a fault.
    Step nextLine(QByteArray& line, qint64& used, const char* what);
    void endOfStream();
    void complete();
    void startRedirect();
    void followRedirect(const QUrl& target);
    void onRedirectAllowed();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSslErrors(const QList<QSslError>& errors);
    void onBytesWritten(qint64 bytes);
    void onTimeout();
    void finishWithStatus();
    void fail(NetworkError code, const QString& text);
    void finish();
    void releaseConnection(bool reusable, bool dying = false);
    void resetResponse();
    void processLater();
    bool bufferFull() const;
    qint64 buffered() const { return m_buffer.size() - m_readAt; }

    QPointer<HttpConnectionPool> m_pool;
    QString m_key;
    QByteArray m_method;
    QNetworkRequest m_current;
    Settings m_settings;
    QSslConfiguration m_sslConfiguration;
    size_t m_trustTag = 0;
    QSslSocket* m_socket = nullptr;
    bool m_reused = false;
    bool m_retried = false;
    bool m_peerClosed = false;
    bool m_sslIgnored = false;
    bool m_ignoreAllSsl = false;
    QList<QSslError> m_ignoredSsl;
    QTimer m_idle;

    Phase m_phase = Phase::Waiting;
    QByteArray m_in; // bytes read from the connection and not parsed yet, at most kInputChunk
    bool m_sawBytes = false;
    qint64 m_headBytes = 0;
    int m_fields = 0;
    bool m_statusSeen = false;
    int m_status = 0;
    QByteArray m_reason;
    bool m_http11 = true;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<QByteArray> m_published; // the names of the header fields the caller sees
    Framing m_framing = Framing::None;
    Chunk m_chunk = Chunk::Size;
    qint64 m_remaining = 0;
    qint64 m_lineBytes = 0;
    bool m_keepAlive = false;
    bool m_discardBody = false;
    QUrl m_redirectTarget;
    bool m_awaitingVerdict = false;
    int m_redirectsLeft = 50;

    qint64 m_requestHeadBytes = 0;
    qint64 m_written = 0;
    QByteArray m_buffer; // the body not read by the caller yet, from m_readAt on
    qint64 m_readAt = 0;
    qint64 m_readBufferSize = 0;
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_processQueued = false;
    bool m_done = false;
};

} // namespace platform::net
