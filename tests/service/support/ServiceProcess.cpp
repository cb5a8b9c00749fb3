/*
 * Starts the service binary as a child process with its own data directory and demo password,
 * learns its port from its output, and offers HTTP clients for it. A reader thread collects the
 * output line by line and shares the lines, the port and the end flag under one mutex; the
 * constructor and waitForOutput() sleep on its condition variable. ApiClient wraps one client and
 * turns each result into a plain Reply. The service must be up before a client is made, which the
 * constructor sees to by waiting or throwing.
 */
#include "ServiceProcess.h"

#include <openssl/rand.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

extern char **environ;

namespace servicetest {
namespace {

// Two hex digits per byte, high half first: 0xa7 becomes "a7", and 6 bytes give 12 characters.
std::string randomText(int bytes) {
  std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes));
  RAND_bytes(buffer.data(), bytes);
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : buffer) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

} // namespace

ServiceProcess::ServiceProcess(std::vector<std::string> extraArgs) {
  // A refused upload ends with the service closing while the test still writes: a failed
  // write, not the end of the test.
  signal(SIGPIPE, SIG_IGN);
  dataDir_ = (std::filesystem::temp_directory_path() / ("learning-service-" + randomText(6))).string();
  std::filesystem::create_directories(dataDir_);
  demoPassword_ = "pw-" + randomText(6);
  // Port 0 lets the system pick a free one, so several services can run side by side.
  std::vector<std::string> args = {SERVICE_BINARY, "--port", "0", "--data-dir", dataDir_,
                                   "--content-dir", SERVICE_CONTENT_DIR, "--demo-user", kDemoUser};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  // These pointers lead into the strings of args, which must not change or go away before
  // execve(). The list ends with a null, as execve() requires.
  std::vector<char *> argv;
  for (auto &a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // The password goes in the environment, never on the command line.
  std::vector<std::string> environment = {"SERVICE_DEMO_PASSWORD=" + demoPassword_};
  // Leaves out a password inherited from the caller, so the child sees a single value.
  for (char **e = environ; *e; ++e)
    if (std::string(*e).rfind("SERVICE_DEMO_PASSWORD=", 0) != 0)
      environment.emplace_back(*e);
  std::vector<char *> envp;
  for (auto &e : environment)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    throw std::runtime_error("pipe failed");
  // All strings are built before the fork, so the child has nothing left to do but system calls.
  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error("cannot start the service");
  if (pid_ == 0) {
    // The service ends with the test that started it, even when the test crashes.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execve(argv[0], argv.data(), envp.data());
    // Reached when execve() fails. _exit() skips the exit handlers and buffers copied from the
    // test.
    _exit(127);
  }
  // With this end left open in the test, the reader would never see the end of the output.
  close(pipeFds[1]);

  reader_ = std::thread([this, fd = pipeFds[0]] {
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
      // A read can stop in the middle of a line; the remainder waits here for the next one.
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        std::lock_guard guard(mutex_);
        lines_.push_back(line);
        ready_.notify_all();
        // The constructor waits for the port alone, so this line has to come before the listening
        // line for client() to find the path. The offsets 9 and 31 are the lengths of the two
        // prefixes.
        if (line.rfind("ca file: ", 0) == 0)
          caFile_ = line.substr(9);
        if (line.rfind("listening on https://127.0.0.1:", 0) == 0) {
          port_ = std::atoi(line.c_str() + 31);
          ready_.notify_all();
        }
      }
    }
    close(fd);
    std::lock_guard guard(mutex_);
    // Wakes waiters that would otherwise sit out their whole timeout.
    ended_ = true;
    ready_.notify_all();
  });
  std::unique_lock lock(mutex_);
  bool started = ready_.wait_for(lock, std::chrono::seconds(30), [&] { return port_ != 0 || ended_; }) && port_ != 0;
  // stop() joins the reader, which needs this mutex to finish; holding it would deadlock.
  lock.unlock();
  if (!started) {
    // A constructor that throws gets no destructor call, so the child, thread and directory are
    // cleared up here.
    stop();
    throw std::runtime_error("the service did not start");
  }
}

ServiceProcess::~ServiceProcess() { stop(); }

// The order matters: the child's end closes the pipe, which ends the reader, and the directory
// goes once the child no longer writes to it. A second call finds no pid and no thread to wait
// for.
void ServiceProcess::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (reader_.joinable())
    reader_.join();
  std::error_code ignored;
  std::filesystem::remove_all(dataDir_, ignored);
}

bool ServiceProcess::waitForOutput(const std::string &text, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Lines printed before the call count too.
  return ready_.wait_for(lock, timeout, [&] {
    for (const auto &line : lines_)
      if (line.find(text) != std::string::npos)
        return true;
    return ended_;
  }) && !ended_;
}

std::vector<std::string> ServiceProcess::output() {
  std::lock_guard guard(mutex_);
  return lines_;
}

std::unique_ptr<httplib::SSLClient> ServiceProcess::client() const {
  auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
  c->set_ca_cert_path(caFile_.c_str());
  c->enable_server_certificate_verification(true);
  c->set_connection_timeout(10);
  c->set_read_timeout(30);
  c->set_keep_alive(true);
  return c;
}

// Token "abc" and device "d1" give the authorization "abc+d1".
httplib::Headers clientHeaders(const std::string &token, const std::string &device) {
  return {{"Authorization", token + "+" + device},
          {"Accept", "application/vnd.0.api-v1.11-app1.0.0-dev+json"},
          {"Accept-Encoding", "gzip"},
          {"Connection", "Keep-Alive"}};
}

namespace {

// Without a response the Reply keeps its default values.
Reply toReply(const httplib::Result &result) {
  Reply reply;
  if (result) {
    reply.status = result->status;
    reply.body = result->body;
    reply.headers = result->headers;
  }
  return reply;
}

} // namespace

ApiClient::ApiClient(const ServiceProcess &service, std::string device)
    : client_(service.client()), device_(std::move(device)) {}

Reply ApiClient::get(const std::string &path, const httplib::Params &params, const std::string &token) {
  std::string query = httplib::detail::params_to_query_str(params);
  return toReply(client_->Get((query.empty() ? path : path + "?" + query).c_str(), clientHeaders(token, device_)));
}

Reply ApiClient::post(const std::string &path, const httplib::Params &params, const std::string &token) {
  return toReply(client_->Post(path.c_str(), clientHeaders(token, device_), params));
}

// Sends the headers as given; unlike get() and post() it adds no token or device.
Reply ApiClient::send(const std::string &method, const std::string &path, const httplib::Headers &headers,
                      const std::string &body, const std::string &contentType) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  request.headers = headers;
  request.body = body;
  if (!contentType.empty())
    request.set_header("Content-Type", contentType);
  return toReply(client_->send(request));
}

// Gives the token, or an empty string if the sign-in is refused.
std::string ApiClient::signIn(const std::string &user, const std::string &password) {
  Reply reply = post("/api/auth/tokens", {{"login", user}, {"password", password}});
  Json json = reply.json();
  return reply.status == 200 && json.contains("token") ? json["token"].get<std::string>() : std::string();
}

} // namespace servicetest
