#include "platform/net/BoundedNetworkAccessManager.h"

#include "platform/net/BoundedHttpReply.h"
#include "platform/net/HttpConnectionPool.h"

#include <QList>

namespace platform::net {

namespace {
// Every manager of this kind; all live on the application's thread.
QList<BoundedNetworkAccessManager*>& managers() {
    static QList<BoundedNetworkAccessManager*> all;
    return all;
}
} // namespace

BoundedNetworkAccessManager::BoundedNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent), m_pool(new HttpConnectionPool(MAX_CONNECTIONS_PER_HOST, this)) {
    managers().append(this);
}

BoundedNetworkAccessManager::~BoundedNetworkAccessManager() {
    managers().removeOne(this);
    // The replies (children made after the pool) find it gone and close their own connections.
    delete m_pool.data();
}

void BoundedNetworkAccessManager::dropConnections() {
    if (m_pool)
        m_pool->clear();
    clearConnectionCache();
}

void BoundedNetworkAccessManager::dropAllConnections() {
    for (BoundedNetworkAccessManager* manager : managers())
        manager->dropConnections();
}

int BoundedNetworkAccessManager::openConnections() const { return m_pool ? m_pool->openConnections() : 0; }

QNetworkReply* BoundedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                          QIODevice* outgoingData) {
    const QString scheme = request.url().scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!web || !m_pool || (op != GetOperation && op != PostOperation && op != HeadOperation))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    BoundedHttpReply::Settings settings;
    settings.operation = op;
    if (outgoingData && outgoingData->isOpen())
        settings.body = outgoingData->readAll();
    settings.transferTimeoutMs = request.transferTimeout() > 0 ? request.transferTimeout() : transferTimeout();
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    settings.redirectPolicy = policy.isValid() ? QNetworkRequest::RedirectPolicy(policy.toInt()) : redirectPolicy();
    return new BoundedHttpReply(m_pool, request, std::move(settings), this);
}

} // namespace platform::net
