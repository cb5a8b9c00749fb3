/*
 * Drives MiraboApiImpl directly, with recording responders in place of commands, against a
 * scripted HTTPS server. A call goes through the instance, which sends it, refuses it or holds it
 * until a token has arrived, and the reply lands in the responder's lists. The server answers
 * token requests from a queue that each test fills and echoes the path for other requests. What
 * was sent is read from the server's record, what was called from the log. Server, log and queue
 * are shared by the tests, so init() must reset them before each one.
 */
#include "client/api/MiraboResponder.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/ServiceDescription.h"
#include "client/api/internal/http/MessageResponders.h"
#include "client/api/NetworkAccess.h"
#include "client/event/RemoteEvent.h"
#include "client/model/FlashcardAnswer.h"
#include "platform/store/Compression.h"
#include "support/LogRecorder.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace client;
using namespace testsupport;
using platform::LogLevel;

Q_DECLARE_METATYPE(testsupport::ScriptedReply)

namespace {

// Besides signing in, this text is what cleanup() looks for in every recorded log line, so a test
// that used another password would escape that check.
const QString kPassword = QStringLiteral("s3cr3t-pw");
// The other tokens the server hands out here begin with this text, such as TOKEN-abc123-2, so the
// search in cleanup() finds them as well.
const QString kToken = QStringLiteral("TOKEN-abc123");

// Records what the transport hands a command's responder.
class RecordingResponder : public MiraboResponder {
public:
    QList<RpcResultEvent> results;
    QList<RpcFaultEvent> faults;
    // Counts results and faults together. Comparing it with 1 shows that a call was answered and
    // that it did not get both a result and a fault.
    int answers() const { return int(results.size() + faults.size()); }

protected:
    void handleResult(const RpcResultEvent& event) override { results << event; }
    void handleFault(const RpcFaultEvent& event) override { faults << event; }
};

std::shared_ptr<RecordingResponder> responder() { return std::make_shared<RecordingResponder>(); }

// An implementation on a clock the test can move, which names the calls it sends.
class TestApi : public MiraboApiImpl {
public:
    // Seconds added to the real clock. Raising it makes a token expire without waiting and without
    // touching the token itself.
    qint64 clockOffsetSecs = 0;
    QStringList sent; // "METHOD url", in the order the requests went out

    using MiraboApiImpl::callRemoteFunction;

protected:
    // The implementation asks this method for the time when it decides whether its token still
    // holds, so moving the offset is enough to force a renewal.
    QDateTime now() const override { return QDateTime::currentDateTime().addSecs(clockOffsetSecs); }
};

// Fills the placeholders one after the other, so a token containing %2 would be taken for the
// second one; the tokens used here contain no percent sign.
QByteArray tokenReply(qint64 expires, const QString& token = kToken) {
    return QStringLiteral("{\"token\":\"%1\",\"expires\":%2}").arg(token).arg(expires).toUtf8();
}

} // namespace

// The server lives for the whole suite because its certificate and port are set up once. The log
// recorder and the queue of token replies belong to a single test.
class TestMiraboApiImpl : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;
    std::unique_ptr<LogRecorder> log;
    // The next replies of the token row; an empty queue answers with a one-day token.
    std::deque<ScriptedReply> tokenReplies;

    // Default credentials give a signed-in user. Anonymous ones are not set at all, which leaves
    // the instance in its initial guest state.
    std::unique_ptr<TestApi> makeApi(const Credentials& credentials = {"alice", kPassword}) {
        auto api = std::make_unique<TestApi>();
        api->setOverrideEndpoint(server->baseUrl());
        if (!credentials.isAnonymous())
            api->setCredentials(credentials);
        return api;
    }

    // Compares the path alone, exactly and without the query, and keeps the order of arrival. The
    // list is a copy, so it doesn't change when more requests come in.
    QList<RecordedRequest> requestsTo(const QString& path) const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server->requests())
            if (r.path == path)
                out << r;
        return out;
    }

    // The URLs of the info lines "Calling ...", in order.
    QStringList calledUrls() const {
        QStringList out;
        for (const QString& line : log->messages(LogLevel::Info))
            if (line.startsWith("Calling "))
                out << line.section(' ', 2, 2).mid(server->baseUrl().size());
        return out;
    }

    // Lets the event loop run a little, for things that must not happen.
    static void settle(int ms = 150) { QTest::qWait(ms); }

private slots:
    void initTestCase() {
        QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server->listen());
        server->setHandler([this](const RecordedRequest& r) {
            if (r.path == "/api/auth/tokens") {
                if (tokenReplies.empty())
                    return ScriptedReply::json(tokenReply(86400));
                // The reply is copied out before pop_front() destroys the element it came from.
                ScriptedReply reply = tokenReplies.front();
                tokenReplies.pop_front();
                return reply;
            }
            // Valid JSON that names the path is enough, since RecordingResponder keeps the raw
            // result and decodes no model from it.
            return ScriptedReply::json("{\"path\":\"" + r.path.toUtf8() + "\"}");
        });
    }

    // Qt Test runs this before each test function and each data row, so the request counts in the
    // tests start from zero.
    void init() {
        server->clearRequests();
        tokenReplies.clear();
        log = std::make_unique<LogRecorder>();
        // DEVICE_ID is static and outlives the instances. One test changes it, and the others
        // compare headers that end in this value.
        MiraboApiImpl::DEVICE_ID = "device_id";
    }

    // No token, password or credential in any line of any test of this suite.
    void cleanup() {
        // cleanup() also runs after a test that failed or returned early, so its log lines are
        // searched in that case too.
        for (const auto& e : log->events()) {
            QVERIFY2(!e.message.contains(kPassword), qPrintable(e.message));
            QVERIFY2(!e.message.contains(kToken), qPrintable(e.message));
        }
        log.reset();
    }

    void guestRefusedWithoutSending() {
        auto api = makeApi(Credentials());
        int violations = 0;
        auto handle = api->addEventListener(RemoteEvent::VIOLATION, [&](platform::Event&) { ++violations; });
        auto r = responder();
        api->getFolders(r, 0, 0, "100x100");
        // Checked without running the event loop: the refusal happens inside getFolders(), before
        // anything is sent or counted.
        QCOMPARE(violations, 1);
        QCOMPARE(log->messages(LogLevel::Warn), QStringList("anonym not allowed for getFolders"));
        QCOMPARE(api->requestCount(), 0u);
        settle();
        QVERIFY(server->requests().isEmpty());
        // The responder hears nothing about a refusal. The violation event and the warning are the
        // signs of it, so a caller can't rely on an answer here.
        QCOMPARE(r->answers(), 0);
    }

    void guestRowGoesOutWithoutToken() {
        auto api = makeApi(Credentials());
        auto r = responder();
        api->getFoldersAnonymous(r, 0, 0, "100x100");
        QCOMPARE(api->requestCount(), 1u);
        QTRY_COMPARE(r->answers(), 1);
        QCOMPARE(api->requestCount(), 0u);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().at(0).path, QString("/api/folders"));
        // The header is the token, a plus sign and the device identifier. A guest has no token, so
        // it starts with the plus.
        QCOMPARE(server->requests().at(0).header("Authorization"), QByteArray("+device_id"));
        // A guest's download of a row open to guests waits for nothing either.
        auto d = responder();
        api->binaryGet(d, server->baseUrl() + "/pics/a.jpg");
        QTRY_COMPARE(d->answers(), 1);
        QVERIFY(requestsTo("/api/auth/tokens").isEmpty());
    }

    void anonymousMeansBothTextsNull_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("anonymous");
        QTest::newRow("null null") << "null" << "null" << true;
        QTest::newRow("a user with the password null") << "bob" << "null" << false;
        QTest::newRow("null with a password") << "null" << "pw" << false;
    }
    void anonymousMeansBothTextsNull() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, anonymous);
        // Built by hand because makeApi() skips setCredentials() for anonymous credentials, and
        // passing the texts through that setter is what these rows are about.
        TestApi api;
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({username, password});
        int violations = 0;
        auto handle = api.addEventListener(RemoteEvent::VIOLATION, [&](platform::Event&) { ++violations; });
        auto r = responder();
        api.getCategories(r);
        QCOMPARE(violations, anonymous ? 1 : 0);
        if (!anonymous) {
            QTRY_COMPARE(r->answers(), 1);
            QCOMPARE(requestsTo("/api/auth/tokens").size(), 1);
            // For a named user the word null is an ordinary password and goes out unchanged.
            QCOMPARE(requestsTo("/api/auth/tokens").at(0).form().queryItemValue("password"), password);
        }
    }

    void oneTokenRequestForManyWaitingCalls() {
        auto api = makeApi();
        // The delay of 300 ms keeps the token request open while the calls below pile up behind
        // it.
        tokenReplies.push_back(ScriptedReply::json(tokenReply(86400)).delayed(300));
        auto first = responder(), second = responder(), third = responder(), fourth = responder();
        api->getFolders(first, 0, 0, "s");
        // The first call that needs a token moves the state to AUTHORIZING before it returns, and
        // that is what makes the following calls join the queue instead of asking again.
        QCOMPARE(api->authState(), AuthState::AUTHORIZING);
        api->getSetDetails(second, 5, {});
        api->getCategories(third);
        api->getFolderDetails(fourth, 7);
        // The learner's own answers, day's flashcards and configuration wait for the token too, so
        // that the service knows whose they are; the lesson list open to everybody does not.
        auto today = responder(), batch = responder(), config = responder(), single = responder(),
             tutorial = responder();
        api->getFlashcardsForToday(today, 3);
        api->respondToFlashcardsBatch(batch, {});
        api->serverConfig(config);
        api->respondToFlashcard(single, FlashcardAnswer(9, LearnAnswer::CORRECT, LearnMode::IFKNOWN, 10));
        api->getTutorial(tutorial);
        // Ten calls have been made by now, counting the token request itself, and two have gone
        // out: the token request and the one row that needs no token.
        QCOMPARE(calledUrls(), QStringList({"/api/auth/tokens", "/api/packages/tutorial"}));
        // Calls that wait for the token are not in this count, only requests already sent: the
        // token request and the tutorial, while eight others wait.
        QCOMPARE(api->requestCount(), 2u);
        QTRY_COMPARE(tutorial->answers(), 1);
        // This has to be reached before the delayed token reply arrives; it shows that the
        // tutorial was answered while the others were still held back.
        QCOMPARE(first->answers() + today->answers() + batch->answers() + config->answers(), 0);

        QTRY_COMPARE(single->answers(), 1);
        QTRY_COMPARE(first->answers() + second->answers() + third->answers() + fourth->answers() + today->answers()
                         + batch->answers() + config->answers(),
                     7);
        const QStringList waited{"/api/folders",           "/api/sets/5",   "/api/tag/categories",
                                 "/api/folders/7",         "/api/folders/3/today", "/api/flashcards/answers",
                                 "/api/server/config",     "/api/flashcards/9/answers"};
        // The first two entries are the token request and the tutorial. The rest must match the
        // order in which the calls were made, so the queue is emptied first in, first out.
        QCOMPARE(calledUrls().mid(2), waited);
        QCOMPARE(requestsTo("/api/auth/tokens").size(), 1);
        for (const QString& path : waited) {
            // Releasing the queue must send each call exactly once, and with the new token, not
            // with the empty one that was current when the call was made.
            QCOMPARE(requestsTo(path).size(), 1);
            QCOMPARE(requestsTo(path).at(0).header("Authorization"), (kToken + "+device_id").toUtf8());
        }
        // The requests keep their form: only the moment and the token changed.
        QCOMPARE(requestsTo("/api/flashcards/answers").at(0).form().queryItemValue("answers", QUrl::FullyDecoded), QString("[]"));
        QVERIFY(!requestsTo("/api/flashcards/answers").at(0).form().queryItemValue("timestamp").isEmpty());
        QCOMPARE(api->authState(), AuthState::AUTHORIZED);
        QTRY_COMPARE(api->requestCount(), 0u);
    }

    // A guest's answers, day's flashcards and configuration need no token and wait for none.
    void guestOwnDataRowsGoOutAtOnce() {
        auto api = makeApi(Credentials());
        auto today = responder(), batch = responder(), config = responder();
        api->getFlashcardsForToday(today, 3);
        api->respondToFlashcardsBatch(batch, {});
        api->serverConfig(config);
        // Read straight after the calls, with no event loop in between, so the three rows were
        // sent at once and not after some wait.
        QCOMPARE(calledUrls(), QStringList({"/api/folders/3/today", "/api/flashcards/answers", "/api/server/config"}));
        QTRY_COMPARE(today->answers() + batch->answers() + config->answers(), 3);
        QVERIFY(requestsTo("/api/auth/tokens").isEmpty());
        QCOMPARE(requestsTo("/api/server/config").at(0).header("Authorization"), QByteArray("+device_id"));
    }

    // A lifetime no integer can hold, or none a service would give, is no lifetime: a fault that
    // says so, and nothing is sent on.
    void absurdTokenLifetime_data() {
        QTest::addColumn<QByteArray>("expires");
        QTest::addColumn<bool>("accepted");
        // The lifetimes are raw JSON number texts, because a value such as 1e300 fits no integer
        // column. 1e19 lies just beyond the signed 64-bit maximum of about 9.22e18, while 1e12
        // seconds would fit and is refused for its size.
        QTest::newRow("1e300") << QByteArray("1e300") << false;
        QTest::newRow("-1e300") << QByteArray("-1e300") << false;
        QTest::newRow("beyond a 64-bit integer") << QByteArray("1e19") << false;
        QTest::newRow("thirty thousand years") << QByteArray("1e12") << false;
        QTest::newRow("negative") << QByteArray("-5") << false;
        // 31622400 is 366 days of 86400 seconds, so a token that lasts a full leap year is still
        // taken.
        QTest::newRow("a year") << QByteArray("31622400") << true;
        QTest::newRow("a fraction") << QByteArray("172800.5") << true;
    }
    void absurdTokenLifetime() {
        QFETCH(QByteArray, expires);
        QFETCH(bool, accepted);
        auto api = makeApi();
        tokenReplies.push_back(ScriptedReply::json("{\"token\":\"" + kToken.toUtf8() + "\",\"expires\":" + expires + "}"));
        auto r = responder();
        api->getCategories(r);
        QTRY_COMPARE(r->answers(), 1);
        QCOMPARE(bool(api->authToken()), accepted);
        if (accepted) {
            QCOMPARE(r->results.size(), 1);
            // The shorter accepted row, 172800.5 seconds, is a little over two days, so the expiry
            // lies beyond one day even after the margin taken off a lifetime.
            QVERIFY(api->authToken()->expires() > QDateTime::currentDateTime().addDays(1));
        } else {
            QCOMPARE(r->faults.size(), 1);
            // The exact text separates this fault from the one for a token that is too short-lived
            // or a reply that can't be read.
            QCOMPARE(r->faults[0].fault.faultDetail, QString("The token reply names no valid lifetime"));
            QCOMPARE(api->authState(), AuthState::NON_AUTHORIZED);
            QVERIFY(requestsTo("/api/tag/categories").isEmpty());
        }
    }

    // The session token never travels in the clear: a download over http goes without it, also
    // from the service's own host.
    void httpDownloadGoesWithoutTheToken() {
        ScriptedHttpServer plain;
        QVERIFY(plain.listen());
        plain.setHandler([](const RecordedRequest&) { return ScriptedReply::json("PNG"); });
        auto api = makeApi();
        auto signedIn = responder();
        api->getCategories(signedIn);
        // The token has to be there before the download. Otherwise a header without it would prove
        // nothing about the choice made for http.
        QTRY_COMPARE(signedIn->answers(), 1);
        QVERIFY(api->authToken());
        auto r = responder();
        api->binaryGet(r, plain.baseUrl() + "/pics/a.jpg");
        QTRY_COMPARE(r->answers(), 1);
        QCOMPARE(r->results.size(), 1);
        QCOMPARE(plain.requests().size(), 1);
        QCOMPARE(plain.requests().at(0).header("Authorization"), QByteArray("+device_id"));
        // Over https the same host gets it.
        auto secure = responder();
        api->binaryGet(secure, server->baseUrl() + "/pics/a.jpg");
        QTRY_COMPARE(secure->answers(), 1);
        QCOMPARE(requestsTo("/pics/a.jpg").at(0).header("Authorization"), (kToken + "+device_id").toUtf8());
    }

    void tokenRequestCarriesTheCredentials() {
        auto api = makeApi();
        auto r = responder();
        api->getCategories(r);
        QTRY_COMPARE(r->answers(), 1);
        const RecordedRequest token = requestsTo("/api/auth/tokens").at(0);
        QCOMPARE(token.method, QByteArray("POST"));
        QCOMPARE(token.form().queryItemValue("login"), QString("alice"));
        QCOMPARE(token.form().queryItemValue("password"), kPassword);
        // Login and password belong in the form body; an empty query shows that they are not in
        // the URL, where logs and proxies would see them.
        QVERIFY(token.query.isEmpty());
        QCOMPARE(token.header("Authorization"), QByteArray("+device_id"));
        // The info line names the user and masks the password.
        const QStringList info = log->messages(LogLevel::Info);
        QVERIFY(info.contains("Calling POST " + server->baseUrl() + "/api/auth/tokens with parameters "
                              "{login=alice, password=*****}"));
    }

    void tokenLifetime_data() {
        QTest::addColumn<qint64>("expires");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one day") << qint64(86400) << true;
        // 60 seconds are taken off the stated lifetime and more than four hours must remain. 14460
        // - 60 is 14400, exactly four hours, and is refused; 14461 leaves 14401 and is accepted.
        QTest::newRow("four hours and a minute") << qint64(14460) << false;
        QTest::newRow("one second more") << qint64(14461) << true;
        QTest::newRow("an hour") << qint64(3600) << false;
    }
    void tokenLifetime() {
        QFETCH(qint64, expires);
        QFETCH(bool, accepted);
        auto api = makeApi();
        tokenReplies.push_back(ScriptedReply::json(tokenReply(expires)));
        auto r = responder();
        // The implementation reads the clock at some moment between before and after, so the
        // expiry can only be checked against a range. For 86400 it lies between before + 86340 and
        // after + 86340 seconds.
        const QDateTime before = QDateTime::currentDateTime();
        api->getCategories(r);
        QTRY_COMPARE(r->answers(), 1);
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(bool(api->authToken()), accepted);
        if (accepted) {
            QCOMPARE(api->authState(), AuthState::AUTHORIZED);
            QCOMPARE(r->results.size(), 1);
            QVERIFY(api->authToken()->expires() >= before.addSecs(expires - 60));
            QVERIFY(api->authToken()->expires() <= after.addSecs(expires - 60));
        } else {
            // The waiting call is not left waiting: it gets a fault, and the next call tries again.
            QCOMPARE(r->faults.size(), 1);
            QCOMPARE(api->authState(), AuthState::NON_AUTHORIZED);
            QVERIFY(requestsTo("/api/tag/categories").isEmpty());
            auto next = responder();
            api->getCategories(next);
            // The queue is empty again, so this request gets the default one-day token. The second
            // token request shows that the refused token was not kept.
            QTRY_COMPARE(next->results.size(), 1);
            QCOMPARE(requestsTo("/api/auth/tokens").size(), 2);
        }
        QTRY_COMPARE(api->requestCount(), 0u);
    }


    void tokenAcquiredAppliesTheFourHourRule() {
        TestApi api;
        // Here the expiry is compared as given: 14395 seconds ahead is refused and 14430 is
        // accepted. With another 60 seconds taken off, the second would drop to 14370 and fail
        // too, so the margin must be applied earlier, when the reply is read.
        api.tokenAcquired(AuthToken("short", QDateTime::currentDateTime().addSecs(4 * 3600 - 5)));
        QVERIFY(!api.authToken());
        QCOMPARE(api.authState(), AuthState::NON_AUTHORIZED);
        api.tokenAcquired(AuthToken("long", QDateTime::currentDateTime().addSecs(4 * 3600 + 30)));
        QVERIFY(api.authToken());
        QCOMPARE(api.authState(), AuthState::AUTHORIZED);
        // toString() is meant for output such as logs, so it must not show the token's text.
        QVERIFY(!api.authToken()->toString().contains("long"));
    }

    void expiredTokenIsRenewedOnTheNextCall() {
        auto api = makeApi();
        auto r = responder();
        api->getCategories(r);
        QTRY_COMPARE(r->answers(), 1);
        // Still valid one second before its expiry, 60 s before the service's lifetime ends.
        api->clockOffsetSecs = 86400 - 60 - 1;
        auto r2 = responder();
        api->getCategories(r2);
        QTRY_COMPARE(r2->answers(), 1);
        // With about one second left the token is still used. The four-hour rule applies when a
        // token is accepted, not on each call.
        QCOMPARE(requestsTo("/api/auth/tokens").size(), 1);
        // One second past the expiry at 86340 seconds. The next call has to notice this itself,
        // since nothing renews the token in the meantime.
        api->clockOffsetSecs = 86400 - 60 + 1;
        auto r3 = responder();
        api->getCategories(r3);
        QCOMPARE(api->authState(), AuthState::AUTHORIZING);
        QTRY_COMPARE(r3->answers(), 1);
        QCOMPARE(requestsTo("/api/auth/tokens").size(), 2);
    }

    void failedTokenRequest_data() {
        QTest::addColumn<ScriptedReply>("reply");
        // For replies that arrived, code is the HTTP status as text and status the same as a
        // number. content is the body the fault must carry.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("content");
        const QByteArray error = R"({"error":"invalid_password","error_description":"Wrong password"})";
        QTest::newRow("401 error body") << ScriptedReply::json(error, 401) << "401" << 401 << QString(error);
        // The expected content is the plain text, so an error body has to be unpacked before it
        // goes into the fault.
        QTest::newRow("400 gzip error body") << ScriptedReply::json(error, 400).gzipped() << "400" << 400
                                             << QString(error);
        const QByteArray page = "<html><body>Internal trouble</body></html>";
        QTest::newRow("500 page") << ScriptedReply::json(page, 500) << "500" << 500 << QString(page);
        QTest::newRow("503 empty") << ScriptedReply::json("", 503) << "503" << 503 << QString("");
        // The rows with status 200 fail while the token is being read, not by their status, and
        // their fault carries no content.
        QTest::newRow("200 page") << ScriptedReply::json(page) << "200" << 200 << QString();
        QTest::newRow("200 without expires") << ScriptedReply::json("{\"token\":\"TOKEN-abc123\"}") << "200" << 200
                                             << QString();
        QTest::newRow("200 broken gzip") << ScriptedReply::json("\x1f\x8b\x08\x00garbage") << "200" << 200
                                         << QString();
        // Without a reply there is no status, so the code is the transport's own and the number is
        // 0.
        QTest::newRow("connection dropped") << ScriptedReply::dropped() << HttpMessageResponder::FAULT_REQUEST << 0
                                            << QString();
    }
    void failedTokenRequest() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, content);
        auto api = makeApi();
        // A dropped connection is tried again by the network stack: every attempt is dropped.
        for (int i = 0; i < (reply.drop ? 4 : 1); ++i)
            tokenReplies.push_back(reply);
        // The first three need the token and must all fail with it; the fourth goes to the
        // tutorial, which is open to guests and must not be affected.
        auto first = responder(), second = responder(), batch = responder(), free = responder();
        api->getFolders(first, 0, 0, "s");
        api->getSetDetails(second, 9, "s");
        // The learner's answers never go out without the learner's token.
        api->respondToFlashcardsBatch(batch, {});
        api->getTutorial(free);
        QTRY_COMPARE(first->answers() + second->answers() + batch->answers(), 3);
        // Every waiting call gets the fault once, the one that started the request first.
        for (const auto& r : {first, second, batch}) {
            QCOMPARE(r->faults.size(), 1);
            // Each waiting call gets the fault of the token request itself, not a general message,
            // so the caller can tell a wrong password from a broken connection.
            QCOMPARE(r->faults[0].fault.faultCode, code);
            QCOMPARE(r->faults[0].statusCode, status);
            if (reply.drop)
                continue;
            QCOMPARE(r->faults[0].fault.faultString, QString("fault"));
            QCOMPARE(r->faults[0].fault.content.toString(), content);
        }
        QTRY_COMPARE(free->results.size(), 1);
        QCOMPARE(api->authState(), AuthState::NON_AUTHORIZED);
        QVERIFY(!api->authToken());
        QTRY_COMPARE(api->requestCount(), 0u);
        settle();
        // Checked after settle(), so that calls released by mistake after the fault would have
        // arrived by now.
        QVERIFY(requestsTo("/api/folders").isEmpty());
        QVERIFY(requestsTo("/api/sets/9").isEmpty());
        QVERIFY(requestsTo("/api/flashcards/answers").isEmpty());

        // Nothing stays stuck: the next call asks for a token again and goes out.
        tokenReplies.clear();
        // The queue was emptied because a dropped connection may have used fewer than the four
        // replies prepared for it, and a leftover would drop this request too.
        auto again = responder();
        api->getFolders(again, 0, 0, "s");
        QTRY_COMPARE(again->results.size(), 1);
        QCOMPARE(requestsTo("/api/folders").size(), 1);
        // The new token must not revive the calls that already got their fault: their responders
        // still hold three answers in all, and the folders path was requested once, for the new
        // call.
        QCOMPARE(first->answers() + second->answers() + batch->answers(), 3);
    }

    void registrationMasksThePasswordInTheLog() {
        auto api = makeApi(Credentials());
        auto r = responder();
        api->addUser(r, "carol", "carol@example.org", kPassword, kPassword, false, true, "1.0");
        QTRY_COMPARE(r->answers(), 1);
        const RecordedRequest request = requestsTo("/api/users").at(0);
        QCOMPARE(request.form().queryItemValue("password"), kPassword);
        // The repeated password is an argument of addUser() but stays on the client; only the
        // password field is sent.
        QVERIFY(!request.form().hasQueryItem("verifyPassword"));
        QVERIFY(log->messages(LogLevel::Info).join('\n').contains("password=*****"));
    }

    // A recording goes out whole, but its log line names only its start and its length.
    void longParametersAreCutInTheLog() {
        auto api = makeApi();
        auto r = responder();
        const QByteArray recording(30000, 'r');
        api->speechToText(r, recording, "pl", "wav");
        QTRY_COMPARE(r->answers(), 1);
        // value(0) gives an empty request when none arrived, so the comparison below reports a
        // failure instead of the process stopping on a bad index.
        const RecordedRequest request = requestsTo("/api/enrich/speechToText").value(0);
        QCOMPARE(request.form().queryItemValue("content").size(), 40000);  // Base64 of 30000 bytes
        QString line;
        for (const QString& l : log->messages(LogLevel::Info))
            if (l.contains("content="))
                line = l;
        QVERIFY2(line.contains("... (40000 characters)"), qPrintable(line));
        // The limit leaves room for the method, the URL, the other parameters and the start of the
        // recording, but not for the 40000 characters themselves.
        QVERIFY(line.size() < 600);
        QVERIFY(line.contains("lang=pl"));
    }

    void gzippedTokenReplyIsUnpacked() {
        auto api = makeApi();
        tokenReplies.push_back(ScriptedReply::json(tokenReply(86400)).gzipped());
        auto r = responder();
        api->getCategories(r);
        QTRY_COMPARE(r->results.size(), 1);
        QCOMPARE(api->authToken()->token(), kToken);
    }

    void emptyPasswordThrowsAndSendsNothing() {
        // An empty password does not make the credentials anonymous, so the call gets as far as
        // building the token request, and the exception leaves getCategories() directly instead of
        // reaching the responder.
        auto api = makeApi({"alice", ""});
        auto r = responder();
        try {
            api->getCategories(r);
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QString("password must not be null"));
        }
        // The state must not remain AUTHORIZING after the throw, or later calls would queue behind
        // a token request that was never sent.
        QCOMPARE(api->authState(), AuthState::NON_AUTHORIZED);
        QCOMPARE(api->requestCount(), 0u);
        settle();
        QVERIFY(server->requests().isEmpty());
    }

    void unknownOperationThrows() {
        auto api = makeApi(Credentials());
        try {
            // The lookup by name comes before anything is sent or counted, so an unknown name
            // leaves the request count at zero.
            api->callRemoteFunction("noSuchOperation", {}, ServiceKind::Gzip);
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QString("Function: noSuchOperation not found"));
        }
        QCOMPARE(api->requestCount(), 0u);
    }

    void loginForgetsTheTokenAndAsksAgain() {
        auto api = makeApi();
        auto r = responder();
        api->getCategories(r);
        QTRY_COMPARE(r->answers(), 1);
        QVERIFY(api->authToken());
        // Clears the calls of the first sign-in, so that the list compared below holds those of
        // login() alone.
        log->clear();
        tokenReplies.push_back(ScriptedReply::json(tokenReply(86400, "TOKEN-abc123-2")));
        auto l = responder();
        api->login(l);
        // The old token is dropped before login() returns, although it had almost a day left;
        // nothing sent from here on can still carry it.
        QVERIFY(!api->authToken());
        QCOMPARE(api->authState(), AuthState::AUTHORIZING);
        QTRY_COMPARE(l->results.size(), 1);
        QCOMPARE(calledUrls(), QStringList({"/api/auth/tokens", "/api/auth/account"}));
        QCOMPARE(requestsTo("/api/auth/account").at(0).method, QByteArray("GET"));
        // The new token's text differs from the first, which is how this line can tell that the
        // account was asked for with the fresh one.
        QCOMPARE(requestsTo("/api/auth/account").at(0).header("Authorization"), QByteArray("TOKEN-abc123-2+device_id"));
    }

    void loginWithWrongPasswordEndsInTheFault() {
        auto api = makeApi();
        tokenReplies.push_back(ScriptedReply::json(R"({"error":"invalid_password"})", 401));
        auto l = responder();
        api->login(l);
        QTRY_COMPARE(l->faults.size(), 1);
        QCOMPARE(l->faults[0].statusCode, 401);
        QVERIFY(requestsTo("/api/auth/account").isEmpty());
    }

    void logOutOnlyWithAToken() {
        auto api = makeApi();
        auto none = responder();
        api->logOut(none);
        // A token with empty text counts as none, even though its lifetime of one day passes the
        // four-hour rule, so the second logOut() sends nothing either.
        api->tokenAcquired(AuthToken("", QDateTime::currentDateTime().addDays(1)));
        api->logOut(none);
        settle();
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(api->requestCount(), 0u);

        // Handing over the token directly spares the token request, so the logout is the first
        // request the server sees.
        api->tokenAcquired(AuthToken(kToken, QDateTime::currentDateTime().addDays(1)));
        auto r = responder();
        api->logOut(r);
        QTRY_COMPARE(r->answers(), 1);
        QCOMPARE(requestsTo("/api/auth/logout").size(), 1);
        QCOMPARE(requestsTo("/api/auth/logout").at(0).header("Authorization"), (kToken + "+device_id").toUtf8());
    }

    void downloadsCarryTheTokenOnlyToOwnHosts_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("endpoint host") << "127.0.0.1" << "https://site.invalid" << true;
        QTest::newRow("foreign host") << "localhost" << "https://site.invalid" << false;
        // Scheme, upper case, port and path of the site's address all differ from the link, so the
        // token depends on the host name alone, without regard to case.
        QTest::newRow("site host") << "localhost" << "http://LOCALHOST:1/base/" << true;
    }
    void downloadsCarryTheTokenOnlyToOwnHosts() {
        QFETCH(QString, host);
        QFETCH(QString, site);
        QFETCH(bool, withToken);
        // The site address is shared by the whole process, so it is remembered here and put back
        // once the download is answered.
        const QString oldSite = siteBaseUrl();
        setSiteBaseUrl(site);
        auto api = makeApi();
        auto r = responder();
        const QString link = QString("https://%1:%2/pics/abc.jpg").arg(host).arg(server->port());
        api->binaryGet(r, link);
        // Every signed-in download waits for the token.
        QCOMPARE(api->authState(), AuthState::AUTHORIZING);
        QTRY_COMPARE(r->answers(), 1);
        // Put back ahead of the checks below, because a failing check returns from the function
        // and would leave the changed address to the following rows.
        setSiteBaseUrl(oldSite);
        QVERIFY2(r->results.size() == 1, r->faults.isEmpty() ? "" : qPrintable(r->faults[0].fault.faultDetail));
        QCOMPARE(r->results[0].headers.value("Warning"), QVariant(false));
        const RecordedRequest download = requestsTo("/pics/abc.jpg").at(0);
        QCOMPARE(download.header("Authorization"),
                 withToken ? (kToken + "+device_id").toUtf8() : QByteArray("+device_id"));
        QCOMPARE(download.header("Accept"), ServiceUtil::acceptHeader(link).toUtf8());
        QVERIFY(download.header("Accept").startsWith("application/vnd.abc.api-v1.11-app"));
    }

    void deviceIdentifierInEveryRequest() {
        // Set before the instance is made, with a value different from the one in init(), so the
        // header can't match by way of the default.
        MiraboApiImpl::DEVICE_ID = "g4f1e";
        auto api = makeApi(Credentials());
        auto r = responder();
        api->serverConfig(r);
        QTRY_COMPARE(r->answers(), 1);
        QCOMPARE(server->requests().at(0).header("Authorization"), QByteArray("+g4f1e"));
    }

    void requestCountFollowsTransportFaults() {
        auto api = makeApi(Credentials());
        auto r = responder();
        api->binaryGet(r, "not a link");
        // Even a link that can't be requested counts at first. The fault arrives later through the
        // event loop, and the count has to fall on that path as it does after a result.
        QCOMPARE(api->requestCount(), 1u);
        QTRY_COMPARE(r->faults.size(), 1);
        QCOMPARE(api->requestCount(), 0u);
    }

    // Each instance's endpoint goes with the instance: two of them reach their own services, and
    // the shared operation table keeps its own base.
    void endpointOverrideStaysWithItsInstance() {
        // Remembered first, because the operation table is shared by all instances and an override
        // written into it would redirect them all.
        const QString tableBase = MiraboApiImpl::serviceDescription().endpoint;
        ScriptedHttpServer other(ScriptedHttpServer::Scheme::Https);
        QVERIFY(other.listen());
        other.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        auto first = makeApi(Credentials());
        auto second = makeApi(Credentials());
        second->setOverrideEndpoint(other.baseUrl());
        auto r1 = responder();
        auto r2 = responder();
        first->serverConfig(r1);
        second->serverConfig(r2);
        QTRY_COMPARE(r1->answers(), 1);
        QTRY_COMPARE(r2->answers(), 1);
        // One request on each server shows that neither instance used the other's endpoint,
        // although the second was created with the first one's address.
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(other.requests().size(), 1);
        QCOMPARE(MiraboApiImpl::serviceDescription().endpoint, tableBase);
    }

    void credentialsChangeDuringATokenRequest() {
        auto api = makeApi();
        // The delay leaves time to change the credentials while Alice's token request is still
        // open.
        tokenReplies.push_back(ScriptedReply::json(tokenReply(86400, "TOKEN-abc123-alice")).delayed(200));
        auto r = responder();
        api->getCategories(r);
        api->setCredentials({"bob", kPassword});
        QCOMPARE(api->credentials().username, QString("bob"));
        // New credentials end the authorizing state at once, so Bob's call starts a token request
        // of its own instead of waiting for Alice's. The queue is empty by then or holds only her
        // reply, which the server may not have taken yet.
        QCOMPARE(api->authState(), AuthState::NON_AUTHORIZED);
        auto b = responder();
        api->getFolders(b, 0, 0, "s");
        QTRY_COMPARE(b->answers(), 1);
        QTRY_COMPARE(r->answers(), 1);
        // Alice's token, arriving late, is not taken for Bob's.
        QTRY_COMPARE(api->requestCount(), 0u);
        QVERIFY(api->authToken());
        // Compared after the request count has reached zero, when both token replies are in.
        // Alice's token would end in -alice, so an exact match with kToken rules it out.
        QCOMPARE(api->authToken()->token(), kToken);
    }

    void droppedInstanceStillAnswersItsCommands() {
        auto api = makeApi(Credentials());
        auto r = responder();
        api->serverConfig(r);
        // Destroys the instance while its request is under way. The reply must reach the responder
        // without using the instance, which no longer exists.
        api.reset();
        QTRY_COMPARE(r->answers(), 1);
    }

    void credentialsReadIsACopy() {
        auto api = makeApi();
        // Changing the returned value must not change what the instance signs in with; new
        // credentials go through setCredentials(), which also drops the token state.
        Credentials copy = api->credentials();
        copy.password = "changed";
        QCOMPARE(api->credentials().password, kPassword);
        QVERIFY(!api->credentials().toString().contains(kPassword));
    }
};

QTEST_GUILESS_MAIN(TestMiraboApiImpl)
#include "tst_miraboapiimpl.moc"
