/*
 * Drives the caching wrapper against a response cache in a temporary directory and a test API that
 * collects the requests it gets. A typical test wraps a command with a read flag and a write flag,
 * calls the wrapper, then plays the server by answering the request. The order of events differs
 * by source: a cache hit reaches the wrapper's listeners before the command's callbacks, while a
 * network reply runs the callbacks, then the cache write, then the listeners. Cache, request list
 * and the count of ongoing requests are shared state, which init() renews before each test
 * function.
 */
#include "client/RegisterClassAliasses.h"
#include "client/api/BinaryDataCommand.h"
#include "client/api/CallMode.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/CommandDump.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/call/LoadImage.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/ResponseCache.h"
#include "client/model/BinaryData.h"
#include "client/model/SmallResults.h"
#include "support/CacheTestCommands.h"
#include "support/LogRecorder.h"

#include <QtTest>

#include <stdexcept>

using namespace client;
using platform::LogLevel;
namespace ts = testsupport;

namespace {

// The count alone tells one result from another, so a test can see which page came back.
Folders page(quint32 count) {
    Folders f;
    f.count = count;
    return f;
}

// Records, in one list, what reaches the listeners on the wrapper and the command's callbacks.
struct Trace {
    QStringList steps;
    std::vector<platform::EventPtr> passedOn;
    // The lambda behind this registration captures this, so a Trace must stay at its address once
    // listen() has run.
    platform::ListenerHandle handle;

    void listen(ICommand& wrapper) {
        handle = wrapper.addTypedListener<MiraboCommandEvent>(
            MiraboCommandEvent::MIRABO_COMMAND, [this](MiraboCommandEvent& e) {
                steps << "listener:" + e.cause()->type();
                passedOn.push_back(e.cause());
            });
    }
};

} // namespace

class TestCommandCachingWrapper : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so on destruction this reference goes before the directory is removed.
    std::shared_ptr<ResponseCache> m_cache;
    ts::RecordingApi m_api;

    // Every wrapper made here gets the same m_cache that the tests fill and inspect. The flags
    // come in the order read, write.
    std::shared_ptr<CommandCachingWrapper> wrap(std::shared_ptr<AbstractCommand> command, bool read, bool write) {
        auto wrapper = std::make_shared<CommandCachingWrapper>(std::move(command), read, write);
        wrapper->setCache(m_cache);
        return wrapper;
    }

private slots:
    void initTestCase() { RegisterClassAliasses::touch(); }

    // The storage directory is set before the cache is requested, so that the cache is made with
    // the new path in place. The counter is static and would otherwise carry over a request that
    // an earlier test left unanswered.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        CacheFactory::setStorageDirectory(m_dir->path());
        m_cache = CacheFactory::getResponseCache("ala");
        m_api.sent.clear();
        MiraboResponder::resetCounters();
    }

    // Answered from the cache inside call(): the listeners first, then the callbacks; nothing sent,
    // nothing counted; the event is the one a reply would give.
    void answeredFromTheCache() {
        // The entry is stored under a separate instance, so the hit below depends on the two
        // commands being equal for the cache, not on their being the same object.
        ts::ListFolders stored;
        m_cache->put(QVariant::fromValue(page(5)), stored);

        Trace trace;
        auto command = std::make_shared<ts::ListFolders>();
        command->addCallback([&](GetFoldersEvent& e) {
            trace.steps << "callback:" + e.type();
            QCOMPARE(e.result().count, 5u);
        });
        auto wrapper = wrap(command, true, false);
        trace.listen(*wrapper);
        ts::LogRecorder log({"api.CommandCachingWrapper"});
        wrapper->call(m_api, CallMode::REQUIRED);

        QCOMPARE(trace.steps, (QStringList{"listener:getFolders", "callback:getFolders"}));
        QVERIFY(m_api.sent.empty());
        // REQUIRED is a counted mode, as sentThenStored() shows, so zero here means that a cache
        // hit bypasses the counting.
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QVERIFY(dynamic_cast<GetFoldersEvent*>(trace.passedOn.at(0).get()));
        QVERIFY(trace.passedOn.at(0)->bubbles());
        QCOMPARE(log.messages(LogLevel::Debug),
                 QStringList{"Found call result of " + dumpObject(*command) + " in cache. Skipping network call."});
    }

    // Sent and stored: callbacks, then the write, then the listeners; an equal command is then
    // answered from the cache.
    void sentThenStored() {
        Trace trace;
        auto command = std::make_shared<ts::ListFolders>();
        // The size is 32 here, 90 in the second command and unset in the keys passed to
        // contains(), yet all of them meet the same entry: imageSize takes no part in the lookup.
        command->imageSize = "32";
        command->addCallback([&](platform::Event& e) {
            trace.steps << "callback:" + e.type();
            QVERIFY(!m_cache->contains(ts::ListFolders()));  // not written yet
        });
        auto wrapper = wrap(command, true, true);
        trace.listen(*wrapper);
        // The cache has to be checked while the listeners run. A check after answer() returns
        // could not tell whether the write came before or after them.
        auto written = wrapper->addEventListener(MiraboCommandEvent::MIRABO_COMMAND, [&](platform::Event&) {
            QVERIFY(m_cache->contains(ts::ListFolders()));  // written before the listeners hear of it
        });
        wrapper->call(m_api, CallMode::REQUIRED);
        QCOMPARE(m_api.sent.size(), size_t(1));
        QVERIFY(trace.steps.isEmpty());  // the reply comes later
        QCOMPARE(MiraboResponder::ongoingRequests(), 1u);

        // Answering the command's own responder drives the whole chain synchronously, so the next
        // line already sees both steps.
        command->payloadResponder()->answer(QVariant::fromValue(page(7)));
        QCOMPARE(trace.steps, (QStringList{"callback:getFolders", "listener:getFolders"}));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);

        Trace second;
        auto again = std::make_shared<ts::ListFolders>();
        again->imageSize = "90";
        again->addCallback([&](GetFoldersEvent& e) { second.steps << QString::number(e.result().count); });
        wrap(again, true, true)->call(m_api, CallMode::REQUIRED);
        // Seven is the count answered to the first command, and the request list stays at one, so
        // this result came from the cache.
        QCOMPARE(second.steps, QStringList{"7"});
        QCOMPARE(m_api.sent.size(), size_t(1));
    }

    // With reading on and writing off, a miss ends the call: no request, no callback and no
    // listener, just a warning. A caller that waits for an answer gets none. The same flags do
    // send when an entry exists but is unreadable, see unreadableEntryIsSent().
    void readingOnlyWithNothingCached() {
        Trace trace;
        auto command = std::make_shared<ts::ListFolders>();
        command->addCallback([&](platform::Event&) { trace.steps << "callback"; });
        auto wrapper = wrap(command, true, false);
        trace.listen(*wrapper);
        ts::LogRecorder log({"api.CommandCachingWrapper"}, LogLevel::Warn);
        wrapper->call(m_api, CallMode::REQUIRED);
        QVERIFY(m_api.sent.empty());
        QVERIFY(trace.steps.isEmpty());
        QCOMPARE(log.messages(LogLevel::Warn),
                 QStringList{"Command has readFromCache flag set, but there's no matching item in the cache and "
                             "writeToCache is false"});
    }

    // An entry that is there but cannot be read: the request goes out after all.
    void unreadableEntryIsSent() {
        LoadImage stored("https://example.org/a.png");
        m_cache->put(QStringLiteral("no picture"), stored);  // an empty record
        // Makes sure that the test meets an unreadable entry and not a plain miss, which with
        // these flags would send nothing.
        QVERIFY(m_cache->contains(stored));
        auto command = std::make_shared<LoadImage>("https://example.org/a.png");
        wrap(command, true, false)->call(m_api, CallMode::BACKGROUND);
        QCOMPARE(m_api.sent.size(), size_t(1));
    }

    // Having a fault callback is enough to keep the fault from the wrapper's listeners, even
    // though this one returns nothing. The write flag is on, and still no entry appears.
    void faultWithFaultCallbacks() {
        Trace trace;
        auto command = std::make_shared<ts::ListFolders>();
        command->addFaultCallback([&](QuarnFaultEvent&) { trace.steps << "fault callback"; });
        auto wrapper = wrap(command, false, true);
        trace.listen(*wrapper);
        wrapper->call(m_api, CallMode::REQUIRED);
        command->payloadResponder()->fail();
        QCOMPARE(trace.steps, QStringList{"fault callback"});
        QVERIFY(!m_cache->contains(ts::ListFolders()));
    }

    // A fault is never written, so an older good entry stays.
    void faultWithoutFaultCallbacks() {
        m_cache->put(QVariant::fromValue(page(1)), ts::ListFolders());
        Trace trace;
        auto command = std::make_shared<ts::ListFolders>();
        command->addCallback([&](platform::Event&) { trace.steps << "callback"; });
        // Reading is off, so the entry stored above does not answer the call and the request goes
        // out to fail.
        auto wrapper = wrap(command, false, true);
        trace.listen(*wrapper);
        wrapper->call(m_api, CallMode::REQUIRED);
        command->payloadResponder()->fail();
        QCOMPARE(trace.steps, QStringList{"listener:" + GenericFaultEvent(RpcFault()).type()});
        QCOMPARE(m_cache->get(ts::ListFolders()).value<Folders>(), page(1));
    }

    // A reply with the warning header reaches callbacks and listeners in full but stays out of the
    // cache although writing is on. Stored, the limited bytes would answer later equal commands.
    void limitWarningBytesDeliveredButNotStored() {
        Trace trace;
        auto command = std::make_shared<BinaryDataCommand>("https://example.org/a.mp3", "binarySound");
        command->addCallback([&](BinaryDataEvent& e) { trace.steps << QString::fromLatin1(e.binaryData().byteArray); });
        auto wrapper = wrap(command, true, true);
        trace.listen(*wrapper);
        wrapper->call(m_api, CallMode::BACKGROUND);
        RpcResultEvent reply;
        reply.statusCode = 200;
        reply.body = "limited";
        reply.headers = {{"Warning", true}};  // the service's limit warning
        QCOMPARE(m_api.sent.size(), size_t(1));
        // The reply goes in at transport level, so that the responder gets to see the headers.
        m_api.sent[0]->result(reply);
        QCOMPARE(trace.steps, (QStringList{"limited", "listener:binarySound"}));
        QVERIFY(!m_cache->contains(*command));
    }

    // Wrapping a wrapper takes over the inner command and ignores the inner flags. Inner reads and
    // does not write, outer writes and does not read, and the outer one ends up with its own two
    // flags, not a union.
    void wrappersDoNotNest() {
        auto command = std::make_shared<ts::ListFolders>();
        auto inner = std::make_shared<CommandCachingWrapper>(command, true, false);
        CommandCachingWrapper outer(inner, false, true);
        QCOMPARE(outer.command().get(), command.get());
        QVERIFY(!outer.readFromCache());
        QVERIFY(outer.writeToCache());
    }

    // The default constructor warns about its missing command. A later setCommand(nullptr) does
    // not clear the wrapper: the command set before it stays.
    void noCommandKeepsTheCurrentOne() {
        ts::LogRecorder log({"api.CommandCachingWrapper"}, LogLevel::Warn);
        CommandCachingWrapper empty;
        QCOMPARE(log.messages(LogLevel::Warn), QStringList{"set command to 'null' in CommandCachingWrapper "});
        auto command = std::make_shared<ts::ListFolders>();
        empty.setCommand(command);
        empty.setCommand(nullptr);
        QCOMPARE(empty.command().get(), command.get());
    }

    // The wrapper throws for both kinds of callback instead of dropping them silently or
    // forwarding them, so a misplaced callback shows at once.
    void callbacksBelongOnTheCommand() {
        CommandCachingWrapper wrapper(std::make_shared<ts::ListFolders>());
        try {
            wrapper.addCallback([](platform::Event&) {});
            QFAIL("addCallback was accepted");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("not allowed. use on command instead of wrapper"));
        }
        QVERIFY_THROWS_EXCEPTION(std::logic_error, wrapper.addFaultCallback([](QuarnFaultEvent&) {}));
        QVERIFY(!wrapper.hasFaultCallback());
    }

    void cancelDropsTheCommandsCallbacks() {
        bool ran = false;
        auto command = std::make_shared<ts::ListFolders>();
        command->addCallback([&](platform::Event&) { ran = true; });
        auto wrapper = wrap(command, false, false);
        wrapper->call(m_api, CallMode::REQUIRED);
        // Cancelling the wrapper reaches the wrapped command. The reply below is still delivered,
        // but finds no callback to run.
        wrapper->cancel();
        command->payloadResponder()->answer(QVariant::fromValue(page(1)));
        QVERIFY(!ran);
    }

    // The caller may let go of the wrapper once it is called: the command's request keeps it, and
    // a request dropped unanswered frees both.
    void lifetime() {
        std::weak_ptr<CommandCachingWrapper> watched;
        {
            auto command = std::make_shared<ts::ListFolders>();
            auto wrapper = wrap(command, false, true);
            watched = wrapper;
            wrapper->call(m_api, CallMode::REQUIRED);
        }
        QVERIFY(!watched.expired());
        QVERIFY(std::dynamic_pointer_cast<ts::ListFolders>(watched.lock()->command()));
        // No local pointer to the command is left, so the responder is fetched from the request
        // list. The cast is unchecked and relies on ListFolders using a PayloadResponder.
        std::static_pointer_cast<ts::PayloadResponder>(m_api.sent.at(0))->answer(QVariant::fromValue(page(4)));
        QCOMPARE(m_cache->get(ts::ListFolders()).value<Folders>(), page(4));
        // The request list still holds the responder here, so it is the answer itself that lets go
        // of the wrapper.
        QVERIFY(watched.expired());

        {
            auto wrapper = wrap(std::make_shared<ts::ListFolders>(), false, true);
            watched = wrapper;
            wrapper->call(m_api, CallMode::REQUIRED);
        }
        QVERIFY(!watched.expired());
        m_api.sent.clear();  // the implementation drops the request
        QVERIFY(watched.expired());
    }
};

// The test class is defined in this .cpp file, so its moc output has to be included below the
// class for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TestCommandCachingWrapper)
#include "tst_commandcachingwrapper.moc"
