// Load test of the stand-in service: N concurrent clients for a number of seconds against one
// instance on loopback, each signing in and then reading folders and lesson details and
// sending answer batches. Reports requests per second and latency percentiles; fails when any
// request fails.
#include "ServiceProcess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

using namespace servicetest;
using Clock = std::chrono::steady_clock;

namespace {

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

double percentile(std::vector<double> &values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  std::size_t index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

} // namespace

int main(int argc, char **argv) {
  int clients = 20, seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--clients")) clients = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
  }
  ServiceProcess service({"--threads", std::to_string(std::max(8, clients))});
  std::vector<Tally> tallies(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  auto begin = Clock::now();
  auto end = begin + std::chrono::seconds(seconds);
  for (int i = 0; i < clients; ++i)
    threads.emplace_back(runClient, std::cref(service), i, end, std::ref(tallies[static_cast<std::size_t>(i)]));
  for (auto &t : threads)
    t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  Tally all;
  for (auto &t : tallies) {
    all.latenciesMs.insert(all.latenciesMs.end(), t.latenciesMs.begin(), t.latenciesMs.end());
    all.failures += t.failures;
    if (all.firstFailure.empty())
      all.firstFailure = t.firstFailure;
  }
  std::size_t requests = all.latenciesMs.size();
  double p50 = percentile(all.latenciesMs, 50), p99 = percentile(all.latenciesMs, 99);
  std::printf("clients %d, %.1f s: %zu requests, %.0f req/s, p50 %.1f ms, p99 %.1f ms, failures %ld\n", clients,
              elapsed, requests, static_cast<double>(requests) / elapsed, p50, p99, all.failures);
  if (all.failures > 0) {
    std::printf("first failure: %s\n", all.firstFailure.c_str());
    return 1;
  }
  return 0;
}
