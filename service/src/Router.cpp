/*
 * Puts the same checks in front of each route handler and turns what it throws into an error
 * reply. A request passes the Accept header check, has its caller resolved and meets the route's
 * access rule before the handler runs. A post first goes through a layer that refuses multipart
 * bodies and spreads the form in the body into the request's parameters, where handlers can read
 * it like a query.
 */
#include "Router.h"

#include "Accounts.h"

#include <iostream>
#include <regex>

namespace service {
namespace {

// "application/vnd.{label}.api-v{major}.{minor}-app{version}+json"
void checkAccept(const httplib::Request &request) {
  static const std::regex pattern(R"(application/vnd\..*\.api-v(\d+)\.(\d+)-app.*\+json)");
  std::smatch m;
  std::string accept = request.get_header_value("Accept");
  if (!std::regex_match(accept, m, pattern))
    throw ApiError(406, "not_acceptable",
                   "The Accept header must name the versioned media type of this service.");
  // Only the first four digits are read, so that std::stoi cannot overflow on a long number.
  // Version 1.10 is refused, 1.11 passes, and 2.0 passes too because the minor number counts only
  // under major 1.
  int major = std::stoi(m[1].str().substr(0, 4)), minor = std::stoi(m[2].str().substr(0, 4));
  if (major < 1 || (major == 1 && minor < 11))
    throw ApiError(400, "obsolete", "This version of the application is too old. Please update it.");
}

} // namespace

HttpServer::Handler Router::wrap(Access access, Handler handler) {
  return [this, access, handler = std::move(handler)](const httplib::Request &request,
                                                      httplib::Response &response) {
    try {
      checkAccept(request);
      Caller caller = resolveCaller(service, request);
      if (access == Access::Token && !caller.signedIn())
        throw ApiError(401, "unauthorized", "Please sign in first.");
      handler(request, response, caller);
    } catch (const ApiError &e) {
      replyError(response, e.status, e.code, e.what(), e.data);
      if (e.retryAfter > 0)
        response.set_header("Retry-After", std::to_string(e.retryAfter));
    } catch (const nlohmann::json::exception &e) {
      // The JSON exceptions derive from std::exception, so this clause must stand before the
      // general one; otherwise malformed input would answer 500 instead of 400.
      replyError(response, 400, "bad_request", std::string("Malformed JSON: ") + e.what());
    } catch (const std::exception &e) {
      std::cerr << "internal error on " << request.path << ": " << e.what() << std::endl;
      replyError(response, 500, "internal_error", "Something went wrong on the service.");
    }
  };
}

void Router::get(const std::string &pattern, Access access, Handler handler) {
  server_.get(pattern, wrap(access, std::move(handler)));
}

void Router::post(const std::string &pattern, Access access, Handler handler) {
  // The HTTP layer has read the body within its bound. The client may send its form without a
  // content type; a multipart body is no form this service reads.
  auto inner = wrap(access, std::move(handler));
  server_.post(pattern, [inner](const httplib::Request &request, httplib::Response &response) {
    if (request.get_header_value("Content-Type").rfind("multipart/", 0) == 0) {
      replyError(response, 415, "unsupported_media_type", "Send the form as application/x-www-form-urlencoded.");
      return;
    }
    // The request arrives const, so the form fields are added to the params of a copy, and the
    // handler works on that copy.
    httplib::Request copy = request;
    httplib::detail::parse_query_text(copy.body, copy.params);
    inner(copy, response);
  });
}

} // namespace service
