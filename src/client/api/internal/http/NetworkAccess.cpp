#include "client/api/NetworkAccess.h"

#include "platform/net/BoundedNetworkAccessManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace client {

namespace {
QPointer<QNetworkAccessManager>& manager() {
    // A QPointer turns null when the manager is destroyed, so a later test or delete never meets a
    // dangling pointer.
    static QPointer<QNetworkAccessManager> instance;
    return instance;
}
} // namespace

QNetworkAccessManager* apiNetworkAccessManager() {
    if (!manager()) {
        // Its http and https replies bound the reply's head (Qt's own client does not).
        manager() = new platform::net::BoundedNetworkAccessManager(QCoreApplication::instance());
        // Gone before the application object itself: the manager's connection thread still
        // needs it while it closes its TLS sockets.
        qAddPostRoutine([] { delete manager().data(); });
    }
    return manager();
}

int addCaCertificatesFromFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return 0;
    }
    const QByteArray data = file.readAll();
    QList<QSslCertificate> certificates = QSslCertificate::fromData(data, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(data, QSsl::Der);
    certificates.removeIf([](const QSslCertificate& c) { return c.isNull(); });
    if (certificates.isEmpty()) {
        if (error)
            *error = QStringLiteral("no certificate in %1").arg(path);
        return 0;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(configuration);
    // Every manager's, also the shell's own.
    platform::net::BoundedNetworkAccessManager::dropAllConnections();
    if (manager())
        manager()->clearConnectionCache();
    return int(certificates.size());
}

} // namespace client
