#pragma once
#include <cstdint>
#include <string>

namespace service {

std::int64_t nowSeconds();
std::int64_t nowMillis();
// The local calendar day of a Unix time, counted from 1970-01-01.
std::int64_t dayOf(std::int64_t unixSeconds);
inline std::int64_t today() { return dayOf(nowSeconds()); }
// "YYYY-MM-DD HH:MM:SS" in local time, as the client parses service dates.
std::string formatTime(std::int64_t unixSeconds);

} // namespace service
