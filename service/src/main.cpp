// The stand-in learning service: HTTPS on a loopback port, SQLite data in a data folder, demo
// content from a content folder.
#include "Accounts.h"
#include "Certificate.h"
#include "HttpServer.h"
#include "Router.h"
#include "Service.h"
#include "Time.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

using namespace service;

namespace {

const char *kUsage = R"(Usage: learning-service [options]

  --port N             loopback port to listen on; 0 picks a free one (default 0)
  --data-dir DIR       folder for the database and the test certificate (required)
  --content-dir DIR    folder of the demo content (default: service/content beside the sources)
  --demo-user NAME     make (or renew) a demo account with this name and the demo content;
                       its password comes from the environment variable SERVICE_DEMO_PASSWORD
                       or from the first line of the file named by --demo-password-file
  --demo-password-file FILE
                       file holding the demo account's password
  --download-limit N   downloads per user and day before the "Warning: limit" header (default 1000)
  --new-per-day N      new flashcards a folder offers per day (default 20)
  --threads N          request threads (default 8)
  --max-connections N  connections served at once (default 512)
  --max-per-address N  connections served at once from one address (default 64)
  --handshake-ms N     deadline of the TLS handshake (default 10000)
  --idle-ms N          how long a kept-alive connection may wait for its next request (default 5000)
  --head-ms N          deadline of a request's head from its first byte (default 10000)
  --max-lessons N      lessons one user may own (default 100)
  --max-flashcards N   flashcards in one lesson of a user (default 500)
  --help               show this text

Prints "ca file: PATH" and then "listening on https://127.0.0.1:PORT" once it is ready.
)";

[[noreturn]] void usageError(const std::string &message) {
  std::cerr << "learning-service: " << message << "\n\n" << kUsage;
  std::exit(2);
}

// Reads a whole decimal number from min to max, both included, or ends in usageError(). "80x" is
// refused because parsing stops at the x, and a number too large for long comes back as the
// largest long, which lies above the max of the options here.
int number(const char *text, const char *option, int min, int max) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The test for an empty text is needed: strtol reads nothing from "" and leaves end on the
  // closing zero, which would otherwise pass as the number 0.
  if (!*text || *end || value < min || value > max)
    usageError(std::string("bad value for ") + option);
  return static_cast<int>(value);
}

// Options come in pairs of name and value, and a repeated option keeps its last value. The
// compiled-in content folder, where there is one, is set first so that --content-dir can replace
// it.
Options parse(int argc, char **argv) {
  Options o;
  std::string passwordFile;
#ifdef SERVICE_DEFAULT_CONTENT_DIR
  o.contentDir = SERVICE_DEFAULT_CONTENT_DIR;
#endif
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Tested before a value is looked for, since help stands alone; it also skips the checks for
    // the required folders.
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
    else if (arg == "--demo-password-file") passwordFile = value;
    else if (arg == "--download-limit") o.downloadLimit = number(value, "--download-limit", 0, 100000000);
    else if (arg == "--new-per-day") o.newPerDay = number(value, "--new-per-day", 0, 10000);
    else if (arg == "--threads") o.threads = number(value, "--threads", 1, 256);
    else if (arg == "--max-connections") o.maxConnections = number(value, "--max-connections", 1, 100000);
    else if (arg == "--max-per-address") o.maxPerAddress = number(value, "--max-per-address", 1, 100000);
    else if (arg == "--handshake-ms") o.handshakeMs = number(value, "--handshake-ms", 100, 600000);
    else if (arg == "--idle-ms") o.idleMs = number(value, "--idle-ms", 100, 600000);
    else if (arg == "--head-ms") o.headMs = number(value, "--head-ms", 100, 600000);
    else if (arg == "--max-lessons") o.maxLessons = number(value, "--max-lessons", 1, 1000000);
    else if (arg == "--max-flashcards") o.maxFlashcards = number(value, "--max-flashcards", 1, 1000000);
    else usageError("unknown option " + arg);
  }
  if (o.dataDir.empty())
    usageError("--data-dir is required");
  if (o.contentDir.empty())
    usageError("--content-dir is required");
  // The password is never an argument: every local user can read a process's command line.
  if (!passwordFile.empty()) {
    // The file wins over the environment variable when both are given. An empty file fails here,
    // while an empty first line gives an empty password, which the check with --demo-user then
    // refuses.
    std::ifstream in(passwordFile);
    if (!in || !std::getline(in, o.demoPassword))
      usageError("cannot read the demo password from " + passwordFile);
  } else if (const char *fromEnvironment = std::getenv("SERVICE_DEMO_PASSWORD")) {
    o.demoPassword = fromEnvironment;
  }
  // Runs after the value was copied into the options, because the pointer from getenv may not
  // outlive the variable. It runs when the file was used too, so the password does not stay in the
  // environment for child processes to inherit.
  unsetenv("SERVICE_DEMO_PASSWORD");
  if (!o.demoUser.empty() && o.demoPassword.empty())
    usageError("--demo-user needs the demo password in SERVICE_DEMO_PASSWORD or in the file of --demo-password-file");
  if (o.demoUser.empty() && !o.demoPassword.empty())
    usageError("a demo password goes with --demo-user");
  return o;
}

std::mutex logMutex;

// A request's method and path as one log field: control characters, the escape sign and
// blanks are written as \xNN, so that no request can forge or split a log line.
std::string logText(const std::string &text) {
  if (text.empty())
    return "-";
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative, count as a control
    // character and give a negative index into digits. As unsigned it is 195 and passes through
    // unchanged.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7f || byte == '\\') {
      out += "\\x";
      // The high four bits, then the low four: a blank is 0x20, so 2 and 0 give \x20, and a
      // backslash, 0x5c, becomes \x5c.
      out.push_back(digits[byte >> 4]);
      out.push_back(digits[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

} // namespace

int main(int argc, char **argv) {
  Options options = parse(argc, argv);
  // The data folder holds accounts and sessions: whatever the service makes is its own alone.
  umask(077);

  // Signals are taken by one thread that stops the server; the request threads never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread is started, since a new thread inherits the mask of its creator. A
  // signal sent during start-up stays pending until the stopper thread waits for it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    Service service(options, loadContent(options.contentDir));
    seedContent(service.db, service.content);
    service.guestId = guestUserId(service.db);
    ensureDemoAccount(service);

    CertificateFiles tls = ensureCertificate(options.dataDir + "/tls");
    HttpLimits limits;
    // parse() has kept these counts at 1 or more, so the cast to an unsigned type cannot turn a
    // negative number into a huge limit.
    limits.maxConnections = static_cast<std::size_t>(options.maxConnections);
    limits.maxPerAddress = static_cast<std::size_t>(options.maxPerAddress);
    limits.postBody = kMaxBody;
    limits.handshake = std::chrono::milliseconds(options.handshakeMs);
    limits.idle = std::chrono::milliseconds(options.idleMs);
    limits.head = std::chrono::milliseconds(options.headMs);
    HttpServer server(tls.certificate, tls.privateKey, limits, options.threads);
    server.setLogger([](const HttpExchange &exchange) {
      auto ms = std::chrono::duration<double, std::milli>(exchange.duration).count();
      // The line is put together before the lock is taken, so threads wait for the output alone.
      // Milliseconds are cut, not rounded: 12.9 is logged as 12ms.
      std::string line = formatTime(nowSeconds()) + " " + logText(exchange.request.method) + " " +
                         logText(exchange.request.path) + " " + std::to_string(exchange.status) + " " +
                         std::to_string(exchange.bodyBytes) + "B " + std::to_string(static_cast<long>(ms)) + "ms";
      std::lock_guard guard(logMutex);
      std::cout << line << std::endl;
    });
    // Requests that no operation answers, and refusals of the HTTP layer (such as a body over
    // the size bound), still get an error body.
    server.setErrorBody([](httplib::Response &response) { replyRefusal(response, response.status); });
    // Registered on the server itself and not through the Router, so it answers without the client
    // headers or a session token.
    server.get("/api/ping", [](const httplib::Request &, httplib::Response &response) {
      replyJson(response, Json{{"status", "ok"}});
    });

    Router router(server, service);
    registerAccountRoutes(router);
    registerLibraryRoutes(router);
    registerLearningRoutes(router);
    registerEditingRoutes(router);
    registerEnrichRoutes(router);
    registerMediaRoutes(router);

    int port = server.bind("127.0.0.1", options.port);
    if (port <= 0)
      throw std::runtime_error("cannot listen on port " + std::to_string(options.port));
    // The port comes from bind() and not from the options, because --port 0 leaves the choice open
    // until then. The address is set before run(), as the links in replies are built on it.
    service.base = "https://127.0.0.1:" + std::to_string(port);

    std::thread stopper([&server, signals] {
      int received = 0;
      // Takes a blocked signal as a plain return value, so stop() runs in an ordinary thread and
      // not within the narrow limits of a signal handler.
      sigwait(&signals, &received);
      server.stop();
    });
    stopper.detach();

    // Printed after bind() so that the port is the real one. std::endl flushes, which lets a
    // program reading this through a pipe see the address without delay.
    std::cout << "ca file: " << std::filesystem::absolute(tls.certificate).string() << "\n"
              << "listening on " << service.base << std::endl;
    server.run();
    std::cout << "stopped" << std::endl;
  } catch (const std::exception &e) {
    std::cerr << "learning-service: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
