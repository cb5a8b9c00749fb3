#pragma once
// The service's HTTPS front: TLS, request heads and bodies, keep-alive and the handler threads.
// Connections are served by a few network threads that never block, so an idle or slow client
// holds only its buffers; handlers run on their own pool. Every stage has a deadline and every
// part of a request a size bound, each answered with its 4xx at once. Handlers see cpp-httplib's
// request and reply types.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace service {

struct HttpLimits {
  std::size_t maxConnections = 512;  // open at once; further ones are closed on accept
  std::size_t maxPerAddress = 64;    // open at once from one address; further ones closed on accept
  std::chrono::milliseconds handshake{10000}; // the whole TLS handshake, from the accept
  std::chrono::milliseconds idle{5000};       // waiting for a request's first byte
  std::chrono::milliseconds head{10000};      // the whole request head, from its first byte
  std::chrono::milliseconds body{60000};      // the whole body
  std::chrono::milliseconds write{30000};     // the whole reply
  std::size_t requestLine = 8 * 1024; // 414 past this
  std::size_t headerLine = 8 * 1024;  // 431 past this
  std::size_t headerCount = 100;      // 431 past this
  std::size_t headBytes = 32 * 1024;  // 431 past this
  std::size_t postBody = 8 * 1024 * 1024; // 413 past this
  std::size_t otherBody = 16 * 1024;      // the body of any other method; 413 past this
  std::size_t bodyBudget = 48 * 1024 * 1024; // bodies held at once; 503 past this
  std::size_t requestsPerConnection = 1000;
};

// One request as the log shows it; a request refused before its head was read has no method
// and no path.
struct HttpExchange {
  const httplib::Request &request;
  int status;
  std::size_t bodyBytes; // as sent
  std::chrono::steady_clock::duration duration; // from the request's first byte to its reply sent
};

class HttpServer {
public:
  using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

  HttpServer(const std::string &certificateFile, const std::string &keyFile, HttpLimits limits,
             int handlerThreads);
  ~HttpServer();
  HttpServer(const HttpServer &) = delete;
  HttpServer &operator=(const HttpServer &) = delete;

  // Paths are matched whole against the pattern, in the order of registration; HEAD runs GET.
  void get(const std::string &pattern, Handler handler);
  void post(const std::string &pattern, Handler handler);
  // Gives a reply of status 400 or more without a body its body (refusals of the front too).
  void setErrorBody(std::function<void(httplib::Response &)> errorBody);
  void setLogger(std::function<void(const HttpExchange &)> logger);

  // Binds to the address; port 0 picks a free one. Returns the port, or -1.
  int bind(const std::string &address, int port);
  // Serves until stop() is called (from any thread).
  void run();
  void stop();

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

} // namespace service
