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
  int maxPerAddress = 64;
  int handshakeMs = 10000, idleMs = 5000, headMs = 10000;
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

// Wrong passwords per account and per address. Past a few, each further attempt must wait
// longer after the last wrong one, up to a few minutes; records are forgotten after a quiet spell.
class SignInThrottle {
public:
  // Seconds until an attempt for the account (0 for none) from the address is taken; 0 now.
  std::int64_t wait(std::int64_t account, const std::string &address);
  void failed(std::int64_t account, const std::string &address);
  // The right password clears the account's record; the address's record only fades.
  void succeeded(std::int64_t account);

  // Wrong passwords after which attempts have to wait.
  static constexpr int kAccountFreeFailures = 5;
  static constexpr int kAddressFreeFailures = 20;

private:
  struct Record {
    int failures = 0;
    std::int64_t lastMs = 0;
  };
  static std::int64_t waitFor(const Record &record, int free, std::int64_t nowMs);
  void forgetOld(std::int64_t nowMs);
  std::mutex mutex_;
  std::map<std::int64_t, Record> accounts_;
  std::map<std::string, Record> addresses_;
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
  SignInThrottle signIns;

  std::string pictureUrl(const std::string &name, int size) const;
  std::string recordingUrl(const std::string &name) const;
  // A picture value: "" without a picture; one link for one size; for several sizes (when the
  // caller's reviver expects it) a map from size to link in the order asked for.
  Json picture(const std::string &name, const std::vector<int> &sizes, bool asMap) const;
};

} // namespace service
