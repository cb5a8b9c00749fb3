#pragma once

#include <QString>

class QNetworkAccessManager;

namespace client {

// The one QNetworkAccessManager of the API client's requests, made on first use. The shell can
// hand it to its own requests too (app::setSharedNetworkAccessManager).
QNetworkAccessManager* apiNetworkAccessManager();

// Adds the certificates of a PEM (or DER) file to the CAs that every TLS connection trusts, beside
// the system's. Verification stays on. Call it before the first request: connections already
// open keep the settings they were made with, so they are dropped. Returns the number of
// certificates added; 0 with `error` filled when the file holds none or cannot be read.
int addCaCertificatesFromFile(const QString& path, QString* error = nullptr);

} // namespace client
