// What the service refuses and bounds: oversized or malformed requests, stalled connections,
// quotas of lessons and flashcards, repeated wrong passwords, and what it leaves on disk and
// in its log. Runs against a service with short deadlines and small quotas.
#include "RawConnection.h"
#include "ServiceProcess.h"

#include <QtTest>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <thread>

using namespace servicetest;
using namespace std::chrono_literals;

namespace {

// Passed to the service as options. The lesson test counts with its constant, but the flashcard
// test uses fixed lists of two and six cards chosen for a bound of 5, so a new value there means
// new lists.
constexpr int kMaxLessons = 3, kMaxFlashcards = 5;

// Builds a complete request head as raw bytes. Each line in `headers` must bring its own line end,
// because the last one added here forms the empty line that closes the head; without it the
// service would go on waiting for headers.
std::string head(const std::string &requestLine, const std::string &headers = "") {
  return requestLine + "\r\nHost: 127.0.0.1\r\nAccept: application/vnd.0.api-v1.11-app1.0.0-dev+json\r\n"
                       "Authorization: +raw\r\n" +
         headers + "\r\n";
}

std::string repeated(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// Only the permission bits, without the file type. A path that cannot be read gives -1, which
// equals no expected mode, so a missing file fails the comparison.
int mode(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

} // namespace

// The slots share one service and run in the order declared, so accounts, log lines and failed
// sign-ins add up. A new test that signs in has to stand before signInSlowsDownForOneAddress.
class TestServiceLimits : public QObject {
  Q_OBJECT
  std::unique_ptr<ServiceProcess> service;
  std::unique_ptr<ApiClient> api;
  std::string token;

  // A new account named after `prefix`; its session token.
  std::string newAccount(const std::string &prefix, std::string *name = nullptr) {
    // Counts across all prefixes and calls, so each row of a data-driven test gets a user name of
    // its own and starts with an empty quota. The reply to the registration is not looked at;
    // callers check the token instead.
    static int made = 0;
    std::string user = prefix + std::to_string(++made);
    api->post("/api/users", {{"username", user}, {"email", user + "@example.org"}, {"password", "secret1"},
                             {"acceptTerms", "true"}, {"newsletter", "false"}, {"version", "x"}});
    if (name)
      *name = user;
    return api->signIn(user, "secret1");
  }

private slots:
  void initTestCase() {
    // Deadlines of one second for the handshake and for idling and 2.5 seconds for a head keep the
    // stalling tests short. The waits in those tests are chosen against these values and have to
    // change with them.
    service = std::make_unique<ServiceProcess>(std::vector<std::string>{
        "--handshake-ms", "1000", "--idle-ms", "1000", "--head-ms", "2500", "--max-per-address", "100", "--max-lessons",
        std::to_string(kMaxLessons), "--max-flashcards", std::to_string(kMaxFlashcards)});
    api = std::make_unique<ApiClient>(*service);
    token = api->signIn(ServiceProcess::kDemoUser, service->demoPassword());
    QVERIFY(!token.empty());
  }
  void cleanupTestCase() {
    api.reset();
    service.reset();
  }

  // Each refusal comes at once, while the client still has the rest of its request to send.
  void refusals_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    // The values are streamed in the order of the columns above, and their types must match, or Qt
    // Test stops the run.
    auto row = [](const char *name, const std::string &bytes, int status, const char *error) {
      QTest::newRow(name) << QByteArray::fromStdString(bytes) << status << QString(error);
    };
    // A query of 9000 characters is refused here, while requestsWithinTheBoundsAreServed expects
    // one of 7000 to pass, so the bound has to lie between the two.
    row("request line too long", head("GET /api/ping?q=" + std::string(9000, 'a') + " HTTP/1.1"), 414, "uri_too_long");
    // No line end ever comes. The service must count the bytes while it waits, since a check made
    // only on complete lines would never run.
    row("request line without end", "GET /api/ping?q=" + std::string(40000, 'a'), 414, "uri_too_long");
    row("header line too long", head("GET /api/ping HTTP/1.1", "X-Long: " + std::string(9000, 'b') + "\r\n"), 431,
        "headers_too_large");
    // The 150 lines are only 11 bytes each, 1650 in all, so it is their number that is refused and
    // not their size.
    row("too many headers", head("GET /api/ping HTTP/1.1", repeated("X-Many: 1\r\n", 150)), 431, "headers_too_large");
    // Nine lines of about 4000 bytes, each less than half the length refused above. Together they
    // make some 36000 bytes, and that sum is over the bound.
    row("head too large", head("GET /api/ping HTTP/1.1", repeated("X-Big: " + std::string(4000, 'c') + "\r\n", 9)), 431,
        "headers_too_large");
    row("headers without end", "GET /api/ping HTTP/1.1\r\n" + repeated("X-Open: 1\r\n", 4000), 431,
        "headers_too_large");
    row("header line without end", "GET /api/ping HTTP/1.1\r\nX-Long: " + std::string(40000, 'b'), 431,
        "headers_too_large");
    // Only the head is sent. The refusal has to rest on the declared length, before a single byte
    // of the body arrives.
    row("declared form body over the bound", head("POST /api/sets HTTP/1.1", "Content-Length: 300000000\r\n"), 413,
        "too_large");
    row("body on a GET", head("GET /api/ping HTTP/1.1", "Content-Length: 500000000\r\n"), 413, "too_large");
    row("body of unknown length", head("POST /api/sets HTTP/1.1", "Transfer-Encoding: chunked\r\n"), 411,
        "length_required");
    row("no request line", "NOT HTTP AT ALL\r\n\r\n", 400, "bad_request");
    row("bad length", head("POST /api/sets HTTP/1.1", "Content-Length: ten\r\n"), 400, "bad_request");
  }
  // Sends the bytes over a raw connection, because an HTTP client would not produce such requests.
  // The JSON body must repeat the HTTP status in its error_code.
  void refusals() {
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, error);
    RawConnection raw(*service);
    QVERIFY(raw.connected());
    raw.send(request.toStdString());
    std::string reply = raw.receive(5s);
    QCOMPARE(RawConnection::status(reply), status);
    Json body = Json::parse(RawConnection::body(reply), nullptr, false);
    QCOMPARE(QString::fromStdString(body.value("error", "")), error);
    QCOMPARE(body.value("error_code", 0), status);
    // A refused request ends its connection.
    QVERIFY(raw.closedWithin(5s));
  }

  void multipartFormIsRefusedClearly() {
    // Sent with a valid session, so the refusal is about the content type and not about a missing
    // sign-in.
    Reply reply = api->send("POST", "/api/sets", clientHeaders(token), "--x\r\n\r\nname\r\n--x--",
                            "multipart/form-data; boundary=x");
    QCOMPARE(reply.status, 415);
    QCOMPARE(reply.json()["error_code"].get<int>(), 415);
    QCOMPARE(QString::fromStdString(reply.json()["error"]), QString("unsupported_media_type"));
  }

  void requestsWithinTheBoundsAreServed() {
    RawConnection raw(*service);
    // The counterpart to the refusals: 20 headers of about 1000 bytes each and a long query
    // together stay within the bounds, so tightening these too far shows up here.
    raw.send(head("GET /api/ping?q=" + std::string(7000, 'a') + " HTTP/1.1",
                  repeated("X-Some: " + std::string(1000, 'd') + "\r\n", 20) + "Connection: close\r\n"));
    QCOMPARE(RawConnection::status(raw.receive(5s)), 200);
  }

  // Stalled connections are closed by deadlines that no trickle of bytes renews.
  void stalledConnectionsAreClosed_data() {
    QTest::addColumn<QString>("stall");
    QTest::newRow("no TLS hello") << "silent tcp";
    QTest::newRow("TLS hello a byte at a time") << "tls drip";
    QTest::newRow("no request after the handshake") << "silent tls";
    QTest::newRow("head a byte at a time") << "drip";
    QTest::newRow("idle after a reply") << "idle";
  }
  void stalledConnectionsAreClosed() {
    QFETCH(QString, stall);
    // The second argument decides whether the TLS handshake is done. The two rows that stall
    // before or during it need the bare TCP connection.
    RawConnection raw(*service, stall != "silent tcp" && stall != "tls drip");
    QVERIFY(raw.connected());
    if (stall == "tls drip") {
      // The start of a TLS record announcing a long hello, then a byte every 200 ms: the
      // handshake's deadline holds however the bytes come.
      std::string record = std::string("\x16\x03\x01\x02\x00", 5) + std::string(60, '\x01');
      bool closed = false;
      // At 200 ms a byte, the 65 bytes would take 13 seconds, far longer than the one second
      // allowed for the handshake.
      for (char c : record) {
        // closedWithin also serves as the pause between bytes. The close may show up there or as a
        // failed send, and either one ends the loop.
        if (!raw.send(std::string(1, c)) || raw.closedWithin(200ms)) {
          closed = true;
          break;
        }
      }
      QVERIFY(closed);
      return;
    }
    if (stall == "drip") {
      // One byte every 200 ms, for longer than the head may take: the service closes first.
      std::string request = head("GET /api/ping HTTP/1.1", repeated("X-Slow: 1\r\n", 20));
      bool closed = false;
      // The head has more than 240 bytes and would need over 48 seconds. A byte arrives well
      // within the idle time of one second, so it must be the deadline for the whole head that
      // closes the connection.
      for (char c : request) {
        if (!raw.send(std::string(1, c)) || raw.closedWithin(200ms)) {
          closed = true;
          break;
        }
      }
      QVERIFY(closed);
      return;
    }
    if (stall == "idle") {
      raw.send(head("GET /api/ping HTTP/1.1"));
      // The first 12 characters, "HTTP/1.1 200", are enough to read the status.
      QCOMPARE(RawConnection::status(raw.receive(1500ms).substr(0, 12)), 200);
    }
    // Reached by the rows that send nothing more: the two silent ones, and the idle one after its
    // reply.
    QVERIFY(raw.closedWithin(10s));
  }

  void stalledConnectionsLockNobodyOut() {
    // Owns the connections until the test ends. Dropping one earlier would close it from this side
    // and give its place back.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    // Makes 80 connections, below the 100 allowed for one address, half without a handshake and
    // half stuck in the middle of a head.
    for (int i = 0; i < 40; ++i) {
      stalled.push_back(std::make_unique<RawConnection>(*service, false));
      stalled.push_back(std::make_unique<RawConnection>(*service, true));
      stalled.back()->send("GET /api/ping HTTP/1.1\r\nX-Slow:");
    }
    ApiClient fresh(*service, "another-device");
    for (int i = 0; i < 10; ++i)
      QCOMPARE(fresh.get("/api/ping").status, 200);
  }

  // Silent connections from one address hold at most that address's share of the places: the
  // rest are closed at once, and a client elsewhere is answered straight away.
  void oneAddressCannotLockOthersOut() {
    std::vector<std::unique_ptr<RawConnection>> silent;
    // Six times the share of 100 set in initTestCase, from a second loopback address so that the
    // default one keeps its own share.
    for (int i = 0; i < 600; ++i) {
      silent.push_back(std::make_unique<RawConnection>(*service, false, "127.0.0.2"));
      // Holds even past the share, because the connection is accepted first and closed afterwards.
      QVERIFY(silent.back()->connected());
    }
    QVERIFY(silent.back()->closedWithin(2s)); // past the share
    RawConnection other(*service);
    QVERIFY(other.connected());
    other.send(head("GET /api/ping HTTP/1.1", "Connection: close\r\n"));
    QCOMPARE(RawConnection::status(other.receive(1s)), 200);
  }

  void logLinesCannotBeForged() {
    RawConnection raw(*service);
    // The path holds an encoded line break followed by text shaped like a log line, and an encoded
    // escape character that a terminal would obey.
    raw.send(head("GET /api/x%0a2026-01-01%2000:00:00%20GET%20/forged%20200%1b[2J HTTP/1.1", "Connection: close\r\n"));
    QCOMPARE(RawConnection::status(raw.receive(5s)), 404);
    // The log arrives from another process, so the line may come later than the reply.
    QVERIFY(service->waitForOutput(" 404 "));
    bool logged = false;
    for (const auto &line : service->output()) {
      // The forged text may appear only on a line that also holds the escaped line break, that is,
      // inside the entry of the real request.
      QVERIFY(line.find("/forged") == std::string::npos || line.find("/api/x\\x0a") != std::string::npos);
      QVERIFY(line.find('\x1b') == std::string::npos);
      // Blanks within the path are written as \x20, so a plain blank still separates the fields of
      // the line.
      logged = logged || line.find("GET /api/x\\x0a2026-01-01\\x2000:00:00\\x20GET\\x20/forged\\x20200\\x1b[2J 404") !=
                             std::string::npos;
    }
    QVERIFY(logged);
  }

  void loggedDurationIsThatOfTheRequest() {
    // A head sent over more than a second, then a request refused at once: each line has its own time.
    auto lines = [this](const char *text) {
      int n = 0;
      for (const auto &line : service->output())
        n += line.find(text) != std::string::npos ? 1 : 0;
      return n;
    };
    // Earlier tests have left lines of both kinds in the log, so the wait below is for these
    // counts to grow.
    const int pings = lines("GET /api/ping 200"), refusals = lines(" 414 ");
    RawConnection slow(*service);
    std::string request = head("GET /api/ping?slow=1 HTTP/1.1", "Connection: close\r\n");
    slow.send(request.substr(0, 10));
    // Longer than the 1000 ms checked at the end, and shorter than the 2500 ms a head may take, so
    // the request is slow but still served.
    std::this_thread::sleep_for(1200ms);
    slow.send(request.substr(10));
    QCOMPARE(RawConnection::status(slow.receive(5s)), 200);
    RawConnection refused(*service);
    refused.send(head("GET /api/ping?q=" + std::string(9000, 'a') + " HTTP/1.1"));
    QCOMPARE(RawConnection::status(refused.receive(5s)), 414);
    QTRY_VERIFY_WITH_TIMEOUT(lines("GET /api/ping 200") > pings && lines(" 414 ") > refusals, 5000);
    // The duration is the number after the last blank of the line.
    auto millis = [](const std::string &line) { return std::atol(line.substr(line.rfind(' ') + 1).c_str()); };
    // Starting at -1 makes both checks fail if no matching line is found.
    long slowMs = -1, refusedMs = -1;
    for (const auto &line : service->output()) {
      // The query is not part of the logged path. Quick pings from other tests match as well, so
      // the longest one is kept; for the refusal, the last line found is the newest.
      if (line.find("GET /api/ping 200") != std::string::npos)
        slowMs = std::max(slowMs, millis(line));
      if (line.find(" 414 ") != std::string::npos)
        refusedMs = millis(line);
    }
    QVERIFY2(slowMs >= 1000, std::to_string(slowMs).c_str());
    QVERIFY2(refusedMs >= 0 && refusedMs < slowMs, std::to_string(refusedMs).c_str());
  }

  void lessonsPerUserHaveAQuota() {
    std::string own = newAccount("quota");
    QVERIFY(!own.empty());
    for (int i = 0; i < kMaxLessons; ++i)
      QCOMPARE(api->post("/api/sets", {{"name", "L" + std::to_string(i)}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}},
                         own).status,
               200);
    // With three lessons stored, the fourth is refused as a validation error on the name, so a
    // client can show it beside a field of its form.
    Reply over = api->post("/api/sets", {{"name", "One more"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}}, own);
    QCOMPARE(over.status, 400);
    QCOMPARE(QString::fromStdString(over.json()["error"]), QString("validation_error"));
    QVERIFY(!over.json()["error_data"].value("name", "").empty());
    // Deleting one makes room again.
    Json mine = api->get("/api/sets/my", {{"limit", "0"}, {"offset", "0"}}, own).json();
    QCOMPARE(mine["count"].get<int>(), kMaxLessons);
    std::string first = std::to_string(mine["items"][0]["id"].get<int>());
    // The quota counts the lessons that exist now and not those ever made, so the next creation
    // has to succeed.
    QCOMPARE(api->post("/api/sets/" + first + "/delete", {}, own).status, 204);
    QCOMPARE(api->post("/api/sets", {{"name", "Again"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}}, own).status,
             200);
  }

  void flashcardsPerLessonHaveAQuota_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("field");
    QTest::newRow("made with too many") << "create" << "questions";
    QTest::newRow("appended past the bound") << "append" << "questions";
    QTest::newRow("added one by one") << "single" << "q_text";
  }
  // Reaches the bound of five in three ways: six cards at once, 2 + 2 + 2, or 2 + 2 + 1 + 1. The
  // last step is the one refused, and the error names the field that this way of adding uses.
  void flashcardsPerLessonHaveAQuota() {
    QFETCH(QString, way);
    QFETCH(QString, field);
    std::string own = newAccount("cards");
    QVERIFY(!own.empty());
    Json six = Json::array({"a - b", "c - d", "e - f", "g - h", "i - j", "k - l"});
    Json two = Json::array({"a - b", "c - d"});
    httplib::Params lesson{{"name", "Cards"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}};
    Reply over;
    if (way == "create") {
      lesson.emplace("questions", six.dump());
      over = api->post("/api/sets", lesson, own);
    } else {
      lesson.emplace("questions", two.dump());
      std::string id = std::to_string(api->post("/api/sets", lesson, own).json()["id"].get<int>());
      QCOMPARE(api->post("/api/sets/" + id + "/put", {{"questions", two.dump()}}, own).status, 204);
      if (way == "append") {
        // Four cards are stored and one more would fit, but the two are refused together. The
        // lesson stays at four and is not filled up to five.
        over = api->post("/api/sets/" + id + "/put", {{"questions", two.dump()}}, own);
      } else {
        QCOMPARE(api->post("/api/sets/" + id + "/flashcards", {{"q_text", "five"}, {"a_text", "5"}}, own).status, 200);
        over = api->post("/api/sets/" + id + "/flashcards", {{"q_text", "six"}, {"a_text", "6"}}, own);
      }
      // The refused change adds nothing.
      QCOMPARE(api->get("/api/sets/" + id, {}, own).json()["flashcards"].size(), std::size_t(way == "append" ? 4 : 5));
    }
    QCOMPARE(over.status, 400);
    QCOMPARE(QString::fromStdString(over.json()["error"]), QString("validation_error"));
    QVERIFY(!over.json()["error_data"].value(field.toStdString(), "").empty());
  }

  void dataIsOwnerOnlyAndThePasswordNotAnArgument() {
    QCOMPARE(mode(service->dataDir()), 0700);
    QCOMPARE(mode(service->dataDir() + "/service.db"), 0600);
    // SQLite's write-ahead log holds recently written data, so it needs the same restriction as
    // the database itself.
    QCOMPARE(mode(service->dataDir() + "/service.db-wal"), 0600);
    std::ifstream cmdline("/proc/" + std::to_string(service->pid()) + "/cmdline");
    // The extra parentheses keep this from being read as a function declaration. The arguments are
    // separated by zero bytes, which the string keeps, so the search below covers all of them.
    std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // Without this, a file that could not be read would let the next check pass.
    QVERIFY(!arguments.empty());
    QVERIFY(arguments.find(service->demoPassword()) == std::string::npos);
  }

  void signInSlowsDownAfterWrongPasswords() {
    std::string user;
    QVERIFY(!newAccount("guessed", &user).empty());
    for (int i = 0; i < 5; ++i)
      QCOMPARE(api->post("/api/auth/tokens", {{"login", user}, {"password", "guess" + std::to_string(i)}}).status, 401);
    // Now even the right password waits; the reply says for how long.
    Reply held = api->post("/api/auth/tokens", {{"login", user}, {"password", "secret1"}});
    QCOMPARE(held.status, 429);
    QCOMPARE(QString::fromStdString(held.json()["error"]), QString("validation_error"));
    QVERIFY(!held.json()["error_data"].value("password", "").empty());
    // A missing or unreadable number becomes 0 and fails the next check.
    int seconds = std::atoi(held.header("Retry-After").c_str());
    QVERIFY(seconds >= 1);
    // Other accounts are not held up by it.
    QVERIFY(!api->signIn(ServiceProcess::kDemoUser, service->demoPassword()).empty());
    // Waits a little longer than told, because the reply gives whole seconds.
    std::this_thread::sleep_for(std::chrono::seconds(seconds) + 200ms);
    QVERIFY(!api->signIn(user, "secret1").empty());
    // The right password clears the account's record.
    QCOMPARE(api->post("/api/auth/tokens", {{"login", user}, {"password", "wrong"}}).status, 401);
  }

  // Last: it holds up sign-in from this address for a while.
  void signInSlowsDownForOneAddress() {
    int refused = 0, held = 0;
    // Uses a new name each time, so no single account collects the failures, and stops at the
    // first reply that holds the address back.
    for (int i = 0; i < 30 && held == 0; ++i) {
      Reply reply = api->post("/api/auth/tokens", {{"login", "nobody" + std::to_string(i)}, {"password", "x"}});
      // An unknown login gets 400 here, unlike the 401 for a wrong password on an existing
      // account.
      refused += reply.status == 400 ? 1 : 0;
      held += reply.status == 429 ? 1 : 0;
    }
    QVERIFY(held == 1);
    QVERIFY(refused <= 20);
    // The right password of an account that took no part is held as well, which shows that the
    // address is being slowed and not a user name.
    QCOMPARE(api->post("/api/auth/tokens", {{"login", ServiceProcess::kDemoUser}, {"password", service->demoPassword()}})
                 .status,
             429);
  }
};

QTEST_GUILESS_MAIN(TestServiceLimits)
#include "tst_service_limits.moc"
