#include "app/utils/NetworkAccess.h"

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
        own() = new QNetworkAccessManager(QCoreApplication::instance());
        // Gone before the application object itself: the manager's connection thread still
        // needs it while it closes its TLS sockets.
        qAddPostRoutine([] { delete own().data(); });
    }
    return own();
}

void setSharedNetworkAccessManager(QNetworkAccessManager* manager) { replacement() = manager; }

} // namespace app
