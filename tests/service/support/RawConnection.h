#pragma once
// A connection to the service that sends exactly the bytes it is given, as slowly as asked:
// for requests no client library would make, and for clients that stall.
#include <openssl/ssl.h>

#include <chrono>
#include <string>
#include <string_view>

namespace servicetest {

class ServiceProcess;

class RawConnection {
public:
  // Connects over TCP; with `tls`, also completes the TLS handshake (verifying the service).
  // `from` is the local address to connect from (any of 127.0.0.0/8), the default one when null.
  RawConnection(const ServiceProcess &service, bool tls = true, const char *from = nullptr);
  ~RawConnection();
  RawConnection(const RawConnection &) = delete;
  RawConnection &operator=(const RawConnection &) = delete;

  bool connected() const { return fd_ >= 0 && (!tls_ || ssl_); }
  // False once the service has closed the connection.
  bool send(std::string_view bytes);
  // What arrives until the service closes the connection or `timeout` passes.
  std::string receive(std::chrono::milliseconds timeout);
  // Whether the service closes the connection within `timeout` (what arrives is dropped).
  bool closedWithin(std::chrono::milliseconds timeout);

  // The status of the reply at the start of `reply`; 0 when there is none.
  static int status(const std::string &reply);
  // The body of that reply (after the blank line).
  static std::string body(const std::string &reply);

private:
  int fd_ = -1;
  bool tls_ = false;
  bool closed_ = false;
  SSL_CTX *context_ = nullptr;
  SSL *ssl_ = nullptr;
};

} // namespace servicetest
