// Byte downloads of the content's pictures and recordings.
#include "Router.h"

#include <fstream>
#include <sstream>

namespace service {
namespace {

void sendFile(Service &service, const Caller &caller, const std::map<std::string, std::string> &index,
              const std::string &name, const char *type, httplib::Response &response) {
  // The name is only a key into the index made from the content folder; it never becomes a path.
  auto it = index.find(name);
  if (it == index.end())
    notFound("File");
  std::ifstream in(it->second, std::ios::binary);
  if (!in)
    notFound("File");
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string who = caller.signedIn() ? "user:" + std::to_string(caller.userId) : "device:" + caller.device;
  if (service.downloads.count(who, service.options.downloadLimit))
    response.set_header("Warning", "limit");
  response.set_content(bytes.str(), type);
}

} // namespace

void registerMediaRoutes(Router &router) {
  Service &s = router.service;
  router.get(R"(/files/img/(\d{1,4})/([a-z0-9-]{1,64})\.png)", Access::Open,
             [&s](const auto &rq, auto &rs, const Caller &c) {
               sendFile(s, c, s.content.pictures, rq.matches[2].str(), "image/png", rs);
             });
  router.get(R"(/files/snd/([0-9a-f]{16})\.wav)", Access::Open, [&s](const auto &rq, auto &rs, const Caller &c) {
    sendFile(s, c, s.content.recordings, rq.matches[1].str(), "audio/wav", rs);
  });
}

} // namespace service
