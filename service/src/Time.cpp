/*
 * Reads the system clock and turns Unix times into local day numbers and text. Both conversions
 * use localtime_r with a buffer of their own, so threads can call them at once.
 */
#include "Time.h"

#include <chrono>
#include <ctime>

namespace service {

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t dayOf(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  std::int64_t shifted = unixSeconds + local.tm_gmtoff;
  // Division truncates toward zero, so negative values are shifted first to round down: -1 gives
  // day -1, not 0.
  return shifted >= 0 ? shifted / 86400 : (shifted - 86399) / 86400;
}

std::string formatTime(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

} // namespace service
