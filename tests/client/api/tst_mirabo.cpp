/*
 * Runs the client facade against a scripted HTTPS server and checks which events its listeners
 * hear and in what order, how the busy state follows the counted requests, and whose caches and
 * queue are used. A test first enqueues replies by path, then calls commands and lets the event
 * loop bring the answers. The object behind the facade is replaced when the credentials change and
 * dropped on log-out, and several tests compare it before and after. The storage directory and the
 * request count are process-wide, so init() sets them afresh for each test.
 */
#include "client/api/CommandCachingWrapper.h"
#include "client/api/Mirabo.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/RequestCache.h"
#include "client/api/NetworkAccess.h"
#include "client/event/FaultEvents.h"
#include "client/event/RemoteEvent.h"
#include "client/event/ResultEvents.h"
#include "platform/events/UncaughtError.h"
#include "platform/store/StorageLocation.h"
#include "support/LogRecorder.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace client;
using namespace testsupport;

namespace {

// What the facade's listeners hear, in order, by event type.
struct Heard {
    // The listeners hold a pointer to this object, so it must not be copied or moved while they
    // are registered. The default priority of 100 is the one that
    // faultToScreensThenTheGlobalDisplay() gives to a screen, ahead of the global display at 0.
    Heard(IMirabo& facade, const QStringList& types, int priority = 100) {
        for (const QString& type : types)
            handles.push_back(facade.addEventListener(type, [this, type](platform::Event&) { order << type; }, priority));
    }
    // Public so that a test can mix in marks of its own, such as "callback", and compare one list
    // for the whole order. Declared before the handles, it is destroyed after them.
    QStringList order;
    std::vector<platform::ListenerHandle> handles;
};

// The two busy signals and the outcomes a ServerConfig call can have in these tests, so that one
// list shows how they follow each other.
const QStringList kActivity{RemoteEvent::WORKING, RemoteEvent::DONE, ServerConfigEvent::CONFIG,
                            JsonFaultEvent::JSON_FAULT, GenericFaultEvent::GENERIC_FAULT};

ScriptedReply config() { return ScriptedReply::json(R"({"actionSpeechToText":true})").gzipped(); }
ScriptedReply token() { return ScriptedReply::json(R"({"token":"TOKEN-1","expires":86400})"); }

} // namespace

class TestMirabo : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Mirabo> m_facade;

private slots:
    // The facade keys the user's queue and caches by the same name as the shell's helpers and
    // settings: the user name without the blanks around it.
    void storedDataOfOneUserIsFoundUnderOneName_data() {
        QTest::addColumn<QString>("username");
        QTest::newRow("plain") << "ala";
        QTest::newRow("blanks around") << "  ala ";
        QTest::newRow("tab after") << "ala\t";
    }
    void storedDataOfOneUserIsFoundUnderOneName() {
        QFETCH(QString, username);
        QTemporaryDir dir;
        // Replaces the directory set by init(), for this test only. The facade is made after it,
        // so the queue is written here.
        platform::setStorageDirectory(dir.path());
        Mirabo facade;
        facade.setCredentials(Credentials(username, "pw"));
        facade.persistCommands({CallCommand(std::make_shared<ReportError>("t ### x", ReportError::TYPE_USER),
                                            CallMode::POSTPONABLE)});
        // The name with blanks and the bare "ala" must lead to the same store: for "  ala " both
        // look-ups find the one command that was persisted.
        QCOMPARE(CacheFactory::getRequestCache(Credentials::storageName(username))->loadRequests().size(), 1);
        QCOMPARE(CacheFactory::getRequestCache("ala")->loadRequests().size(), 1);
        // Empties the queue while its directory still exists, so that nothing stays under "ala", a
        // name that later tests use as well.
        CacheFactory::getRequestCache("ala")->persistRequests({});
        platform::setStorageDirectory({});
    }

    void initTestCase() {
        // The server's certificate is signed by this authority, so it must be known before the
        // first request, or the HTTPS connections would be refused. The result is the number of
        // certificates added, and none means that the file could not be used.
        QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        m_server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(m_server->listen());
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Set before the facade is made, so that whatever the facade stores lands in the directory
        // of this test.
        platform::setStorageDirectory(m_dir->path());
        MiraboResponder::resetCounters();
        // One server serves the whole class. Its record of requests is cleared here, because tests
        // wait for a total number of requests or compare it, as in waitForRequests(3).
        m_server->clearRequests();
        m_facade = std::make_unique<Mirabo>();
        m_facade->setEndpoint(m_server->baseUrl());
    }
    void cleanup() {
        // Let replies still under way arrive before the facade goes.
        QTest::qWait(50);
        // The facade goes while the storage directory is still the one of this test, so anything
        // written on its way out does not land elsewhere.
        m_facade.reset();
        platform::setStorageDirectory({});
    }

    // The factory and the class must hand out one and the same object; otherwise callers of the
    // two would have separate credentials and listeners.
    void oneFacade() {
        QCOMPARE(&MiraboFactory::getInstance(), static_cast<IMirabo*>(&Mirabo::getInstance()));
        QCOMPARE(&Mirabo::getInstance(), &Mirabo::getInstance());
    }

    // Fixes the order of events for one counted call. WORKING is sent before call() returns. Once
    // the reply is decoded, the command's own callback comes first, then DONE, and last the result
    // event on the facade, so a listener for the result already finds the busy state over.
    void doneBeforeTheResult() {
        m_server->enqueue("/api/server/config", config());
        Heard heard(*m_facade, kActivity);
        auto command = std::make_shared<ServerConfig>();
        command->addCallback([&heard](ServerConfigEvent&) { heard.order << "callback"; });
        m_facade->call(command);
        QCOMPARE(heard.order, QStringList{"serverWorning"});
        QTRY_COMPARE(heard.order, (QStringList{"serverWorning", "callback", "serverDone", "serverConfig"}));
    }

    // A listener of the facade that throws while the decoded result is passed on does not end
    // the process: the error goes to the uncaught-error handler and the facade serves on.
    void aThrowingListenerReachesTheUncaughtErrorHandler() {
        QStringList errors;
        platform::setUncaughtErrorHandler([&errors](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors << QString::fromUtf8(e.what());
            }
        });
        auto handle = m_facade->addEventListener(ServerConfigEvent::CONFIG, [](platform::Event&) {
            throw std::runtime_error("a listener failed");
        });
        m_server->enqueue("/api/server/config", config());
        m_facade->call(std::make_shared<ServerConfig>());
        QTRY_COMPARE(errors, QStringList{"a listener failed"});
        // If this listener stayed, the second call would throw again and the list would hold two
        // errors instead of the one checked at the end.
        handle.remove();

        m_server->enqueue("/api/server/config", config());
        auto next = std::make_shared<ServerConfig>();
        bool told = false;
        next->addCallback([&told](ServerConfigEvent&) { told = true; });
        m_facade->call(next);
        QTRY_VERIFY(told);
        // The handler writes to a local list of this test, so it has to be taken out before the
        // list goes.
        platform::setUncaughtErrorHandler({});
        QCOMPARE(errors.size(), 1);
    }

    // The second reply is held back by 150 ms, so the first one arrives while a request is still
    // counted. The count goes 1, 2, 1, 0: the first result comes without DONE, and DONE is sent at
    // 0, just before the second result.
    void doneOnlyWhenTheLastCountedRequestEnds() {
        m_server->enqueue("/api/server/config", config());
        m_server->enqueue("/api/server/config", config().delayed(150));
        Heard heard(*m_facade, kActivity);
        m_facade->call(std::make_shared<ServerConfig>());
        m_facade->call(std::make_shared<ServerConfig>());
        QTRY_COMPARE(heard.order, (QStringList{"serverWorning", "serverWorning", "serverConfig", "serverDone",
                                               "serverConfig"}));
    }

    void uncountedCalls() {
        m_server->enqueue("/api/server/config", config());
        Heard heard(*m_facade, kActivity);
        // A BACKGROUND call is not counted, so no WORKING is sent for it. Its reply is still
        // followed by DONE, as the count is 0 at that moment; a listener must therefore cope with
        // a DONE that had no WORKING before it.
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::BACKGROUND);
        QVERIFY(heard.order.isEmpty());
        QTRY_COMPARE(heard.order, (QStringList{"serverDone", "serverConfig"}));

        // While a counted request runs, every call is followed by WORKING.
        m_server->enqueue("/api/server/config", config().delayed(100));
        m_server->enqueue("/api/server/config", config());
        heard.order.clear();
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::REQUIRED);
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::BACKGROUND);
        QCOMPARE(heard.order, (QStringList{"serverWorning", "serverWorning"}));
    }

    void faultToScreensThenTheGlobalDisplay_data() {
        QTest::addColumn<bool>("screenStops");
        QTest::newRow("unhandled") << false;
        QTest::newRow("handled by a screen") << true;
    }
    void faultToScreensThenTheGlobalDisplay() {
        QFETCH(bool, screenStops);
        // The connection is dropped without a reply, which reaches the facade as a generic fault.
        m_server->enqueue("/api/server/config", ScriptedReply::dropped());
        QStringList order;
        auto done = m_facade->addEventListener(RemoteEvent::DONE, [&order](platform::Event&) { order << "done"; });
        // Registered before the screen, yet called after it: the priority, 0 against 100, decides
        // the order, not the time of registration. This is what lets a screen stop the event
        // before the global display gets it.
        auto display = m_facade->addEventListener(GenericFaultEvent::GENERIC_FAULT,
                                                  [&order](platform::Event&) { order << "display"; }, 0);
        auto screen = m_facade->addEventListener(GenericFaultEvent::GENERIC_FAULT,
                                                 [&order, screenStops](platform::Event& e) {
                                                     order << "screen";
                                                     if (screenStops)
                                                         e.stopImmediatePropagation();
                                                 },
                                                 100);
        m_facade->call(std::make_shared<ServerConfig>());
        QTRY_VERIFY(!order.isEmpty());
        // Gives an event that should not come the time to show up before the list is compared.
        QTest::qWait(20);
        QCOMPARE(order, screenStops ? (QStringList{"done", "screen"}) : (QStringList{"done", "screen", "display"}));
    }

    // A fault callback on the command ends the matter there. The facade's listeners hear neither
    // the fault nor DONE, although the count of ongoing requests is back at 0. A result callback
    // is different: in doneBeforeTheResult() the event still goes on to the facade.
    void faultCallbackKeepsTheFault() {
        m_server->enqueue("/api/server/config",
                          ScriptedReply::json(R"({"error":"obsolete","error_code":1,"error_text":"old"})", 400));
        Heard heard(*m_facade, kActivity);
        bool handled = false;
        auto command = std::make_shared<ServerConfig>();
        command->addFaultCallback([&handled](JsonFaultEvent&) { handled = true; });
        m_facade->call(command);
        QTRY_VERIFY(handled);
        QTest::qWait(20);
        QCOMPARE(heard.order, QStringList{"serverWorning"});
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    // Both calls send a request, but the facade listens to the command only once, and that
    // listener is removed with the first outcome. The second reply then has nobody to tell, so two
    // calls of the same object before a reply give one serverConfig.
    void sameCommandTwiceBeforeItsReply() {
        m_server->enqueue("/api/server/config", config());
        m_server->enqueue("/api/server/config", config());
        Heard heard(*m_facade, {ServerConfigEvent::CONFIG});
        auto command = std::make_shared<ServerConfig>();
        m_facade->call(command);
        m_facade->call(command);
        QCOMPARE(command->listenerCount(MiraboCommandEvent::MIRABO_COMMAND), 1);
        QVERIFY(m_server->waitForRequests(2));
        QTRY_COMPARE(heard.order, QStringList{"serverConfig"});
        // Leaves the second reply time to arrive, which is needed to show that it adds no event.
        QTest::qWait(100);
        QCOMPARE(heard.order, QStringList{"serverConfig"});
        QCOMPARE(command->listenerCount(MiraboCommandEvent::MIRABO_COMMAND), 0);
    }

    // With given set to false the facade gets no credentials at all and the two texts of the row
    // are not used. The kept column says whether the object behind the facade survives the change.
    void setCredentials_data() {
        QTest::addColumn<bool>("heldBefore");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("given");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none and none") << false << "" << "" << false << true;
        QTest::newRow("the same pair anew") << true << "ala" << "pw" << true << true;
        QTest::newRow("another password") << true << "ala" << "pw2" << true << false;
        QTest::newRow("another user") << true << "ola" << "pw" << true << false;
        // Credentials are compared exactly, so "ala " replaces the object held for "ala", even
        // though both names lead to the same stored data.
        QTest::newRow("user name with a blank") << true << "ala " << "pw" << true << false;
        QTest::newRow("none while held") << true << "" << "" << false << false;
        QTest::newRow("first credentials") << false << "ala" << "pw" << true << false;
    }
    void setCredentials() {
        QFETCH(bool, heldBefore);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, given);
        QFETCH(bool, kept);
        if (heldBefore)
            m_facade->setCredentials(Credentials("ala", "pw"));
        m_server->enqueue("/api/server/config", config());
        // A call makes sure that there is an object behind the facade to compare with. It runs in
        // the background so that it is not counted.
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::BACKGROUND);
        const auto before = m_facade->implementation();
        QVERIFY(before);
        Mirabo& returned = m_facade->setCredentials(given ? std::optional(Credentials(username, password)) : std::nullopt);
        QCOMPARE(&returned, m_facade.get());
        QCOMPARE(m_facade->implementation() == before, kept);
        if (!kept) {
            m_server->enqueue("/api/server/config", config());
            m_facade->call(std::make_shared<ServerConfig>(), CallMode::BACKGROUND);
            QVERIFY(m_facade->implementation() != before);
            // Without given credentials the new object reports the default pair, which is the
            // anonymous one, rather than the pair held before.
            QCOMPARE(m_facade->implementation()->credentials(), given ? Credentials(username, password) : Credentials());
        }
    }

    // Setting the credentials sends nothing. The first command that needs a signed-in user fetches
    // the token and then sends its own request, and log-out makes the third, hence the wait for
    // three requests below.
    void signedInSessionAndLogOut() {
        m_server->enqueue("/api/auth/tokens", token());
        m_server->enqueue("/api/folders", ScriptedReply::json(R"({"count":0,"items":[]})"));
        m_server->enqueue("/api/auth/logout", ScriptedReply::json("{}"));
        m_facade->setCredentials(Credentials("ala", "pw"));
        QVERIFY(!m_facade->isLoggedIn());
        QCOMPARE(m_facade->allOngoingRequests(), 0u);
        Heard heard(*m_facade, {"getFolders"});
        m_facade->call(std::make_shared<GetFolders>(true));
        QCOMPARE(m_facade->allOngoingRequests(), 1u); // the token request
        QTRY_COMPARE(heard.order, QStringList{"getFolders"});
        QVERIFY(m_facade->isLoggedIn());
        QVERIFY(m_facade->authToken());
        QCOMPARE(m_facade->allOngoingRequests(), 0u);

        m_facade->logOut();
        // The object is gone as soon as logOut() returns, while the request to the server is still
        // to arrive. The facade itself keeps the credentials.
        QVERIFY(!m_facade->implementation());
        QCOMPARE(m_facade->credentials(), Credentials("ala", "pw"));
        QVERIFY(m_server->waitForRequests(3));
        QCOMPARE(m_server->requests().last().path, QStringLiteral("/api/auth/logout"));
        // Uncounted: nothing keeps the busy state on.
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    // The only request recorded is the ServerConfig call, which got its answer without a token.
    // With no token there is no session to end, but the object behind the facade is dropped all
    // the same.
    void logOutWithoutATokenSendsNothing() {
        m_server->enqueue("/api/server/config", config());
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::BACKGROUND);
        QVERIFY(m_server->waitForRequests(1));
        m_facade->logOut();
        QVERIFY(!m_facade->implementation());
        QTest::qWait(100);
        QCOMPARE(m_server->requests().size(), 1);
    }

    void refusedForTheAnonymousUser() {
        Heard heard(*m_facade, {RemoteEvent::VIOLATION, "getFolders", RemoteEvent::DONE});
        RemoteEvent* seen = nullptr;
        auto handle = m_facade->addTypedListener<RemoteEvent>(RemoteEvent::VIOLATION,
                                                              [&seen](RemoteEvent& e) { seen = &e; });
        // The facade is anonymous here, and GetFolders is refused inside call(): VIOLATION is
        // heard before it returns, so no waiting is needed for the first two checks.
        m_facade->call(std::make_shared<GetFolders>(true));
        QCOMPARE(heard.order.first(), QStringLiteral("serverViolation"));
        // The pointer serves only as a sign that the listener was called. It is not read, as
        // nothing here keeps the event alive after its dispatch.
        QVERIFY(seen);
        QTest::qWait(50);
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(!heard.order.contains("getFolders"));
    }

    void dumpMasksPasswords() {
        LogRecorder log({QStringLiteral("api")});
        m_facade->setCredentials(Credentials("ola", "secret-of-ola"));
        m_server->enqueue("/api/auth/tokens", ScriptedReply::json("{}", 401));
        m_facade->call(std::make_shared<LogIn>("ala", "tajne-ala"));
        m_facade->call(std::make_shared<AddUser>("ala", "a@b.pl", "tajne-1", "tajne-2"));
        const QStringList lines = log.messages(platform::LogLevel::Debug).filter("calling ");
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("calling LogIn{"), qPrintable(lines[0]));
        QVERIFY(lines[0].contains("username=\"ala\""));
        QVERIFY(lines[0].contains("password=*****"));
        // The end of the line names the user of the facade, ola, while the dumped command carries
        // the user name ala. The two need not agree when somebody signs in under another name.
        QVERIFY(lines[0].endsWith(" 4 for credentials: ola"));
        QVERIFY(lines[1].contains("password=*****, verifyPassword=*****"));
        // Goes through every recorded line, not only the two dumps, and includes the password of
        // the facade's own credentials, which belongs to no command.
        for (const auto& e : log.events())
            for (const char* secret : {"tajne-ala", "tajne-1", "tajne-2", "secret-of-ola"})
                QVERIFY2(!e.message.contains(secret), qPrintable(e.message));
    }

    // Without credentials the line still names a user: the anonymous pair shows up as "null".
    void anonymousDumpNamesNull() {
        LogRecorder log({QStringLiteral("api")});
        m_server->enqueue("/api/server/config", config());
        m_facade->call(std::make_shared<ServerConfig>(), CallMode::SYSTEM);
        QVERIFY(log.messages(platform::LogLevel::Debug).filter("calling ").first().endsWith(" 32 for credentials: null"));
    }

    // The cache set by hand does not last. On each of the two calls the wrapper is given the
    // response cache of the facade's current user, so a wrapper used again after a change of
    // credentials does not read or fill the cache of the user before.
    void wrapperGetsTheUsersCache() {
        m_facade->setCredentials(Credentials("ala", "pw"));
        auto wrapper = std::make_shared<CommandCachingWrapper>(std::make_shared<ServerConfig>(), true, false);
        wrapper->setCache(CacheFactory::getResponseCache("someone else"));
        m_facade->call(wrapper);
        QCOMPARE(wrapper->cache(), CacheFactory::getResponseCache("ala"));
        m_facade->setCredentials(std::nullopt);
        m_facade->call(wrapper);
        QCOMPARE(wrapper->cache(), CacheFactory::getResponseCache());
    }

    // The anonymous user has a queue of its own. "anon" is not visible once ala's credentials are
    // set, and it is still there, untouched by ala's entry, after they are taken away.
    void postponedQueuePerUser() {
        m_facade->persistCommands({CallCommand(std::make_shared<ReportError>("anon", ReportError::TYPE_USER),
                                               CallMode::POSTPONABLE)});
        m_facade->setCredentials(Credentials("ala", "pw"));
        QVERIFY(m_facade->loadPersistedCommands().isEmpty());
        m_facade->persistCommands({CallCommand(std::make_shared<ReportError>("ala's", ReportError::TYPE_USER),
                                               CallMode::POSTPONABLE)});
        const CallQueue back = m_facade->loadPersistedCommands();
        QCOMPARE(back.size(), 1);
        // A cast to a reference throws if the object is of another class, so this line checks that
        // the stored command came back as a ReportError as well as comparing its text.
        QCOMPARE(dynamic_cast<ReportError&>(*back[0].command).text(), QStringLiteral("ala's"));
        m_facade->setCredentials(std::nullopt);
        QCOMPARE(dynamic_cast<ReportError&>(*m_facade->loadPersistedCommands()[0].command).text(), QStringLiteral("anon"));
    }
};

QTEST_GUILESS_MAIN(TestMirabo)
#include "tst_mirabo.moc"
