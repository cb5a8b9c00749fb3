#pragma once
// Hashes, random secrets, password digests and Base64 for the stand-in service (OpenSSL underneath).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Hex text of `bytes` random bytes from the system's CSPRNG.
std::string randomHex(std::size_t bytes);
std::string sha1Hex(std::string_view data);
std::string sha256Hex(std::string_view data);

// Salted, slow digest of a password: "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>".
std::string hashPassword(std::string_view password);
bool verifyPassword(std::string_view password, std::string_view stored);

// Standard alphabet with padding, no line breaks. Blanks count as "+", which a form encoding
// that leaves "+" unescaped turns into blanks. Anything else that is not Base64 gives nothing.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view data);

} // namespace service
