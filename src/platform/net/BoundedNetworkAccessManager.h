#pragma once

#include <QNetworkAccessManager>
#include <QPointer>

namespace platform::net {

class HttpConnectionPool;

// The network access manager of every request of the application. Its http and https replies
// (GET, POST, HEAD) are our own HTTP/1.1 client, so that a reply's head is bounded: Qt's own
// client reads a status line and headers of any size before anyone sees them. Everything else
// goes to Qt's own handling.
class BoundedNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    // The status line and header lines of one reply together; past it the reply fails with
    // QNetworkReply::ProtocolFailure. The same bound holds for a chunk-size line and the trailers.
    static constexpr qint64 MAX_HEAD_BYTES = 64 * 1024;
    static constexpr int MAX_HEAD_FIELDS = 256;
    // Connections open at once to one scheme, host and port; further requests wait for one.
    static constexpr int MAX_CONNECTIONS_PER_HOST = 6;

    explicit BoundedNetworkAccessManager(QObject* parent = nullptr);
    ~BoundedNetworkAccessManager() override;

    // Closes the kept-alive connections and keeps none of those under way (clearConnectionCache()
    // is not virtual and does not reach ours): call it when the TLS settings change.
    void dropConnections();
    // The same for every manager of this kind (the TLS settings are the process's).
    static void dropAllConnections();

    // Connections open now (idle and busy), for tests.
    int openConnections() const;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    QPointer<HttpConnectionPool> m_pool;
};

} // namespace platform::net
