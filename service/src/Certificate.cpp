/*
 * Provides a self-signed certificate and its private key as PEM files in a directory, for TLS on
 * the local machine. ensureCertificate returns the existing pair if usable accepts it, and
 * otherwise builds a new one in memory, writes both parts to temporary files and renames them into
 * place. OpenSSL objects and files are held by small owners, so they are released when a step
 * throws.
 */
#include "Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace service {
namespace {

// The free function is a template argument, so the deleter has no state and adds nothing to the
// size of the pointer.
template <class T, void (*F)(T *)> struct Deleter {
  void operator()(T *p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

struct File {
  FILE *f;
  ~File() {
    if (f)
      std::fclose(f);
  }
};

void fail(const char *what) { throw std::runtime_error(std::string("certificate: ") + what); }

// A missing file, unreadable PEM, a key that does not belong to the certificate or an expiry
// within a day all give false, which makes ensureCertificate replace the pair.
bool usable(const std::string &certPath, const std::string &keyPath) {
  File cf{std::fopen(certPath.c_str(), "rb")};
  File kf{std::fopen(keyPath.c_str(), "rb")};
  if (!cf.f || !kf.f)
    return false;
  Cert cert(PEM_read_X509(cf.f, nullptr, nullptr, nullptr));
  PKey key(PEM_read_PrivateKey(kf.f, nullptr, nullptr, nullptr));
  if (!cert || !key || X509_check_private_key(cert.get(), key.get()) != 1)
    return false;
  // Still valid for at least a day.
  time_t tomorrow = time(nullptr) + 86400;
  // X509_cmp_time returns 0 on an error, so an unreadable date also counts as unusable.
  return X509_cmp_time(X509_get0_notAfter(cert.get()), &tomorrow) > 0;
}

void addExtension(X509 *cert, int nid, const char *value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Subject and issuer are the same certificate because it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext)
    fail("extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so this one still has to be freed.
  X509_EXTENSION_free(ext);
}

} // namespace

CertificateFiles ensureCertificate(const std::string &dir) {
  std::filesystem::create_directories(dir);
  CertificateFiles files{dir + "/ca.pem", dir + "/key.pem"};
  if (usable(files.certificate, files.privateKey))
    return files;

  PKey key(EVP_EC_gen("P-256"));
  if (!key)
    fail("key generation");
  Cert cert(X509_new());
  if (!cert)
    fail("allocation");
  // The field counts from zero: 2 means version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> bn(BN_new());
  // 127 bits fit into 16 bytes with the top bit clear, so the serial number stays positive.
  if (!bn || BN_rand(bn.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
      !BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert.get())))
    fail("serial");
  // Valid from an hour ago, so a client whose clock is slightly behind accepts it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 365L * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  // The name belongs to the certificate and is not freed here. Its entry has to be added before
  // the name is copied as the issuer.
  X509_NAME *name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char *>("learning service test CA"),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  addExtension(cert.get(), NID_ext_key_usage, "serverAuth");
  // This value is a hash of the public key, so the key must already be set.
  addExtension(cert.get(), NID_subject_key_identifier, "hash");
  // Clients that check the host name must connect to one of these two names.
  addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  // Signing comes last, as any later change to the certificate would invalidate the signature.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
    fail("signing");

  // The key is written owner-only before anything goes into it.
  std::string keyTmp = files.privateKey + ".tmp";
  // The umask only affects newly created files; a leftover temporary file would keep its old
  // permissions.
  std::remove(keyTmp.c_str());
  mode_t old = umask(077);
  {
    File kf{std::fopen(keyTmp.c_str(), "wb")};
    // The umask applies to the whole process, so it is restored right after the open and before
    // anything can throw.
    umask(old);
    if (!kf.f || PEM_write_PrivateKey(kf.f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
      fail("writing the key");
  }
  chmod(keyTmp.c_str(), 0600);
  std::string certTmp = files.certificate + ".tmp";
  {
    File cf{std::fopen(certTmp.c_str(), "wb")};
    if (!cf.f || PEM_write_X509(cf.f, cert.get()) != 1)
      fail("writing the certificate");
  }
  // Both files are complete and closed by now. If the process stops between the two renames, key
  // and certificate do not match, and the next call notices this and makes a new pair.
  std::filesystem::rename(keyTmp, files.privateKey);
  std::filesystem::rename(certTmp, files.certificate);
  return files;
}

} // namespace service
