// The stand-in learning service: HTTPS on a loopback port, SQLite data in a data folder, demo
// content from a content folder.
#include "Accounts.h"
#include "Certificate.h"
#include "Router.h"
#include "Service.h"
#include "Time.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

using namespace service;

namespace {

const char *kUsage = R"(Usage: learning-service [options]

  --port N             loopback port to listen on; 0 picks a free one (default 0)
  --data-dir DIR       folder for the database and the test certificate (required)
  --content-dir DIR    folder of the demo content (default: service/content beside the sources)
  --demo-user NAME     make (or renew) a demo account with this name and the demo content
  --demo-password PW   the demo account's password (required with --demo-user)
  --download-limit N   downloads per user and day before the "Warning: limit" header (default 1000)
  --new-per-day N      new flashcards a folder offers per day (default 20)
  --threads N          request threads (default 8)
  --help               show this text

Prints "ca file: PATH" and then "listening on https://127.0.0.1:PORT" once it is ready.
)";

[[noreturn]] void usageError(const std::string &message) {
  std::cerr << "learning-service: " << message << "\n\n" << kUsage;
  std::exit(2);
}

int number(const char *text, const char *option, int min, int max) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < min || value > max)
    usageError(std::string("bad value for ") + option);
  return static_cast<int>(value);
}

Options parse(int argc, char **argv) {
  Options o;
#ifdef SERVICE_DEFAULT_CONTENT_DIR
  o.contentDir = SERVICE_DEFAULT_CONTENT_DIR;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
    if (i + 1 >= argc)
      usageError("missing value for " + arg);
    const char *value = argv[++i];
    if (arg == "--port") o.port = number(value, "--port", 0, 65535);
    else if (arg == "--data-dir") o.dataDir = value;
    else if (arg == "--content-dir") o.contentDir = value;
    else if (arg == "--demo-user") o.demoUser = value;
    else if (arg == "--demo-password") o.demoPassword = value;
    else if (arg == "--download-limit") o.downloadLimit = number(value, "--download-limit", 0, 100000000);
    else if (arg == "--new-per-day") o.newPerDay = number(value, "--new-per-day", 0, 10000);
    else if (arg == "--threads") o.threads = number(value, "--threads", 1, 256);
    else usageError("unknown option " + arg);
  }
  if (o.dataDir.empty())
    usageError("--data-dir is required");
  if (o.contentDir.empty())
    usageError("--content-dir is required");
  if (o.demoUser.empty() != o.demoPassword.empty())
    usageError("--demo-user and --demo-password go together");
  return o;
}

std::mutex logMutex;
thread_local std::chrono::steady_clock::time_point requestStart;

} // namespace

int main(int argc, char **argv) {
  Options options = parse(argc, argv);

  // Signals are taken by one thread that stops the server; the request threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    Service service(options, loadContent(options.contentDir));
    seedContent(service.db, service.content);
    service.guestId = guestUserId(service.db);
    ensureDemoAccount(service);

    CertificateFiles tls = ensureCertificate(options.dataDir + "/tls");
    httplib::SSLServer server(tls.certificate.c_str(), tls.privateKey.c_str());
    if (!server.is_valid())
      throw std::runtime_error("the TLS server could not be set up");
    const int threads = options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server.set_payload_max_length(kMaxBody);
    server.set_keep_alive_max_count(1000);
    server.set_read_timeout(20, 0);
    server.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
      requestStart = std::chrono::steady_clock::now();
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
      auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
      std::lock_guard guard(logMutex);
      std::cout << formatTime(nowSeconds()) << " " << request.method << " " << request.path << " "
                << response.status << " " << response.body.size() << "B " << static_cast<int>(ms) << "ms"
                << std::endl;
    });
    // Requests that no operation answers, and refusals of the HTTP layer (such as a body over
    // the size bound), still get an error body.
    server.set_error_handler([](const httplib::Request &, httplib::Response &response) {
      if (!response.body.empty())
        return;
      switch (response.status) {
      case 404: replyError(response, 404, "not_found", "No such operation."); break;
      case 413: replyError(response, 413, "too_large", "The request is too large."); break;
      default: replyError(response, response.status, "bad_request", "The request could not be handled.");
      }
    });
    server.Get("/api/ping", [](const httplib::Request &, httplib::Response &response) {
      replyJson(response, Json{{"status", "ok"}});
    });

    Router router(server, service);
    registerAccountRoutes(router);
    registerLibraryRoutes(router);
    registerLearningRoutes(router);
    registerEditingRoutes(router);
    registerEnrichRoutes(router);
    registerMediaRoutes(router);

    int port = options.port == 0 ? server.bind_to_any_port("127.0.0.1")
                                 : (server.bind_to_port("127.0.0.1", options.port) ? options.port : -1);
    if (port <= 0)
      throw std::runtime_error("cannot listen on port " + std::to_string(options.port));
    service.base = "https://127.0.0.1:" + std::to_string(port);

    std::thread stopper([&server, signals] {
      int received = 0;
      sigwait(&signals, &received);
      server.stop();
    });
    stopper.detach();

    std::cout << "ca file: " << std::filesystem::absolute(tls.certificate).string() << "\n"
              << "listening on " << service.base << std::endl;
    server.listen_after_bind();
    std::cout << "stopped" << std::endl;
  } catch (const std::exception &e) {
    std::cerr << "learning-service: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
