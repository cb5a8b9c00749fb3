// One session through the facade against a scripted HTTPS service: sign in with a token, load the
// folders into the response cache, answer the same command from the cache with the service gone,
// and keep a postponed report for a facade made afresh.
#include "client/api/CommandCachingWrapper.h"
#include "client/api/Mirabo.h"
#include "client/api/MiraboResponder.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/ResponseCache.h"
#include "client/api/NetworkAccess.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ResultLists.h"
#include "platform/store/StorageLocation.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

using namespace client;
using namespace testsupport;

class TestMiraboSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0); }

    void session() {
        QTemporaryDir dir;
        platform::setStorageDirectory(dir.path());
        auto server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server->listen());
        server->enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":"TOKEN-9","expires":86400})"));
        server->enqueue("/api/auth/account", ScriptedReply::json(R"({"id":3,"name":"ala"})"));
        server->enqueue("/api/folders",
                        ScriptedReply::json(R"({"count":2,"limit":0,"offset":0,"items":[
                            {"id":7,"name":"Moje","type":"mySets","forToday":3},
                            {"id":9,"name":"Kurs","type":"course","forToday":0}]})")
                            .gzipped());

        auto facade = std::make_unique<Mirabo>();
        facade->setEndpoint(server->baseUrl());
        facade->setCredentials(Credentials("ala", "pw"));

        // Sign in: the token request proves the credentials.
        bool signedIn = false;
        auto logIn = std::make_shared<LogIn>("ala", "pw");
        logIn->addCallback([&signedIn](platform::Event&) { signedIn = true; });
        facade->call(logIn);
        QTRY_VERIFY(signedIn);
        QVERIFY(facade->isLoggedIn());
        QCOMPARE(server->requests()[0].path, QStringLiteral("/api/auth/tokens"));
        QCOMPARE(server->requests()[1].header("Authorization").left(8), QByteArray("TOKEN-9+"));

        // The folders, written into the user's cache on the way.
        Folders loaded;
        auto folders = std::make_shared<GetFolders>(true);
        folders->addCallback([&loaded](GetFoldersEvent& e) { loaded = e.result(); });
        facade->call(std::make_shared<CommandCachingWrapper>(folders, false, true));
        QTRY_COMPARE(loaded.items.size(), 2);
        QVERIFY(CacheFactory::getResponseCache("ala")->contains(GetFolders(true)));

        // The service is gone: an equal command is answered from the cache, inside the call.
        server.reset();
        QStringList order;
        auto heard = facade->addEventListener("getFolders", [&order](platform::Event&) { order << "listener"; });
        auto again = std::make_shared<GetFolders>(true, 0, 0, QStringLiteral("getFolders"), QStringLiteral("64"));
        Folders cached;
        again->addCallback([&](GetFoldersEvent& e) {
            order << "callback";
            cached = e.result();
        });
        facade->call(std::make_shared<CommandCachingWrapper>(again, true, true));
        QCOMPARE(order, (QStringList{"listener", "callback"}));
        QCOMPARE(cached.items.size(), 2);
        QCOMPARE(cached.items[0].id, 7u);
        QCOMPARE(cached.items[0].type, QStringLiteral("mySets"));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);

        // A postponed report, saved for the user and read back by a facade made afresh.
        facade->persistCommands({CallCommand(std::make_shared<ReportError>("Subject ### text", ReportError::TYPE_USER),
                                             CallMode::POSTPONABLE)});
        facade.reset();
        Mirabo restarted;
        restarted.setCredentials(Credentials("ala", "pw"));
        const CallQueue queue = restarted.loadPersistedCommands();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue[0].mode, quint32(CallMode::POSTPONABLE));
        auto* report = dynamic_cast<ReportError*>(queue[0].command.get());
        QVERIFY(report);
        QCOMPARE(report->text(), QStringLiteral("Subject ### text"));
        QCOMPARE(report->type(), ReportError::TYPE_USER);
        platform::setStorageDirectory({});
    }
};

QTEST_GUILESS_MAIN(TestMiraboSession)
#include "tst_mirabo_e2e.moc"
