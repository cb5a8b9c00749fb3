/*
 * Sets up the state that the route handlers share and implements its helpers: links to pictures
 * and recordings, the daily download count and the delays after wrong passwords. The counters live
 * in memory, each behind its own mutex, and start empty with the process. The links begin with
 * base, which must be set before one is handed out.
 */
#include "Service.h"

#include "Schema.h"
#include "Time.h"

#include <filesystem>

namespace service {

namespace {

// The data folder, made owner-only; also one left open by an earlier version.
std::string privateFolder(const std::string &dir) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  return dir;
}

} // namespace

// Members are initialised in the order they are declared, so options is filled before db builds
// its path from it; the parameter o has been moved from by then.
Service::Service(Options o, Content c)
    : options(std::move(o)), db(privateFolder(options.dataDir) + "/service.db"), content(std::move(c)) {
  namespace fs = std::filesystem;
  // The -wal and -shm files may not exist, and the error code keeps a missing one from throwing.
  std::error_code ignored;
  for (const char *suffix : {"", "-wal", "-shm"})
    fs::permissions(options.dataDir + "/service.db" + suffix, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ignored);
  createSchema(db);
  // Searches match case-folded texts inside the database, without copying rows out.
  db.defineFunction("fold", foldCase);
}

Service::~Service() = default;

std::string Service::pictureUrl(const std::string &name, int size) const {
  return base + "/files/img/" + std::to_string(size) + "/" + name + ".png";
}

std::string Service::recordingUrl(const std::string &name) const {
  return base + "/files/snd/" + name + ".wav";
}

Json Service::picture(const std::string &name, const std::vector<int> &sizes, bool asMap) const {
  if (name.empty() || !content.pictures.count(name))
    return "";
  // Without a map only the first size is used, so sizes must not be empty.
  if (!asMap || sizes.size() == 1)
    return pictureUrl(name, sizes.front());
  Json map = Json::object();
  for (int size : sizes)
    map[std::to_string(size)] = pictureUrl(name, size);
  return map;
}

bool DownloadCounter::count(const std::string &who, int limit) {
  std::lock_guard guard(mutex_);
  std::int64_t day = today();
  if (day != day_) {
    day_ = day;
    counts_.clear();
  }
  // The call is counted before the comparison: with a limit of 2, the third call of the day is the
  // first to return true.
  return ++counts_[who] > limit;
}

namespace {
// Longer than the longest wait, so a record cannot be forgotten while its wait still runs.
constexpr std::int64_t kForgetAfterMs = 15 * 60 * 1000;
constexpr std::int64_t kLongestWaitMs = 5 * 60 * 1000;
} // namespace

std::int64_t SignInThrottle::waitFor(const Record &record, int free, std::int64_t nowMs) {
  int excess = record.failures - free + 1; // the first wait comes with the last free failure
  if (excess <= 0)
    return 0;
  // The wait doubles with each failure: with 5 free, the fifth gives 1 s, the sixth 2 s, the
  // thirteenth 256 s, and from the fourteenth on the cap of 300 s holds. The inner min keeps the
  // shift in range.
  std::int64_t waitMs = std::min<std::int64_t>(1000LL << std::min(excess - 1, 20), kLongestWaitMs);
  std::int64_t left = record.lastMs + waitMs - nowMs;
  // Rounded up, since 0 means that an attempt is taken now: 1 ms left is reported as 1 s.
  return left <= 0 ? 0 : (left + 999) / 1000;
}

std::int64_t SignInThrottle::wait(std::int64_t account, const std::string &address) {
  std::lock_guard guard(mutex_);
  std::int64_t now = nowMillis(), longest = 0;
  if (auto it = accounts_.find(account); account != 0 && it != accounts_.end())
    longest = waitFor(it->second, kAccountFreeFailures, now);
  if (auto it = addresses_.find(address); it != addresses_.end())
    longest = std::max(longest, waitFor(it->second, kAddressFreeFailures, now));
  return longest;
}

void SignInThrottle::failed(std::int64_t account, const std::string &address) {
  std::lock_guard guard(mutex_);
  std::int64_t now = nowMillis();
  forgetOld(now);
  auto count = [now](Record &record) {
    if (now - record.lastMs > kForgetAfterMs)
      record.failures = 0;
    ++record.failures;
    record.lastMs = now;
  };
  if (account != 0)
    count(accounts_[account]);
  count(addresses_[address]);
}

void SignInThrottle::succeeded(std::int64_t account) {
  std::lock_guard guard(mutex_);
  accounts_.erase(account);
}

// The caller must already hold mutex_; locking it here again would deadlock.
void SignInThrottle::forgetOld(std::int64_t nowMs) {
  // Bounded: the records are swept once they grow, and only recent ones stay.
  if (accounts_.size() + addresses_.size() < 10000)
    return;
  std::erase_if(accounts_, [nowMs](const auto &entry) { return nowMs - entry.second.lastMs > kForgetAfterMs; });
  std::erase_if(addresses_, [nowMs](const auto &entry) { return nowMs - entry.second.lastMs > kForgetAfterMs; });
}

} // namespace service
