#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

class QSslSocket;

namespace platform::net {

class BoundedHttpReply;

// Kept-alive connections per scheme, host and port, at most `limit` open at once per key;
// requests beyond wait in order. Everything happens on the thread of the manager.
class HttpConnectionPool final : public QObject {
public:
    HttpConnectionPool(int limit, QObject* parent);
    ~HttpConnectionPool() override;

    static QString keyOf(const QString& scheme, const QString& host, int port);

    // Hands the reply a connection (BoundedHttpReply::takeConnection) now or once one is free.
    void request(const QString& key, BoundedHttpReply* reply);
    void cancel(const QString& key, BoundedHttpReply* reply);
    // The reply is done with the connection: kept for the next request when reusable, else closed.
    void release(const QString& key, QSslSocket* socket, bool reusable);
    // Closes the idle connections; those under way are closed when released.
    void clear();
    int openConnections() const;

private:
    struct Host {
        QList<QSslSocket*> idle;
        int open = 0;
        std::deque<QPointer<BoundedHttpReply>> waiting;
    };
    void pump(const QString& key);
    void pumpLater(const QString& key);
    void dropIdle(const QString& key, QSslSocket* socket);

    int m_limit;
    quint64 m_generation = 0;
    QHash<QString, Host> m_hosts;
};

} // namespace platform::net
