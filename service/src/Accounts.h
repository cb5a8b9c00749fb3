#pragma once
#include "Api.h"
#include "Service.h"

namespace service {

constexpr std::int64_t kTokenLifetime = 86400; // seconds

// Makes an account with its tutorial folder and its own-lessons folder.
std::int64_t createAccount(Database &db, const std::string &name, const std::optional<std::string> &email,
                           const std::string &passwordHash, bool newsletter, const std::string &version);

// Makes the demo account from the command line (or renews its password).
void ensureDemoAccount(Service &service);

// Reads the "Authorization" header ("{token}+{device}"); an unknown or expired token is refused.
Caller resolveCaller(Service &service, const httplib::Request &request);

} // namespace service
