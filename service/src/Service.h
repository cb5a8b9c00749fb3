#pragma once
// What every route handler works with: the options, the database, the content and the
// service's own base address for the links it hands out.
#include "Api.h"
#include "Content.h"
#include "Database.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace service {

struct Options {
  int port = 0;
  std::string dataDir;
  std::string contentDir;
  std::string demoUser;
  std::string demoPassword;
  int downloadLimit = 1000; // downloads per user and day before "Warning: limit"
  int newPerDay = 20;       // new flashcards per folder and day
  int threads = 8;
  int maxConnections = 512;
  int maxLessons = 100;    // lessons a user may own
  int maxFlashcards = 500; // flashcards in one lesson of a user
};

// Downloads per user (or device, for guests) and day.
class DownloadCounter {
public:
  // Counts one download; true once the day's limit is passed.
  bool count(const std::string &who, int limit);

private:
  std::mutex mutex_;
  std::int64_t day_ = 0;
  std::map<std::string, int> counts_;
};

struct Service {
  Service(Options options, Content content);
  ~Service();

  Options options;
  Database db;
  Content content;
  std::string base; // https://127.0.0.1:<port>, known once the port is bound
  std::int64_t guestId = 0; // the shared account whose folders guests see
  DownloadCounter downloads;

  std::string pictureUrl(const std::string &name, int size) const;
  std::string recordingUrl(const std::string &name) const;
  // A picture value: "" without a picture; one link for one size; for several sizes (when the
  // caller's reviver expects it) a map from size to link in the order asked for.
  Json picture(const std::string &name, const std::vector<int> &sizes, bool asMap) const;
};

} // namespace service
