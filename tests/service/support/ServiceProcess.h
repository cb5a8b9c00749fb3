#pragma once
// Starts the stand-in service on a free loopback port with a fresh data folder and talks to it
// over HTTPS with the CA file it writes, as the client must.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {

using Json = nlohmann::ordered_json;

class ServiceProcess {
public:
  // Extra command-line arguments go after the standard ones.
  explicit ServiceProcess(std::vector<std::string> extraArgs = {});
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess &) = delete;
  ServiceProcess &operator=(const ServiceProcess &) = delete;

  int port() const { return port_; }
  int pid() const { return pid_; }
  const std::string &caFile() const { return caFile_; }
  const std::string &dataDir() const { return dataDir_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
  // The log lines written so far.
  std::vector<std::string> output();
  // Waits up to `timeout` for a log line holding `text`: a request is logged once its reply is sent.
  bool waitForOutput(const std::string &text, std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // A client that verifies the service's certificate with its CA file.
  std::unique_ptr<httplib::SSLClient> client() const;

  static constexpr const char *kDemoUser = "demo";
  const std::string &demoPassword() const { return demoPassword_; }

private:
  void stop();
  int pid_ = -1;
  int port_ = 0;
  std::string dataDir_, caFile_, demoPassword_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable ready_;
  bool ended_ = false;
  std::vector<std::string> lines_;
};

// The headers the client sends on every request.
httplib::Headers clientHeaders(const std::string &token, const std::string &device = "test-device");

struct Reply {
  int status = 0; // 0 when no reply came
  std::string body;
  httplib::Headers headers;
  Json json() const { return Json::parse(body, nullptr, false); }
  std::string header(const std::string &name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Calls the service the way the client does: the client's headers, parameters as the query
// string (GET) or a form body (POST).
class ApiClient {
public:
  explicit ApiClient(const ServiceProcess &service, std::string device = "test-device");
  Reply get(const std::string &path, const httplib::Params &params = {}, const std::string &token = "");
  Reply post(const std::string &path, const httplib::Params &params = {}, const std::string &token = "");
  Reply send(const std::string &method, const std::string &path, const httplib::Headers &headers,
             const std::string &body = "", const std::string &contentType = "");
  // A session token for the user; "" when refused.
  std::string signIn(const std::string &user, const std::string &password);

private:
  std::unique_ptr<httplib::SSLClient> client_;
  std::string device_;
};

} // namespace servicetest
