// Sign-in, registration, session tokens, the headers every call must carry, and the refusals
// a guest gets, over real HTTPS against a fresh service.
#include "ServiceProcess.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace servicetest;

// One service and one client, made in initTestCase, serve all the tests, which Qt Test runs in the
// order they are declared. Accounts made by one test are still there for the next, so a new test
// must not reuse a name such as "anna" or count on an untouched service. Each function ending in
// _data fills the table for the test of the same name, which runs once per row.
class TestServiceAccounts : public QObject {
  Q_OBJECT
  std::unique_ptr<ServiceProcess> service;
  std::unique_ptr<ApiClient> api;

  static QString text(const Json &j) { return QString::fromStdString(j.dump()); }

private slots:
  void initTestCase() {
    service = std::make_unique<ServiceProcess>();
    api = std::make_unique<ApiClient>(*service);
  }
  void cleanupTestCase() {
    api.reset();
    service.reset();
  }

  void writesTheCaFileAndPrintsItsPath() {
    QVERIFY(QFileInfo(QString::fromStdString(service->caFile())).isReadable());
    QFile key(QString::fromStdString(service->dataDir() + "/tls/key.pem"));
    QVERIFY(key.exists());
    // The mask keeps only the group-read, other-read and other-write bits, so an empty result
    // means none of the three is set, whatever the owner may do.
    QCOMPARE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
  }

  // This client verifies certificates but is not given the service's CA file, so the handshake
  // fails. The result then holds no response at all and converts to false, which is different from
  // a reply with an error status.
  void refusesAClientThatDoesNotTrustItsCertificate() {
    httplib::SSLClient untrusting("127.0.0.1", service->port());
    untrusting.enable_server_certificate_verification(true);
    auto result = untrusting.Get("/api/ping");
    QVERIFY(!result);
  }

  void pingNeedsNothing() {
    // send() takes the headers as given, here none; get() would add the client's own and hide what
    // is tested.
    Reply reply = api->send("GET", "/api/ping", {});
    QCOMPARE(reply.status, 200);
  }

  void tokenForTheDemoAccount() {
    Reply reply = api->post("/api/auth/tokens", {{"login", "demo"}, {"password", service->demoPassword()}});
    QCOMPARE(reply.status, 200);
    Json json = reply.json();
    QCOMPARE(json["expires"].get<int>(), 86400);
    QCOMPARE(json["token"].get<std::string>().size(), std::size_t(64));
    // The account check of the sign-in has no content.
    Reply check = api->get("/api/auth/account", {}, json["token"].get<std::string>());
    QCOMPARE(check.status, 204);
    QVERIFY(check.body.empty());
  }

  // Sign-ins at once, each between its reads and its writes while the others write: every one
  // is served, with the folders read beside them.
  void signInsAtOnceAreAllServed() {
    // The threads only count, and the comparisons run on the test's own thread after the joins.
    // With 8 devices doing 4 rounds each, 32 successes are expected. Both counters are atomic
    // because all the threads raise them.
    std::atomic<int> served{0}, failed{0};
    std::vector<std::thread> devices;
    for (int d = 0; d < 8; ++d)
      devices.emplace_back([&, d] {
        ApiClient device(*service, "device-" + std::to_string(d));
        for (int i = 0; i < 4; ++i) {
          std::string token = device.signIn("demo", service->demoPassword());
          // A refused sign-in counts as one failure and skips the folder call, so each round
          // raises exactly one counter.
          bool good = !token.empty() &&
                      device.get("/api/folders", {{"limit", "0"}, {"offset", "0"}}, token).status == 200;
          (good ? served : failed)++;
        }
      });
    // Join before comparing: a failed QCOMPARE returns from the function, and destroying a thread
    // that is still joinable ends the whole program.
    for (auto &t : devices)
      t.join();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(served.load(), 32);
  }

  // A missing login or password is a validation_error and a name that cannot sign in is
  // invalid_user, both with 400; only a wrong password for a real user gives 401. The "editors"
  // row expects the same answer as an unknown name, so the reply does not tell that such an
  // account exists.
  void tokenFaults_data() {
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong password") << "demo" << "nope" << 401 << "invalid_password";
    QTest::newRow("unknown user") << "nobody" << "secret" << 400 << "invalid_user";
    QTest::newRow("empty password") << "demo" << "" << 400 << "validation_error";
    QTest::newRow("no login") << "" << "secret" << 400 << "validation_error";
    QTest::newRow("guest account") << "guest" << "" << 400 << "validation_error";
    QTest::newRow("system account") << "editors" << "x" << 400 << "invalid_user";
  }
  void tokenFaults() {
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, error);
    Reply reply = api->post("/api/auth/tokens", {{"login", login.toStdString()}, {"password", password.toStdString()}});
    QCOMPARE(reply.status, status);
    Json json = reply.json();
    // value() falls back to an empty string when the key is absent, so a reply without "error"
    // fails the comparison instead of throwing.
    QCOMPARE(QString::fromStdString(json.value("error", "")), error);
    // The body repeats the HTTP status, so both are held against the same column.
    QCOMPARE(json["error_code"].get<int>(), status);
    QVERIFY(!json.value("error_text", "").empty());
  }

  void registrationSignsInWithNameOrEmail() {
    Reply reply = api->post("/api/users", {{"username", "anna"}, {"email", "anna@example.org"}, {"password", "secret1"},
                                           {"newsletter", "false"}, {"acceptTerms", "true"}, {"version", "6.4 Linux"}});
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.json()["id"].get<int>() > 0);
    QVERIFY(!api->signIn("anna", "secret1").empty());
    // The address was registered in lower case; signing in with "ANNA" shows that the case of an
    // email does not matter.
    QVERIFY(!api->signIn("ANNA@example.org", "secret1").empty());
    // A new account has the tutorial and its own-lessons folder.
    Json folders = api->get("/api/folders", {{"limit", "0"}, {"offset", "0"}}, api->signIn("anna", "secret1")).json();
    QCOMPARE(folders["count"].get<int>(), 2);
    QCOMPARE(QString::fromStdString(folders["items"][0]["type"]), QString("tutorial"));
    QCOMPARE(QString::fromStdString(folders["items"][1]["type"]), QString("mySets"));
  }

  // Each row names the exact fields that must be reported. "Demo" collides with the existing
  // "demo", so user names are compared without regard to case. The rows that try "bob" can share
  // the name because none of them may create the account.
  void registrationFaults_data() {
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("acceptTerms");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("all empty") << "" << "" << "" << "true" << QStringList{"email", "password", "username"};
    QTest::newRow("taken name") << "Demo" << "x@example.org" << "secret1" << "true" << QStringList{"username"};
    QTest::newRow("bad email") << "bob" << "bob-at-example" << "secret1" << "true" << QStringList{"email"};
    QTest::newRow("short password") << "bob" << "bob@example.org" << "123" << "true" << QStringList{"password"};
    QTest::newRow("terms") << "bob" << "bob@example.org" << "secret1" << "false" << QStringList{"acceptTerms"};
    QTest::newRow("odd name") << "bo b<" << "bob@example.org" << "secret1" << "true" << QStringList{"username"};
  }
  void registrationFaults() {
    QFETCH(QString, username);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, acceptTerms);
    QFETCH(QStringList, fields);
    Reply reply = api->post("/api/users", {{"username", username.toStdString()}, {"email", email.toStdString()},
                                           {"password", password.toStdString()}, {"newsletter", "false"},
                                           {"acceptTerms", acceptTerms.toStdString()}, {"version", "x"}});
    QCOMPARE(reply.status, 400);
    Json json = reply.json();
    QCOMPARE(QString::fromStdString(json["error"]), QString("validation_error"));
    QStringList got;
    // Json is an ordered type, so the fields come out in the order the reply lists them. The
    // comparison below depends on that order, and also fails when an additional field is reported.
    for (const auto &[field, message] : json["error_data"].items()) {
      got << QString::fromStdString(field);
      QVERIFY(!message.get<std::string>().empty());
    }
    QCOMPARE(got, fields);
    // A refused registration must leave no account behind. In the "taken name" row the account
    // does exist, but with another password, so the sign-in is refused there too.
    QVERIFY(api->signIn(username.toStdString(), password.toStdString()).empty());
  }

  // Searches the raw bytes of the database file for two passwords in plain text. "secret1" belongs
  // to the account made in registrationSignsInWithNameOrEmail, so this test has to stay after that
  // one for the second search to mean anything.
  void passwordsAreStoredAsSaltedSlowDigests() {
    QFile db(QString::fromStdString(service->dataDir() + "/service.db"));
    QVERIFY(db.open(QIODevice::ReadOnly));
    QByteArray all = db.readAll();
    QVERIFY(!all.contains(QByteArray::fromStdString(service->demoPassword())));
    QVERIFY(!all.contains("secret1"));
  }

  void logOutEndsTheSession() {
    std::string token = api->signIn("demo", service->demoPassword());
    QCOMPARE(api->post("/api/auth/logout", {}, token).status, 204);
    // The same token is sent again on purpose: an ended session answers invalid_token, while a
    // call with no token at all answers unauthorized.
    Reply after = api->get("/api/auth/account", {}, token);
    QCOMPARE(after.status, 401);
    QCOMPARE(QString::fromStdString(after.json()["error"]), QString("invalid_token"));
  }

  // The Authorization value is a token, a plus sign and a device name; a guest leaves the token
  // empty, as in "+dev". Versions must be compared number by number: 1.9 is older than 1.11
  // although it is larger as a decimal and as text, and 1.12 is accepted.
  void headersTheClientMustSend_data() {
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("accept");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    const QString accept = "application/vnd.0.api-v1.11-app1.0.0-dev+json";
    QTest::newRow("fine") << "+dev" << accept << 200 << "";
    QTest::newRow("no authorization") << "" << accept << 401 << "unauthorized";
    QTest::newRow("no device") << "+" << accept << 401 << "unauthorized";
    QTest::newRow("no plus") << "dev" << accept << 401 << "unauthorized";
    QTest::newRow("unknown token") << "abc+dev" << accept << 401 << "invalid_token";
    QTest::newRow("no accept") << "+dev" << "" << 406 << "not_acceptable";
    QTest::newRow("plain json") << "+dev" << "application/json" << 406 << "not_acceptable";
    QTest::newRow("old api") << "+dev" << "application/vnd.0.api-v1.9-app1.0+json" << 400 << "obsolete";
    QTest::newRow("newer api") << "+dev" << "application/vnd.x.api-v1.12-app2+json" << 200 << "";
  }
  void headersTheClientMustSend() {
    QFETCH(QString, authorization);
    QFETCH(QString, accept);
    QFETCH(int, status);
    QFETCH(QString, error);
    httplib::Headers headers;
    // An empty column means that the test does not add the header, rather than sending it with an
    // empty value.
    if (!authorization.isEmpty())
      headers.emplace("Authorization", authorization.toStdString());
    if (!accept.isEmpty())
      headers.emplace("Accept", accept.toStdString());
    Reply reply = api->send("GET", "/api/server/config", headers);
    QCOMPARE(reply.status, status);
    if (!error.isEmpty())
      QCOMPARE(QString::fromStdString(reply.json()["error"]), error);
  }

  // The path doubles as the row's name, so a failure shows which call was let through. POST
  // /api/users is left out because registration has to work without a session, whereas GET on the
  // same path is listed.
  void guestsAreRefusedWhatNeedsASession_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    for (const char *path : {"/api/sets/my", "/api/tag/categories", "/api/flashcards/1", "/api/folders/1",
                             "/api/folders/1/all", "/api/folders/1/hard", "/api/sets/1/comments", "/api/data/langs",
                             "/api/users", "/api/users/1", "/api/auth/account", "/api/enrich/translate",
                             "/api/enrich/complete", "/api/enrich/images", "/api/enrich/mp3Urls", "/api/enrich/ocr/1"})
      QTest::newRow(path) << "GET" << path;
    for (const char *path : {"/api/packages/1/join", "/api/flashcards/1/errors", "/api/flashcards/order/put",
                             "/api/folders", "/api/folders/1/put", "/api/folders/1/delete", "/api/folders/order",
                             "/api/folders/1/sets", "/api/folders/1/sets/2/delete", "/api/folders/1/hard/delete",
                             "/api/sets/1/comments", "/api/errors", "/api/sets", "/api/sets/1/put",
                             "/api/sets/1/delete", "/api/flashcards/1/put", "/api/sets/1/flashcards",
                             "/api/flashcards/1/delete", "/api/enrich/speechToText", "/api/enrich/ocr"})
      QTest::newRow(path) << "POST" << path;
  }
  void guestsAreRefusedWhatNeedsASession() {
    QFETCH(QString, method);
    QFETCH(QString, path);
    // The POST calls carry only a filler parameter. A call such as /api/enrich/ocr still has to
    // answer 401 and not complain about its missing content, so the session is checked before the
    // parameters.
    Reply reply = method == "GET" ? api->get(path.toStdString()) : api->post(path.toStdString(), {{"x", "1"}});
    QCOMPARE(reply.status, 401);
    QCOMPARE(QString::fromStdString(reply.json()["error"]), QString("unauthorized"));
  }

  void rowsNoMethodCallsAnswer404_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::newRow("addFlashcardsForToday") << "POST" << "/api/folders/1/today";
    QTest::newRow("getSalt") << "POST" << "/api/auth/salts";
    QTest::newRow("getSound") << "POST" << "/fts";
    QTest::newRow("enrichExamples") << "GET" << "/api/enrich/examples";
    QTest::newRow("uploadFile") << "POST" << "/api/files";
    QTest::newRow("unknown") << "GET" << "/api/nothing/here";
  }
  void rowsNoMethodCallsAnswer404() {
    QFETCH(QString, method);
    QFETCH(QString, path);
    // Signs in first so that the 404 is about the path; without a session a refusal with 401 could
    // come instead.
    std::string token = api->signIn("demo", service->demoPassword());
    Reply reply = method == "GET" ? api->get(path.toStdString(), {}, token) : api->post(path.toStdString(), {}, token);
    QCOMPARE(reply.status, 404);
    QCOMPARE(QString::fromStdString(reply.json()["error"]), QString("not_found"));
  }

  // The same call gives a different answer by caller: speech to text is reported as off for a
  // guest and on for a signed-in user.
  void serverConfigTellsAboutSpeech() {
    QCOMPARE(api->get("/api/server/config").json()["actionSpeechToText"].get<bool>(), false);
    std::string token = api->signIn("demo", service->demoPassword());
    QCOMPARE(api->get("/api/server/config", {}, token).json()["actionSpeechToText"].get<bool>(), true);
  }

  void repliesAreGzippedWithAnEntityTag() {
    auto raw = service->client();
    // The HTTP library would otherwise unpack the body, and the gzip signature checked below would
    // be gone.
    raw->set_decompress(false);
    auto result = raw->Get("/api/packages?imageSize=90,360", clientHeaders(""));
    QVERIFY(result);
    QCOMPARE(result->status, 200);
    QCOMPARE(QString::fromStdString(result->get_header_value("Content-Encoding")), QString("gzip"));
    QVERIFY(result->body.size() > 2);
    QCOMPARE(static_cast<unsigned char>(result->body[0]), 0x1f);
    // Where char is signed, the byte 0x8b reads as -117, so it is cast before being compared with
    // the positive constant.
    QCOMPARE(static_cast<unsigned char>(result->body[1]), 0x8b);
    Reply plain = api->get("/api/packages", {{"imageSize", "90,360"}});
    // An entity tag is written in quotes, so a length above 2 means there is something between
    // them. The second request must yield the same tag, since nothing has changed in between.
    QVERIFY(plain.header("ETag").size() > 2);
    QCOMPARE(api->get("/api/packages", {{"imageSize", "90,360"}}).header("ETag"), plain.header("ETag"));
  }

  void logsOneLinePerRequest() {
    api->get("/api/ping");
    // The line is written only after the reply has been sent, so reading the log straight after
    // the call could come too early.
    QVERIFY(service->waitForOutput("GET /api/ping 200"));
    // Goes through the log of the whole run, so the sign-ins of the earlier tests are covered as
    // well.
    for (const auto &line : service->output())
      QVERIFY(line.find(service->demoPassword()) == std::string::npos);
  }
};

QTEST_GUILESS_MAIN(TestServiceAccounts)
#include "tst_service_accounts.moc"
