#pragma once
// Registers the service's operations on the HTTP server, each behind the checks every call
// gets: the headers the client must send, the session token, and the error body for a refusal.
#include "Api.h"
#include "HttpServer.h"
#include "Service.h"

#include <functional>

namespace service {

enum class Access {
  Token, // a signed-in user only (a session token)
  Open,  // guests too; a token, when sent, names the user
};

using Handler = std::function<void(const httplib::Request &, httplib::Response &, const Caller &)>;

// Every request body is bounded: the largest is a photo for text recognition in Base64.
constexpr std::size_t kMaxBody = 8 * 1024 * 1024;

class Router {
public:
  Router(HttpServer &server, Service &service) : server_(server), service(service) {}

  void get(const std::string &pattern, Access access, Handler handler);
  void post(const std::string &pattern, Access access, Handler handler);

private:
  HttpServer::Handler wrap(Access access, Handler handler);
  HttpServer &server_;

public:
  Service &service;
};

void registerAccountRoutes(Router &router);
void registerLibraryRoutes(Router &router);
void registerLearningRoutes(Router &router);
void registerEditingRoutes(Router &router);
void registerEnrichRoutes(Router &router);
void registerMediaRoutes(Router &router);

} // namespace service
