/*
 * Turns raw request parameters into checked values, builds the JSON replies and error bodies, and
 * handles UTF-8 text. The Params readers report bad input through invalid, which throws an
 * ApiError carrying status, code and messages by field, so a handler only continues with values
 * that passed. Numbers share one strict parser, and error replies go through replyJson like normal
 * ones. The text helpers at the end rest on decodeAt, which steps through a string one code point
 * at a time.
 */
#include "Api.h"

#include "Crypto.h"

#include <algorithm>
#include <charconv>

namespace service {

void notFound(const std::string &what) { throw ApiError(404, "not_found", what + " not found"); }
void forbidden(const std::string &what) { throw ApiError(403, "forbidden", what); }
void badRequest(const std::string &text) { throw ApiError(400, "bad_request", text); }

void Validation::add(const std::string &field, const std::string &message) {
  // Emplace does not overwrite, so the first message added for a field wins.
  fields_.emplace(field, message);
}

void Validation::check() const {
  if (fields_.empty())
    return;
  Json data = Json::object();
  for (const auto &[field, message] : fields_)
    data[field] = message;
  // The map is sorted by field name, so the headline text belongs to the alphabetically first
  // field. With "username" and "email" both rejected, the text is the one for "email" and the data
  // holds both.
  throw ApiError(400, "validation_error", fields_.begin()->second, std::move(data));
}

void invalid(const std::string &field, const std::string &message) {
  Validation v;
  v.add(field, message);
  v.check();
  // The check above always throws, since a field was just added. This line keeps the promise that
  // the function never returns.
  throw std::logic_error("unreachable");
}

Params::Params(const httplib::Request &request) {
  // The query string, and for POST the form body, which the router has parsed.
  for (const auto &entry : request.params)
    values_.insert(entry);
}

// An absent parameter gives nullopt, a present but empty one gives an empty string. The limit
// counts bytes, not characters, and is tested before the UTF-8 scan.
std::optional<std::string> Params::text(const std::string &name, std::size_t maxBytes) const {
  auto it = values_.find(name);
  if (it == values_.end())
    return std::nullopt;
  if (it->second.size() > maxBytes)
    invalid(name, "The text is too long (at most " + std::to_string(maxBytes) + " bytes).");
  if (!validUtf8(it->second))
    invalid(name, "The text is not valid UTF-8.");
  return it->second;
}

std::string Params::required(const std::string &name, std::size_t maxBytes) const {
  auto value = text(name, maxBytes);
  if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos)
    invalid(name, "This field is required.");
  // The value is returned as sent: surrounding blanks are tested for but not trimmed.
  return *value;
}

static std::optional<std::int64_t> parseInteger(const std::string &text) {
  std::int64_t value = 0;
  auto first = text.data(), last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  // The whole text must be one number that fits 64 bits. "-5" is accepted, while "12a", " 12" and
  // "+12" are not, because from_chars skips neither blanks nor a plus sign.
  if (ec != std::errc() || ptr != last || text.empty())
    return std::nullopt;
  return value;
}

std::uint32_t Params::number(const std::string &name, std::uint32_t fallback,
                             std::uint32_t max) const {
  auto value = text(name, 32);
  if (!value)
    return fallback;
  auto parsed = parseInteger(*value);
  // The range is tested on the 64-bit value, before the cast, so -1 or 4294967296 is refused and
  // cannot wrap into a valid number.
  if (!parsed || *parsed < 0 || *parsed > max)
    invalid(name, "Expected a whole number from 0 to " + std::to_string(max) + ".");
  return static_cast<std::uint32_t>(*parsed);
}

// Unlike number, this also lets negative values through; the caller has to check the range.
std::optional<std::int64_t> Params::optionalNumber(const std::string &name) const {
  auto value = text(name, 32);
  if (!value)
    return std::nullopt;
  auto parsed = parseInteger(*value);
  if (!parsed)
    invalid(name, "Expected a whole number.");
  return parsed;
}

bool Params::flag(const std::string &name, bool fallback) const {
  auto value = text(name, 8);
  if (!value)
    return fallback;
  if (*value == "true" || *value == "1")
    return true;
  if (*value == "false" || *value == "0")
    return false;
  // Any other text, even an empty one, is refused and not read as false.
  invalid(name, "Expected true or false.");
}

std::vector<int> Params::imageSizes(int fallback) const {
  auto value = text("imageSize", 64);
  if (!value || value->empty())
    return {fallback};
  std::vector<int> sizes;
  std::size_t start = 0;
  // For "180,360" the pieces start at 0 and 4, and the next start, 8, is past the length 7 and
  // ends the loop. Allowing start to equal the length turns a trailing comma, as in "180,", into
  // an empty piece that is refused.
  while (start <= value->size()) {
    auto end = value->find(',', start);
    if (end == std::string::npos)
      end = value->size();
    auto parsed = parseInteger(value->substr(start, end - start));
    // The count is tested before the push, so a fifth size is refused.
    if (!parsed || *parsed <= 0 || *parsed > 4096 || sizes.size() >= 4)
      invalid("imageSize", "Expected picture sizes in pixels, joined by commas.");
    sizes.push_back(static_cast<int>(*parsed));
    start = end + 1;
  }
  return sizes;
}

std::vector<std::string> Params::numbered(const std::string &name) const {
  std::vector<std::string> out;
  for (std::size_t i = 0;; ++i) {
    auto value = text(name + "[" + std::to_string(i) + "]", 32);
    // The first missing index ends the list: with entries 0, 1 and 3 sent, only 0 and 1 are
    // returned.
    if (!value)
      break;
    if (i >= 10000)
      invalid(name, "Too many entries.");
    out.push_back(*value);
  }
  return out;
}

void replyJson(httplib::Response &response, const Json &body, int status) {
  // Malformed UTF-8 in a string is replaced in the output, where the default handler would throw.
  // Keys keep their insertion order, so equal bodies built the same way give equal text and an
  // equal tag.
  std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  response.status = status;
  // Must be computed before the text is moved into the response. HTTP requires the quotes around
  // the tag.
  response.set_header("ETag", "\"" + sha1Hex(text).substr(0, 20) + "\"");
  // Exactly this type, so that the HTTP layer gzips it for a client that accepts gzip.
  response.set_content(std::move(text), "application/json");
}

void replyNoContent(httplib::Response &response) {
  response.status = 204;
  response.body.clear();
}

void replyError(httplib::Response &response, int status, const std::string &code,
                const std::string &text, const Json &data) {
  Json body = {{"error", code}, {"error_code", status}, {"error_text", text}};
  if (!data.is_null())
    body["error_data"] = data;
  replyJson(response, body, status);
}

void replyRefusal(httplib::Response &response, int status) {
  struct Refusal {
    int status;
    const char *code, *text;
  };
  static const Refusal refusals[] = {
      {400, "bad_request", "The request could not be understood."},
      {404, "not_found", "No such operation."},
      {408, "timeout", "The request came too slowly."},
      {411, "length_required", "A request body must declare its length."},
      {413, "too_large", "The request is too large."},
      {414, "uri_too_long", "The request's address is too long."},
      {415, "unsupported_media_type", "The request's body is of a kind this service does not read."},
      {431, "headers_too_large", "The request's headers are too large or too many."},
      {500, "internal_error", "Something went wrong on the service."},
      {503, "busy", "The service is busy. Please try again shortly."},
  };
  for (const auto &r : refusals)
    if (r.status == status)
      return replyError(response, status, r.code, r.text);
  // A status without its own row keeps its number but gets a general text: 405 is answered as
  // "bad_request", 502 as "internal_error".
  if (status < 500)
    replyError(response, status, "bad_request", "The request could not be handled.");
  else
    replyError(response, status, "internal_error", "Something went wrong on the service.");
}

std::int64_t pathId(const httplib::Request &request, std::size_t index) {
  if (index >= request.matches.size())
    badRequest("Missing id in the path.");
  auto parsed = parseInteger(request.matches[index].str());
  // Ids run from 1 to 4294967295, the largest unsigned 32-bit value. The route's digits-only
  // pattern still lets through 0 and longer numbers, which are refused here.
  if (!parsed || *parsed <= 0 || *parsed > 0xffffffffLL)
    badRequest("The id in the path is not a positive number.");
  return *parsed;
}

// Each input character is looked at once, so the ampersand of an inserted entity is not escaped
// again. Quotes stay as they are, so the result suits element content but not attribute values.
std::string xmlText(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default: out.push_back(c);
    }
  }
  return out;
}

namespace {

// Decodes one UTF-8 sequence at `i`; -1 when malformed.
long decodeAt(const std::string &s, std::size_t &i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte tell how many bytes follow, from 0 to 3. A continuation byte
  // in first place matches no case and gives -1.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // Refuses a sequence cut off by the end of the string, so the loop below stays inside it.
  if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0))
    return -1;
  // The mask keeps the payload bits of the first byte: 0x1f, 0x0f or 0x07 for 1, 2 or 3 further
  // bytes. For C3 A9 this gives 3, and the loop makes 3 * 64 + 0x29 = 0xE9.
  long cp = extra == 0 ? c : c & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 2)
      return -1;
    cp = cp << 6 | (cc & 0x3f);
  }
  static const long minimum[] = {0, 0x80, 0x800, 0x10000};
  // Refuses values written in more bytes than they need, such as C0 80 for 0, as well as
  // surrogates and anything above the Unicode range.
  if (cp < minimum[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
    return -1;
  // The index moves only on success; after -1 it still points at the bad byte.
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The reverse of decodeAt: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. The code point is
// not checked, so it must be a valid one.
void appendUtf8(std::string &out, long cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

long lower(long cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower case.
  if (cp >= 0xc0 && cp <= 0xde && cp != 0xd7) return cp + 32;
  // Capitals and small letters alternate here. In these ranges the capital is even, in the next
  // ones it is odd: 0x100 becomes 0x101, and 0x139 becomes 0x13A. Code points between the ranges,
  // such as 0x138, stay unchanged.
  if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14a && cp <= 0x177))
    return cp % 2 == 0 ? cp + 1 : cp;
  if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17e))
    return cp % 2 == 1 ? cp + 1 : cp;
  return cp;
}

} // namespace

bool validUtf8(const std::string &text) {
  for (std::size_t i = 0; i < text.size();)
    if (decodeAt(text, i) < 0)
      return false;
  return true;
}

std::string foldCase(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t before = i;
    long cp = decodeAt(text, i);
    if (cp < 0) {
      // A malformed byte is copied as it is and decoding resumes at the next one, so the loop
      // always advances and no input is lost.
      out.push_back(text[before]);
      i = before + 1;
      continue;
    }
    appendUtf8(out, lower(cp));
  }
  return out;
}

} // namespace service
