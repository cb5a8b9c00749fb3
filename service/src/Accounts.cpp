/*
 * Serves registration, sign-in, sign-out and user listings, and sets up the demo account named in
 * the options. A session starts in issueToken, which stores the hash of a random token;
 * resolveCaller finds the session by that hash and logout deletes its row. Route handlers learn
 * who is asking from a Caller and refuse a request by throwing, so a reply is written only on
 * success. The request handlers compute password digests with the database lock released and take
 * it again for the writes.
 */
#include "Accounts.h"

#include "Crypto.h"
#include "Library.h"
#include "Router.h"
#include "Time.h"

#include <iostream>
#include <regex>

namespace service {

// Runs in a transaction of its own, so the user and the folders appear together or not at all.
// SQLite does not nest BEGIN, so no caller may have a Transaction open. The callers here already
// hold the database lock, which is taken a second time in the same thread. They also look for a
// taken name first; this function does not.
std::int64_t createAccount(Database &db, const std::string &name, const std::optional<std::string> &email,
                           const std::string &passwordHash, bool newsletter, const std::string &version) {
  auto lock = db.lock();
  Database::Transaction tx(db);
  db.prepare("INSERT INTO users(name, email, password, kind, created, newsletter, version) "
             "VALUES(?, ?, ?, 'user', ?, ?, ?)")
      .with(name, email, passwordHash, nowSeconds(), newsletter, version)
      .run();
  // Read before the folder inserts, which would replace it with the id of a folder.
  std::int64_t id = db.lastInsertId();
  // Adds one folder per tutorial course; without such a course the SELECT gives no rows and
  // nothing is added. The placeholder is the user's id, the bare id column the course's.
  db.prepare("INSERT INTO folders(user_id, name, type, course_id, picture, position) "
             "SELECT ?, name, 'tutorial', id, picture, 0 FROM courses WHERE kind = 'tutorial'")
      .with(id)
      .run();
  db.prepare("INSERT INTO folders(user_id, name, type, picture, position) "
             "VALUES(?, 'My lessons', 'mySets', 'my-lessons', 1)")
      .with(id)
      .run();
  tx.commit();
  return id;
}

// An empty demo user name means no demo account. An account that exists gets only a new password
// digest; its folders and lessons stay as they are.
void ensureDemoAccount(Service &service) {
  const Options &o = service.options;
  if (o.demoUser.empty())
    return;
  // Held from the lookup to the end, so no registration can take the name in between.
  auto lock = service.db.lock();
  auto find = service.db.prepare("SELECT id FROM users WHERE name = ? AND kind = 'user'").with(o.demoUser);
  if (find.step()) {
    service.db.prepare("UPDATE users SET password = ? WHERE id = ?")
        .with(hashPassword(o.demoPassword), find.integer(0))
        .run();
    return;
  }
  std::int64_t id = createAccount(service.db, o.demoUser, std::nullopt, hashPassword(o.demoPassword),
                                  false, "demo");
  // Begun only after createAccount has committed; opened any earlier, it would make the BEGIN in
  // there fail.
  Database::Transaction tx(service.db);
  furnishDemoAccount(service.db, service.content, id);
  tx.commit();
}

// Splits at the first "+", so a device may contain one itself: "ab+my+pad" gives the token "ab"
// and the device "my+pad". An empty token, as in "+pad", makes a guest with userId 0 and no
// tokenHash, without asking the database.
Caller resolveCaller(Service &service, const httplib::Request &request) {
  Caller caller;
  std::string header = request.get_header_value("Authorization");
  auto plus = header.find('+');
  if (!request.has_header("Authorization") || plus == std::string::npos)
    throw ApiError(401, "unauthorized", "The Authorization header must be \"{token}+{device}\".");
  std::string token = header.substr(0, plus);
  caller.device = header.substr(plus + 1);
  if (caller.device.empty() || caller.device.size() > 200)
    throw ApiError(401, "unauthorized", "The Authorization header names no device.");
  if (token.empty())
    return caller;
  caller.tokenHash = sha256Hex(token);
  // Declared before the statement, so on leaving the statement is reset first and the read
  // transaction ends after it.
  auto lock = service.db.read();
  // A session is over in the very second stored in expires; issueToken deletes by the opposite
  // test.
  auto find = service.db.prepare("SELECT user_id FROM tokens WHERE hash = ? AND expires > ?")
                  .with(caller.tokenHash, nowSeconds());
  if (!find.step())
    throw ApiError(401, "invalid_token", "The session has expired. Please sign in again.");
  caller.userId = find.integer(0);
  return caller;
}

namespace {

bool validEmail(const std::string &email) {
  static const std::regex pattern(R"([^@\s]{1,64}@[^@\s.]+(\.[^@\s.]+)+)");
  return email.size() <= 254 && std::regex_match(email, pattern);
}

// Allows no @, which validEmail demands, so a registered name cannot equal someone's e-mail
// address and the combined lookup in issueToken stays unambiguous.
bool validUserName(const std::string &name) {
  static const std::regex pattern(R"([A-Za-z0-9_.-]{3,32})");
  return std::regex_match(name, pattern);
}

// The order matters: the throttle is asked before the password is checked, an unknown login counts
// as a failure under user id 0, and only a verified password reaches throttle.succeeded.
void issueToken(Router &router, const httplib::Request &request, httplib::Response &response,
                const Caller &caller) {
  Params params(request);
  Validation v;
  auto login = params.text("login", 254);
  auto password = params.text("password", 1024);
  if (!login || login->empty())
    v.add("login", "Enter your user name or e-mail address.");
  if (!password || password->empty())
    v.add("password", "Enter your password.");
  v.check();
  Database &db = router.service.db;
  SignInThrottle &throttle = router.service.signIns;
  const std::string &address = request.remote_addr;
  auto lock = db.lock();
  auto find = db.prepare("SELECT id, password FROM users WHERE kind = 'user' AND (name = ?1 OR email = ?1)")
                  .with(*login);
  bool known = find.step();
  // Copied out here because lock.unlock() resets the statement, after which its columns cannot be
  // read.
  std::int64_t userId = known ? find.integer(0) : 0;
  std::string stored = known ? find.text(1) : std::string();
  lock.unlock(); // the slow digest runs without holding up other requests
  // While the account or the address has to wait, no password is even tried.
  if (std::int64_t seconds = throttle.wait(userId, address)) {
    ApiError slowDown(429, "validation_error", "Too many wrong passwords. Please try again in " +
                                                   std::to_string(seconds) + " s.");
    slowDown.data = Json{{"password", slowDown.what()}};
    slowDown.retryAfter = seconds;
    throw slowDown;
  }
  if (!known) {
    throttle.failed(0, address);
    throw ApiError(400, "invalid_user", "There is no account with this user name or e-mail address.");
  }
  if (!verifyPassword(*password, stored)) {
    throttle.failed(userId, address);
    throw ApiError(401, "invalid_password", "The password is wrong.");
  }
  throttle.succeeded(userId);
  // 32 random bytes make 64 hex digits. The table gets only their hash, so the token cannot be
  // read back from it later.
  std::string token = randomHex(32);
  std::int64_t now = nowSeconds();
  lock.lock();
  // Clears the expired sessions of all users, not just of this one.
  db.prepare("DELETE FROM tokens WHERE expires <= ?").with(now).run();
  // The row holds a point in time, the reply a duration: a sign-in at second 1000 stores 87400 and
  // replies 86400.
  db.prepare("INSERT INTO tokens VALUES(?, ?, ?, ?)")
      .with(sha256Hex(token), userId, caller.device, now + kTokenLifetime)
      .run();
  db.prepare("UPDATE users SET lastvisit = ? WHERE id = ?").with(now, userId).run();
  replyJson(response, Json{{"token", token}, {"expires", kTokenLifetime}});
}

// Collects the faults of all fields before refusing, so the form gets them in one reply. A missing
// parameter becomes empty text and meets the same checks as an empty one.
void addUser(Router &router, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  Validation v;
  auto name = params.text("username", 200).value_or("");
  auto email = params.text("email", 300).value_or("");
  auto password = params.text("password", 1024).value_or("");
  bool acceptTerms = params.flag("acceptTerms");
  bool newsletter = params.flag("newsletter");
  auto version = params.text("version", 200).value_or("");
  if (name.empty())
    v.add("username", "Choose a user name.");
  else if (!validUserName(name))
    v.add("username", "A user name has 3 to 32 letters, digits or the signs . _ -");
  if (email.empty())
    v.add("email", "Enter your e-mail address.");
  else if (!validEmail(email))
    v.add("email", "This is not an e-mail address.");
  if (password.size() < 6)
    v.add("password", "A password has at least 6 characters.");
  if (!acceptTerms)
    v.add("acceptTerms", "Accept the terms of use to register.");
  Database &db = router.service.db;
  // The lookups come before v.check(), so a taken name is reported along with the other faults.
  // Empty values skip them, having a message already.
  auto lock = db.lock();
  if (!name.empty() && db.prepare("SELECT 1 FROM users WHERE name = ?").with(name).step())
    v.add("username", "This user name is taken.");
  if (!email.empty() && db.prepare("SELECT 1 FROM users WHERE email = ?").with(email).step())
    v.add("email", "An account with this e-mail address exists already.");
  v.check();
  lock.unlock();
  std::string hash = hashPassword(password);
  lock.lock();
  // Checked again under the lock: another registration may have taken the name meanwhile.
  if (db.prepare("SELECT 1 FROM users WHERE name = ? OR email = ?").with(name, email).step())
    invalid("username", "This user name is taken.");
  // Still under the lock of the second check, so no other registration gets between the check and
  // the insert.
  std::int64_t id = createAccount(db, name, email, hash, newsletter, version);
  replyJson(response, Json{{"id", id}});
}

// A limit of 0, also the default, reads up to 100 rows, while page() is given the 0 itself. With
// limit=20 and offset=40 the 41st to 60th users by id are listed.
void listUsers(Router &router, const httplib::Request &request, httplib::Response &response) {
  Params params(request);
  std::uint32_t limit = params.number("limit", 0, 1000), offset = params.number("offset", 0);
  Database &db = router.service.db;
  // Held over both queries, so the total and the rows describe the same state.
  auto lock = db.lock();
  auto count = db.prepare("SELECT COUNT(*) FROM users WHERE kind = 'user'");
  count.step();
  auto rows = db.prepare("SELECT id FROM users WHERE kind = 'user' ORDER BY id LIMIT ? OFFSET ?")
                  .with(limit == 0 ? 100 : limit, offset);
  Json items = Json::array();
  while (rows.step())
    items.push_back(userJson(db, rows.integer(0)));
  replyJson(response, page(std::move(items), static_cast<std::size_t>(count.integer(0)), limit, offset));
}

void userDetails(Router &router, const httplib::Request &request, httplib::Response &response,
                 const Caller &caller) {
  std::int64_t id = pathId(request, 1);
  Service &service = router.service;
  auto lock = service.db.lock();
  // A user of another kind is answered like an id that does not exist.
  if (!service.db.prepare("SELECT 1 FROM users WHERE id = ? AND kind IN ('user', 'system')").with(id).step())
    notFound("User");
  Json user = userJson(service.db, id);
  user["tags"] = Json::array();
  Json sets = Json::array();
  auto rows = service.db.prepare("SELECT id FROM sets WHERE owner_id = ? AND deleted = 0 ORDER BY id").with(id);
  while (rows.step()) {
    auto set = loadSet(service.db, rows.integer(0));
    // Decided set by set for this caller, so two callers can get different lists for the same
    // user. A set that does not load is left out.
    if (set && canSee(*set, caller))
      sets.push_back(setJson(service, *set, caller, {180}, false));
  }
  user["sets"] = std::move(sets);
  replyJson(response, user);
}

} // namespace

// The handlers keep a reference to the router, which must therefore outlive them.
void registerAccountRoutes(Router &router) {
  router.post("/api/auth/tokens", Access::Open,
              [&router](const auto &rq, auto &rs, const Caller &c) { issueToken(router, rq, rs, c); });
  // The handler checks nothing itself; the empty reply only tells the client that its request got
  // past Access::Token.
  router.get("/api/auth/account", Access::Token,
             [](const auto &, auto &rs, const Caller &) { replyNoContent(rs); });
  router.post("/api/auth/logout", Access::Open, [&router](const auto &, auto &rs, const Caller &c) {
    // A guest has no tokenHash and gets the same empty reply. Only the session of this request
    // ends; the user's other tokens stay valid.
    if (!c.tokenHash.empty()) {
      auto lock = router.service.db.lock();
      router.service.db.prepare("DELETE FROM tokens WHERE hash = ?").with(c.tokenHash).run();
    }
    replyNoContent(rs);
  });
  router.post("/api/users", Access::Open,
              [&router](const auto &rq, auto &rs, const Caller &) { addUser(router, rq, rs); });
  router.get("/api/users", Access::Token,
             [&router](const auto &rq, auto &rs, const Caller &) { listUsers(router, rq, rs); });
  router.post("/api/users/recovery", Access::Open, [&router](const auto &rq, auto &rs, const Caller &) {
    // The same answer whether the account exists or not; the stand-in sends no mail.
    Params(rq).required("username", 254);
    replyNoContent(rs);
  });
  // The digits are group 1 of the pattern, which userDetails reads with pathId(request, 1).
  router.get(R"(/api/users/(\d+))", Access::Token,
             [&router](const auto &rq, auto &rs, const Caller &c) { userDetails(router, rq, rs, c); });
  router.get("/api/server/config", Access::Open, [](const auto &, auto &rs, const Caller &c) {
    replyJson(rs, Json{{"actionSpeechToText", c.signedIn()}, {"apiVersion", "1.11"}});
  });
}

} // namespace service
