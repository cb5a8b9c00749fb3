// Load test of the stand-in service on loopback, bounded in time and in bytes:
//  1. after a one-second warm-up, N normal clients for a number of seconds (12), each signing in and then reading folders and
//     lesson details and sending answer batches: the baseline latencies;
//  2. the same clients again while 64 hostile connections are held open (half silent TCP
//     sockets that never say hello, half TLS connections dripping a request head a byte per
//     second, each opened anew when the service closes it): their p99 against the baseline's;
//  3. memory attacks, four connections of each at once, each sending at most 64 MiB: a request
//     line without end, headers without end, a huge declared body on a POST and on a GET; the
//     service's peak resident memory meanwhile.
// Exits with 1 when a normal request fails, the p99 ratio passes 2 or the peak passes 100 MB.
#include "RawConnection.h"
#include "ServiceProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

using namespace servicetest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kHostile = 64;
constexpr std::size_t kAttackBytes = 64u << 20;
constexpr double kP99RatioGoal = 2.0;
constexpr double kPeakGoalMb = 100.0;

struct Tally {
  std::vector<double> latenciesMs;
  long failures = 0;
  std::string firstFailure;
};

void record(Tally &tally, Clock::time_point start, const Reply &reply, int expected, const char *what) {
  tally.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  if (reply.status != expected) {
    if (tally.failures++ == 0)
      tally.firstFailure = std::string(what) + " gave " + std::to_string(reply.status) + ": " + reply.body.substr(0, 200);
  }
}

void runClient(const ServiceProcess &service, int index, Clock::time_point end, Tally &tally) {
  ApiClient api(service, "load-" + std::to_string(index));
  std::string token;
  std::vector<std::int64_t> folders, lessons, cards;
  long step = 0;
  while (Clock::now() < end) {
    // Signs in anew every 50 requests, as session starts of many devices would.
    if (step % 50 == 0) {
      auto start = Clock::now();
      Reply reply = api.post("/api/auth/tokens", {{"login", ServiceProcess::kDemoUser}, {"password", service.demoPassword()}});
      record(tally, start, reply, 200, "sign-in");
      token = reply.json().value("token", "");
      ++step;
      continue;
    }
    auto start = Clock::now();
    switch (step % 3) {
    case 0: {
      Reply reply = api.get("/api/folders", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "128"}}, token);
      record(tally, start, reply, 200, "folders");
      Json json = reply.json();
      if (folders.empty() && json.contains("items"))
        for (const auto &f : json["items"])
          folders.push_back(f["id"].get<std::int64_t>());
      break;
    }
    case 1: {
      if (lessons.empty() && !folders.empty()) {
        Reply sets = api.get("/api/folders/" + std::to_string(folders[index % folders.size()]) + "/sets", {}, token);
        record(tally, start, sets, 200, "lessons of a folder");
        for (const auto &s : sets.json().value("public", Json::array()))
          lessons.push_back(s["id"].get<std::int64_t>());
        break;
      }
      std::int64_t id = lessons.empty() ? 1 : lessons[static_cast<std::size_t>(step) % lessons.size()];
      Reply reply = api.get("/api/sets/" + std::to_string(id), {{"imageSize", "90,360"}}, token);
      record(tally, start, reply, 200, "lesson details");
      if (cards.empty())
        for (const auto &f : reply.json().value("flashcards", Json::array()))
          cards.push_back(f["id"].get<std::int64_t>());
      break;
    }
    default: {
      Json answers = Json::array();
      std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
      for (std::size_t i = 0; i < cards.size() && i < 5; ++i) {
        // Unique moments per client and step, so every answer is new to the service.
        std::int64_t time = now - 100000 + index * 1000 + step % 1000;
        answers.push_back({{"id", cards[i]}, {"note", step % 2}, {"mode", "IFKNOW"}, {"thinking", 1200},
                           {"time", time}, {"payload", std::to_string(cards[i]) + "_" + std::to_string(time)}});
      }
      Reply reply = api.post("/api/flashcards/answers", {{"answers", answers.dump()}, {"timestamp", std::to_string(now)}}, token);
      record(tally, start, reply, 200, "answer batch");
    }
    }
    ++step;
  }
}

double percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  std::size_t index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

struct Run {
  Tally all;
  double seconds = 0;
};

Run runClients(const ServiceProcess &service, int clients, int seconds) {
  std::vector<Tally> tallies(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  auto begin = Clock::now();
  auto end = begin + std::chrono::seconds(seconds);
  for (int i = 0; i < clients; ++i)
    threads.emplace_back(runClient, std::cref(service), i, end, std::ref(tallies[static_cast<std::size_t>(i)]));
  for (auto &t : threads)
    t.join();
  Run run;
  run.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  for (auto &t : tallies) {
    run.all.latenciesMs.insert(run.all.latenciesMs.end(), t.latenciesMs.begin(), t.latenciesMs.end());
    run.all.failures += t.failures;
    if (run.all.firstFailure.empty())
      run.all.firstFailure = t.firstFailure;
  }
  return run;
}

void report(const char *name, int clients, const Run &run) {
  std::printf("%-16s clients %d, %.1f s: %zu requests, %.0f req/s, p50 %.1f ms, p99 %.1f ms, failures %ld\n", name,
              clients, run.seconds, run.all.latenciesMs.size(),
              static_cast<double>(run.all.latenciesMs.size()) / run.seconds, percentile(run.all.latenciesMs, 50),
              percentile(run.all.latenciesMs, 99), run.all.failures);
  if (run.all.failures > 0)
    std::printf("  first failure: %s\n", run.all.firstFailure.c_str());
}

// Holds one hostile connection open until `stop`, opening it anew whenever the service closes it.
void holdHostile(const ServiceProcess &service, bool silent, const std::atomic<bool> &stop, std::atomic<long> &reopened) {
  const std::string request = "GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(200, 'X') + ": y\r\n\r\n";
  while (!stop) {
    // From an address of their own, as hostile clients are: the normal ones keep their share.
    RawConnection raw(service, !silent, "127.0.0.2");
    std::size_t at = 0;
    while (!stop && raw.connected()) {
      if (!silent && !raw.send(std::string(1, request[at++ % request.size()])))
        break;
      if (raw.closedWithin(1s))
        break;
    }
    if (!stop)
      ++reopened;
  }
}

long residentKb(int pid, const char *field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0)
      return std::atol(line.c_str() + std::strlen(field));
  return -1;
}

// Sends `prefix`, then `filler` over and over, up to kAttackBytes or until the service closes.
std::size_t flood(const ServiceProcess &service, const std::string &prefix, const std::string &filler) {
  RawConnection raw(service);
  if (!raw.send(prefix))
    return 0;
  std::size_t sent = prefix.size();
  while (sent < kAttackBytes && raw.send(filler))
    sent += filler.size();
  return sent;
}

} // namespace

int main(int argc, char **argv) {
  int clients = 20, seconds = 12;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--clients")) clients = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
  }
  clients = std::clamp(clients, 1, 200);
  seconds = std::clamp(seconds, 1, 120);
  ServiceProcess service;
  bool good = true;

  // A short warm-up first, so that the baseline does not carry the start's first sign-ins alone.
  runClients(service, clients, 1);
  Run baseline = runClients(service, clients, seconds);
  report("baseline", clients, baseline);

  std::atomic<bool> stop{false};
  std::atomic<long> reopened{0};
  std::vector<std::thread> hostile;
  for (int i = 0; i < kHostile; ++i)
    hostile.emplace_back(holdHostile, std::cref(service), i % 2 == 0, std::cref(stop), std::ref(reopened));
  std::this_thread::sleep_for(1s);
  Run attacked = runClients(service, clients, seconds);
  stop = true;
  for (auto &t : hostile)
    t.join();
  report("with 64 stalled", clients, attacked);
  std::printf("  stalled connections closed by the service and opened anew: %ld\n", reopened.load());
  double ratio = percentile(attacked.all.latenciesMs, 99) / std::max(0.001, percentile(baseline.all.latenciesMs, 99));
  std::printf("p99 ratio under stalled connections: %.2f (goal at most %.1f)\n", ratio, kP99RatioGoal);
  good = good && baseline.all.failures == 0 && attacked.all.failures == 0 && ratio <= kP99RatioGoal;

  // The peak is measured from here on: the kernel's high-water mark is reset first.
  long before = residentKb(service.pid(), "VmRSS:");
  std::ofstream(std::string("/proc/") + std::to_string(service.pid()) + "/clear_refs") << "5";
  const std::string common = "Host: 127.0.0.1\r\nAuthorization: +x\r\nAccept: application/vnd.0.api-v1.11-app1+json\r\n";
  struct Attack {
    const char *name;
    std::string prefix, filler;
  };
  const Attack attacks[] = {
      {"long line", "GET /api/ping?q=", std::string(64 * 1024, 'a')},
      {"many headers", "GET /api/ping HTTP/1.1\r\n" + common, "X-Many: " + std::string(100, 'h') + "\r\n"},
      {"big POST body", "POST /api/sets HTTP/1.1\r\n" + common + "Content-Length: 500000000\r\n\r\n", std::string(64 * 1024, 'b')},
      {"big GET body", "GET /api/ping HTTP/1.1\r\n" + common + "Content-Length: 500000000\r\n\r\n", std::string(64 * 1024, 'g')},
  };
  std::vector<std::thread> floods;
  std::atomic<std::size_t> sent{0};
  for (const auto &attack : attacks)
    for (int i = 0; i < 4; ++i)
      floods.emplace_back([&service, &attack, &sent] { sent += flood(service, attack.prefix, attack.filler); });
  for (auto &t : floods)
    t.join();
  long peak = residentKb(service.pid(), "VmHWM:");
  double peakMb = static_cast<double>(peak) / 1024.0;
  std::printf("memory attacks (long line, many headers, big POST and GET bodies; 4 connections each): %.1f MB sent "
              "before the service closed them\n",
              static_cast<double>(sent.load()) / (1024.0 * 1024.0));
  std::printf("service resident memory: %.1f MB before, peak %.1f MB under the attacks (goal under %.0f MB)\n",
              static_cast<double>(before) / 1024.0, peakMb, kPeakGoalMb);
  good = good && peak > 0 && peakMb < kPeakGoalMb;

  // The service still serves afterwards.
  ApiClient after(service, "after");
  good = good && after.get("/api/ping").status == 200;
  std::printf("%s\n", good ? "all goals met" : "a goal was missed");
  return good ? 0 : 1;
}
