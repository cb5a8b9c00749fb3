/*
 * Produces digests, random bytes and password checks with OpenSSL and turns binary data into hex
 * or Base64 text and back. hashPassword and verifyPassword are tied together by their text format:
 * one writes the iteration count and salt into it, the other reads them from there. Failing
 * library calls throw, while malformed input text gives an empty optional or false.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace service {
namespace {

// Applies to new digests only. verifyPassword takes the count from the stored text, so raising
// this leaves existing entries usable.
constexpr int kPasswordIterations = 120000;
constexpr std::size_t kSaltBytes = 16;
// verifyPassword demands exactly this length, so changing it would make it refuse the digests
// already stored.
constexpr std::size_t kDigestBytes = 32;

// The high half of each byte comes first: 0xa7 becomes "a7".
std::string toHex(const unsigned char *data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 0x0f]);
  }
  return out;
}

// Accepts lowercase digits only, the form toHex writes. Odd length or a foreign character gives
// nothing, while empty text gives an empty string.
std::optional<std::string> fromHex(std::string_view hex) {
  if (hex.size() % 2 != 0)
    return std::nullopt;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0)
      return std::nullopt;
    // "a7" gives 10 and 7, so 10 << 4 | 7 = 167.
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return out;
}

// EVP_Digest reports the real length in `size`, so one buffer serves both digests: 20 bytes or 40
// digits for SHA-1, 32 bytes or 64 digits for SHA-256.
std::string digestHex(const EVP_MD *md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1)
    throw std::runtime_error("digest failed");
  return toHex(out, size);
}

// Returns 32 raw bytes, not text. They may contain zeros, so callers have to go by size().
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  unsigned char out[kDigestBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char *>(salt.data()),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out,
                        out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return std::string(reinterpret_cast<char *>(out), sizeof out);
}

} // namespace

// The text is twice as long as `bytes`. When the generator fails this throws, so the untouched
// zero buffer can't pass for random.
std::string randomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
    throw std::runtime_error("no random bytes");
  return toHex(buffer.data(), buffer.size());
}

std::string sha1Hex(std::string_view data) { return digestHex(EVP_sha1(), data); }
std::string sha256Hex(std::string_view data) { return digestHex(EVP_sha256(), data); }

// Each call draws a new salt, so the same password gives a different text every time; compare with
// verifyPassword, not with ==.
std::string hashPassword(std::string_view password) {
  std::string saltHex = randomHex(kSaltBytes);
  // Can be dereferenced unchecked because toHex writes only what fromHex accepts. The digest uses
  // the 16 raw bytes, not the 32 hex characters, and verifyPassword must do the same.
  std::string salt = *fromHex(saltHex);
  std::string digest = pbkdf2(password, salt, kPasswordIterations);
  return "pbkdf2-sha256$" + std::to_string(kPasswordIterations) + "$" + saltHex + "$" +
         toHex(reinterpret_cast<const unsigned char *>(digest.data()), digest.size());
}

bool verifyPassword(std::string_view password, std::string_view stored) {
  // pbkdf2-sha256$<iterations>$<salt>$<digest>
  const std::string_view prefix = "pbkdf2-sha256$";
  if (stored.substr(0, prefix.size()) != prefix)
    return false;
  stored.remove_prefix(prefix.size());
  auto d1 = stored.find('$');
  if (d1 == std::string_view::npos)
    return false;
  auto d2 = stored.find('$', d1 + 1);
  if (d2 == std::string_view::npos)
    return false;
  int iterations = 0;
  for (char c : stored.substr(0, d1)) {
    // The limit is tested before the multiplication: at most 10000000 is carried on, giving at
    // most 100000009, which fits an int. An empty count stays 0 and is refused below.
    if (c < '0' || c > '9' || iterations > 10000000)
      return false;
    iterations = iterations * 10 + (c - '0');
  }
  auto salt = fromHex(stored.substr(d1 + 1, d2 - d1 - 1));
  auto expected = fromHex(stored.substr(d2 + 1));
  // The length test has to come before CRYPTO_memcmp, which reads kDigestBytes from both sides.
  if (!salt || !expected || iterations <= 0 || expected->size() != kDigestBytes)
    return false;
  std::string actual = pbkdf2(password, *salt, iterations);
  // Takes the same time wherever the digests differ, so timing doesn't tell how much of a guess
  // was right.
  return CRYPTO_memcmp(actual.data(), expected->data(), kDigestBytes) == 0;
}

std::optional<std::string> decodeBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == ' ') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Empty text gives nothing too, not an empty string.
  if (text.empty() || text.size() % 4 != 0)
    return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding may stand only in the last two places of the last group. It counts as zero bits,
      // and `padding` later says how many bytes to leave out.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
        continue;
      }
      if (padding > 0) // data after padding
        return std::nullopt;
      v[k] = value(c);
      if (v[k] < 0)
        return std::nullopt;
    }
    // Four values of 6 bits make 24 bits, or three bytes. "TWE=" gives 19, 22, 4 and 0, hence the
    // bytes 'M', 'a' and 0; with one padding sign only "Ma" is kept.
    std::uint32_t triple = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out.push_back(static_cast<char>(triple >> 16 & 0xff));
    if (padding < 2)
      out.push_back(static_cast<char>(triple >> 8 & 0xff));
    if (padding < 1)
      out.push_back(static_cast<char>(triple & 0xff));
  }
  return out;
}

std::string encodeBase64(std::string_view data) {
  // Four characters for each started group of three bytes: 4 bytes need 4 * ((4 + 2) / 3) = 8.
  // EVP_EncodeBlock also writes a final zero, which falls on the string's own terminator.
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                          reinterpret_cast<const unsigned char *>(data.data()),
                          static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

} // namespace service
