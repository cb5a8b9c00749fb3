#pragma once
// Request and reply helpers shared by the route handlers: error bodies, parameter reading with
// validation, JSON replies with an entity tag.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace service {

using Json = nlohmann::ordered_json;

// A refusal that becomes the error body {error, error_code, error_text[, error_data]}.
struct ApiError : std::runtime_error {
  ApiError(int status, std::string code, std::string text, Json data = nullptr)
      : std::runtime_error(text), status(status), code(std::move(code)), data(std::move(data)) {}
  int status;
  std::string code;
  Json data;
  std::int64_t retryAfter = 0; // seconds, for a "Retry-After" header
};

[[noreturn]] void notFound(const std::string &what);
[[noreturn]] void forbidden(const std::string &what);
[[noreturn]] void badRequest(const std::string &text);

// Collects the messages of rejected inputs, keyed by parameter name.
class Validation {
public:
  void add(const std::string &field, const std::string &message);
  bool empty() const { return fields_.empty(); }
  // Throws the "validation_error" fault when any input was rejected.
  void check() const;

private:
  std::map<std::string, std::string> fields_;
};

[[noreturn]] void invalid(const std::string &field, const std::string &message);

// Who is calling: a signed-in user (by session token) or a guest.
struct Caller {
  std::int64_t userId = 0; // 0 for a guest
  std::string device;
  std::string tokenHash;
  bool signedIn() const { return userId != 0; }
};

// The request's parameters: the query string, and for POST the form body.
class Params {
public:
  explicit Params(const httplib::Request &request);

  bool has(const std::string &name) const { return values_.count(name) > 0; }
  std::optional<std::string> text(const std::string &name, std::size_t maxBytes = 2000) const;
  // Present and not blank.
  std::string required(const std::string &name, std::size_t maxBytes = 2000) const;
  std::uint32_t number(const std::string &name, std::uint32_t fallback,
                       std::uint32_t max = 1000000) const;
  std::optional<std::int64_t> optionalNumber(const std::string &name) const;
  bool flag(const std::string &name, bool fallback = false) const;
  // "imageSize": one size or several joined by ","; `fallback` when absent.
  std::vector<int> imageSizes(int fallback) const;
  // Numbered fields "name[0]", "name[1]", ... in index order.
  std::vector<std::string> numbered(const std::string &name) const;

private:
  std::multimap<std::string, std::string> values_;
};

// Writes `body` as the JSON reply with an "ETag" of its content.
void replyJson(httplib::Response &response, const Json &body, int status = 200);
void replyNoContent(httplib::Response &response);
void replyError(httplib::Response &response, int status, const std::string &code,
                const std::string &text, const Json &data = nullptr);

// The error body of a refusal that says no more than its status (404, 413, 414, 431, ...).
void replyRefusal(httplib::Response &response, int status);

// Reads a path placeholder as a positive id.
std::int64_t pathId(const httplib::Request &request, std::size_t index);

// Escapes a text as XML character data: the client reads flashcard texts as XML content.
std::string xmlText(const std::string &text);

// Lower case for ASCII and the Latin letters of the demo languages, for matching.
std::string foldCase(const std::string &text);
bool validUtf8(const std::string &text);

} // namespace service
