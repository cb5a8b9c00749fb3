#include "app/utils/NetworkAccess.h"

#include "platform/net/BoundedNetworkAccessManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace app {

namespace {
QPointer<QNetworkAccessManager>& own() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}
QPointer<QNetworkAccessManager>& replacement() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}
} // namespace

QNetworkAccessManager* sharedNetworkAccessManager() {
    if (replacement())
        return replacement();
    if (!own()) {
        // Its http and https replies bound the reply's head (Qt's own client does not).
        own() = new platform::net::BoundedNetworkAccessManager(QCoreApplication::instance());
        // Gone before the application object itself: the manager's connection thread still
        // needs it while it closes its TLS sockets.
        qAddPostRoutine([] { delete own().data(); });
    }
    return own();
}

void setSharedNetworkAccessManager(QNetworkAccessManager* manager) { replacement() = manager; }

} // namespace app
