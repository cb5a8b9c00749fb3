#pragma once
#include <string>

namespace service {

struct CertificateFiles {
  std::string certificate; // also the CA file the client is given
  std::string privateKey;  // owner-only
};

// Makes a self-signed certificate for 127.0.0.1 and localhost in `dir` unless a usable one
// is there already (not expiring within a day).
CertificateFiles ensureCertificate(const std::string &dir);

} // namespace service
