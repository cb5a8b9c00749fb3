#include "platform/net/HttpConnectionPool.h"

#include "platform/net/BoundedHttpReply.h"

#include <QNetworkProxy>
#include <QSslSocket>

namespace platform::net {

namespace {
const char* const kGeneration = "poolGeneration";

void closeSocket(QSslSocket* socket) {
    socket->abort();
    socket->deleteLater();
}
} // namespace

HttpConnectionPool::HttpConnectionPool(int limit, QObject* parent) : QObject(parent), m_limit(limit) {}

HttpConnectionPool::~HttpConnectionPool() {
    for (Host& host : m_hosts)
        for (QSslSocket* socket : host.idle) {
            socket->disconnect(this);
            socket->abort();
        }
}

QString HttpConnectionPool::keyOf(const QString& scheme, const QString& host, int port) {
    return scheme.toLower() + QStringLiteral("://") + host.toLower() + QLatin1Char(':') + QString::number(port);
}

void HttpConnectionPool::request(const QString& key, BoundedHttpReply* reply) {
    m_hosts[key].waiting.emplace_back(reply);
    pump(key);
}

void HttpConnectionPool::cancel(const QString& key, BoundedHttpReply* reply) {
    auto it = m_hosts.find(key);
    if (it == m_hosts.end())
        return;
    std::erase_if(it->waiting, [reply](const QPointer<BoundedHttpReply>& r) { return !r || r == reply; });
}

void HttpConnectionPool::pump(const QString& key) {
    auto it = m_hosts.find(key);
    if (it == m_hosts.end())
        return;
    Host& host = *it;
    while (!host.waiting.empty()) {
        if (!host.waiting.front()) {
            host.waiting.pop_front();
            continue;
        }
        QSslSocket* socket = nullptr;
        bool reused = false;
        while (!host.idle.isEmpty() && !socket) {
            QSslSocket* candidate = host.idle.takeLast();
            candidate->disconnect(this);
            // Anything the server sent while idle (or its close) makes the connection unusable.
            if (candidate->state() == QAbstractSocket::ConnectedState && candidate->bytesAvailable() == 0) {
                socket = candidate;
                reused = true;
            } else {
                --host.open;
                closeSocket(candidate);
            }
        }
        if (!socket) {
            if (host.open >= m_limit)
                return;
            ++host.open;
            socket = new QSslSocket(this);
            socket->setProxy(QNetworkProxy::NoProxy);
            socket->setProperty(kGeneration, m_generation);
        }
        BoundedHttpReply* reply = host.waiting.front();
        host.waiting.pop_front();
        reply->takeConnection(socket, reused);
    }
}

void HttpConnectionPool::pumpLater(const QString& key) {
    QMetaObject::invokeMethod(this, [this, key] { pump(key); }, Qt::QueuedConnection);
}

void HttpConnectionPool::release(const QString& key, QSslSocket* socket, bool reusable) {
    Host& host = m_hosts[key];
    socket->setParent(this);
    const bool current = socket->property(kGeneration).toULongLong() == m_generation;
    if (reusable && current && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0) {
        host.idle.append(socket);
        auto drop = [this, key, socket] { dropIdle(key, socket); };
        connect(socket, &QAbstractSocket::readyRead, this, drop);
        connect(socket, &QAbstractSocket::disconnected, this, drop);
        connect(socket, &QAbstractSocket::errorOccurred, this, drop);
    } else {
        --host.open;
        closeSocket(socket);
    }
    pumpLater(key);
}

void HttpConnectionPool::dropIdle(const QString& key, QSslSocket* socket) {
    auto it = m_hosts.find(key);
    if (it == m_hosts.end() || !it->idle.removeOne(socket))
        return;
    socket->disconnect(this);
    --it->open;
    closeSocket(socket);
    pumpLater(key);
}

void HttpConnectionPool::clear() {
    ++m_generation;
    for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it) {
        for (QSslSocket* socket : it->idle) {
            socket->disconnect(this);
            closeSocket(socket);
        }
        it->open -= int(it->idle.size());
        it->idle.clear();
    }
}

int HttpConnectionPool::openConnections() const {
    int n = 0;
    for (const Host& host : m_hosts)
        n += host.open;
    return n;
}

} // namespace platform::net
