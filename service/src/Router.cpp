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
  int major = std::stoi(m[1].str().substr(0, 4)), minor = std::stoi(m[2].str().substr(0, 4));
  if (major < 1 || (major == 1 && minor < 11))
    throw ApiError(400, "obsolete", "This version of the application is too old. Please update it.");
}

} // namespace

httplib::Server::Handler Router::wrap(Access access, Handler handler) {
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
    } catch (const nlohmann::json::exception &e) {
      replyError(response, 400, "bad_request", std::string("Malformed JSON: ") + e.what());
    } catch (const std::exception &e) {
      std::cerr << "internal error on " << request.path << ": " << e.what() << std::endl;
      replyError(response, 500, "internal_error", "Something went wrong on the service.");
    }
  };
}

void Router::get(const std::string &pattern, Access access, Handler handler) {
  server_.Get(pattern, wrap(access, std::move(handler)));
}

void Router::post(const std::string &pattern, Access access, Handler handler) {
  // The body is read here rather than by the HTTP layer, which refuses form bodies over 8 KiB
  // (answer batches, reports and uploads are larger) and parses only those that name the form
  // type; the client may send its form without a content type.
  auto inner = wrap(access, std::move(handler));
  server_.Post(pattern, [inner](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &reader) {
    httplib::Request copy = request;
    bool tooLarge = false;
    reader([&](const char *data, std::size_t length) {
      if (copy.body.size() + length > kMaxBody) {
        tooLarge = true;
        return false;
      }
      copy.body.append(data, length);
      return true;
    });
    if (tooLarge) {
      replyError(response, 413, "too_large", "The request is too large.");
      return;
    }
    if (copy.get_header_value("Content-Type").rfind("multipart/", 0) != 0)
      httplib::detail::parse_query_text(copy.body, copy.params);
    inner(copy, response);
  });
}

} // namespace service
