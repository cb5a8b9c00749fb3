/*
 * Opens a blocking IPv4 loopback socket to the service, wraps it in a verified TLS session when
 * asked, and moves bytes through it unchanged. A failed constructor throws nothing: connected()
 * turns false, send() then refuses and receive() returns an empty string. The first failed write
 * or read sets closed_, which is not reset, and closedWithin() just drains through receive() and
 * reports that flag.
 */
#include "RawConnection.h"

#include "ServiceProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace servicetest {

using Clock = std::chrono::steady_clock;

RawConnection::RawConnection(const ServiceProcess &service, bool tls, const char *from) : tls_(tls) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ >= 0 && from) {
    // The port stays zero, so the system picks one and only the source address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(service.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
    return;
  }
  // A write the service does not take within this time counts as refused.
  timeval sendTimeout{10, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
  if (!tls)
    return;
  context_ = SSL_CTX_new(TLS_client_method());
  SSL_CTX_load_verify_locations(context_, service.caFile().c_str(), nullptr);
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  ssl_ = SSL_new(context_);
  SSL_set_fd(ssl_, fd_);
  SSL_set1_host(ssl_, "127.0.0.1");
  if (SSL_connect(ssl_) != 1) {
    // Only ssl_ goes here; with tls_ set that makes connected() false, and the destructor frees
    // the rest.
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
}

RawConnection::~RawConnection() {
  if (ssl_)
    SSL_free(ssl_);
  if (context_)
    SSL_CTX_free(context_);
  if (fd_ >= 0)
    ::close(fd_);
}

bool RawConnection::send(std::string_view bytes) {
  if (!connected() || closed_)
    return false;
  // One write may take only part of the bytes, so the rest is offered again.
  while (!bytes.empty()) {
    int n = tls_ ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                 : static_cast<int>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RawConnection::receive(std::chrono::milliseconds timeout) {
  std::string out;
  if (!connected())
    return out;
  auto deadline = Clock::now() + timeout;
  char buffer[16384];
  while (!closed_) {
    // Bytes OpenSSL has already decrypted do not make the socket readable; polling for them could
    // wait out the whole timeout.
    if (!tls_ || SSL_pending(ssl_) == 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0)
        break;
    }
    int n = tls_ ? SSL_read(ssl_, buffer, sizeof buffer) : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
    if (n <= 0) {
      // No application data yet is not an end: poll again with the time left.
      if (tls_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ)
        continue;
      closed_ = true;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

bool RawConnection::closedWithin(std::chrono::milliseconds timeout) {
  receive(timeout);
  return closed_;
}

int RawConnection::status(const std::string &reply) {
  if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12)
    return 0;
  // In "HTTP/1.1 404" the code starts at index 9, and the length check guarantees its three
  // characters.
  return std::atoi(reply.c_str() + 9);
}

std::string RawConnection::body(const std::string &reply) {
  auto end = reply.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : reply.substr(end + 4);
}

} // namespace servicetest
