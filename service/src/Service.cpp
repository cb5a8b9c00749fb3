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

Service::Service(Options o, Content c)
    : options(std::move(o)), db(privateFolder(options.dataDir) + "/service.db"), content(std::move(c)) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  for (const char *suffix : {"", "-wal", "-shm"})
    fs::permissions(options.dataDir + "/service.db" + suffix, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ignored);
  createSchema(db);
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
  return ++counts_[who] > limit;
}

} // namespace service
