/*
 * Checks that queued calls outlive the process: a list of command and mode pairs goes to a
 * requestQueue file in the user's folder and comes back as new command objects. Tests write with
 * persistRequests and then call reload, which drops the copies held in memory so that the answer
 * has to come from the file. init has to run before the path and queue helpers, since it creates
 * the directory they all use. Log recorders are started after the writes, so they hold messages
 * from loading alone.
 */
#include "client/RegisterClassAliasses.h"
#include "client/api/CallCommand.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/CallMode.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/FileRequestCache.h"
#include "client/api/internal/cache/ObjectFileStore.h"
#include "client/api/internal/cache/RequestCache.h"
#include "client/api/ResponseCache.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/store/FileStore.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"

#include <QtTest>

using namespace client;
using platform::LogLevel;
namespace ts = testsupport;

class TestRequestQueue : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    std::shared_ptr<RequestCache> queue(const QString& user = QStringLiteral("ala")) {
        return CacheFactory::getRequestCache(user);
    }
    // The folder name comes from the code under test, but the file name is spelled out here, so a
    // renamed queue file makes these tests fail.
    QString queuePath(const QString& user = QStringLiteral("ala")) const {
        return m_dir->path() + "/cache/" + FileRequestCache::userFolderName(user) + "/requestQueue";
    }
    // What a new process would see: nothing left in memory of the writes.
    CallQueue reload(const QString& user = QStringLiteral("ala")) {
        ObjectFileStore::forgetMemoryCopies();
        return queue(user)->loadRequests();
    }

private slots:
    void initTestCase() {
        RegisterClassAliasses::touch();
    }

    void init() {
        // Replacing the pointer deletes the previous test's directory with its content, so no
        // queue carries over from one test to the next.
        m_dir = std::make_unique<QTemporaryDir>();
        CacheFactory::setStorageDirectory(m_dir->path());
    }

    void noFileGivesEmptyQueue() {
        QVERIFY(queue()->loadRequests().isEmpty());
        // Loading must not create the file as a side effect.
        QVERIFY(!QFile::exists(queuePath()));
    }

    void threeRecordsComeBackInOrder() {
        auto first = std::make_shared<ReportError>("Crash ### details", ReportError::TYPE_USER);
        bool callbackRan = false;
        // Captures a local by reference, so this command must not run its callbacks after the test
        // has returned.
        first->addCallback([&](platform::Event&) { callbackRan = true; });
        auto second = std::make_shared<ReportFlashcard>(42, "Wrong answer");
        // Non-ASCII text checks the encoding, and the null type must come back as null, not as an
        // empty string.
        auto wrapped = std::make_shared<ReportError>("Zażółć gęślą jaźń", QString(), "7");
        auto wrapper = std::make_shared<CommandCachingWrapper>(wrapped, false, true);
        // Set so that the check on the rebuilt wrapper can show that the cache does not travel
        // into the file.
        wrapper->setCache(CacheFactory::getResponseCache("ala"));
        const CallQueue records{
            {first, CallMode::POSTPONABLE},
            {second, CallMode::POSTPONABLE | CallMode::REQUIRED},
            {wrapper, CallMode::POSTPONABLE | CallMode::BACKGROUND},
        };
        queue()->persistRequests(records);
        QCOMPARE(testsupport::permissionBits(queuePath()), 0600);

        ts::LogRecorder log({"api.CommandCachingWrapper"}, LogLevel::Warn);
        const CallQueue back = reload();
        QCOMPARE(back.size(), 3);
        QCOMPARE(back[0].mode, uint(CallMode::POSTPONABLE));
        // Modes are combined bit flags, and both bits have to survive.
        QCOMPARE(back[1].mode, uint(CallMode::POSTPONABLE | CallMode::REQUIRED));
        QCOMPARE(back[2].mode, uint(CallMode::POSTPONABLE | CallMode::BACKGROUND));

        auto report = std::dynamic_pointer_cast<ReportError>(back[0].command);
        QVERIFY(report);
        QVERIFY(report != first);  // a new object, in the state just after construction
        QCOMPARE(report->text(), first->text());
        QCOMPARE(report->type(), QStringLiteral("user"));
        QVERIFY(report->id().isNull());
        QVERIFY(report->hasResponder());
        QVERIFY(!report->hasFaultCallback());
        // Delivers a result to the loaded command by hand; a callback restored from the file would
        // set the flag here.
        report->doProcessCallbacks(*report->createResultEvent({}));
        QVERIFY(!callbackRan);  // callbacks are never stored

        auto flashcardReport = std::dynamic_pointer_cast<ReportFlashcard>(back[1].command);
        QVERIFY(flashcardReport);
        QCOMPARE(flashcardReport->id(), 42u);
        QCOMPARE(flashcardReport->text(), QStringLiteral("Wrong answer"));

        auto rebuilt = std::dynamic_pointer_cast<CommandCachingWrapper>(back[2].command);
        QVERIFY(rebuilt);
        QVERIFY(!rebuilt->readFromCache());
        QVERIFY(rebuilt->writeToCache());
        QVERIFY(!rebuilt->cache());  // belongs to the running object only
        auto inner = std::dynamic_pointer_cast<ReportError>(rebuilt->command());
        QVERIFY(inner);
        QCOMPARE(inner->text(), QStringLiteral("Zażółć gęślą jaźń"));
        QVERIFY(inner->type().isNull());
        QCOMPARE(inner->id(), QStringLiteral("7"));
        // Rebuilding makes a wrapper without arguments first.
        QCOMPARE(log.messages(LogLevel::Warn), QStringList{"set command to 'null' in CommandCachingWrapper "});
    }

    // Persisting an empty queue writes a file for it instead of removing the old one, so the
    // earlier request cannot return.
    void emptyQueueReplacesTheFile() {
        queue()->persistRequests(CallQueue({{std::make_shared<ReportError>("x"), 1}}));
        queue()->persistRequests({});
        QVERIFY(QFile::exists(queuePath()));
        QVERIFY(reload().isEmpty());
    }

    void queuesArePerUser() {
        queue("ala")->persistRequests(CallQueue({{std::make_shared<ReportError>("a"), 1}}));
        // A null user name and the text "null" mean the same queue: this is written under the
        // first and read under the second.
        queue(QString())->persistRequests(
            CallQueue({{std::make_shared<ReportError>("anon"), 1}}));
        QCOMPARE(reload("ala").size(), 1);
        const CallQueue anonymous = reload("null");
        QCOMPARE(anonymous.size(), 1);
        QCOMPARE(std::dynamic_pointer_cast<ReportError>(anonymous.at(0).command)->text(), QStringLiteral("anon"));
        QVERIFY(reload("ola").isEmpty());
    }

    void unreadableFileGivesEmptyQueue_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x09\xff\xff\xff\x7f", 5);
        // A well-formed value of the wrong type, so reading without an error is not enough to
        // accept it.
        QTest::newRow("not a list") << QByteArray("\x06\x07\x61\x62\x63", 5);  // the string "abc"
    }
    void unreadableFileGivesEmptyQueue() {
        QFETCH(QByteArray, content);
        // The write is checked because a missing file would also give an empty queue and let the
        // test pass for the wrong reason.
        QVERIFY(platform::writeFileAtomic(queuePath(), content).ok());
        QVERIFY(reload().isEmpty());
    }

    void loadedQueueIsLoggedWithoutPasswords() {
        queue()->persistRequests(
            CallQueue({{std::make_shared<LogIn>("ala", "tajne-haslo"), CallMode::POSTPONABLE}}));
        ts::LogRecorder log({"api.*"});
        QCOMPARE(reload().size(), 1);
        const QStringList lines = log.messages(LogLevel::Debug);
        // The count comes first, as a failed QCOMPARE leaves the test before lines[0] is touched.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith("Loaded requests [1 LogIn{"), qPrintable(lines[0]));
        QVERIFY(lines[0].contains("username=\"ala\""));
        QVERIFY(!lines[0].contains("tajne-haslo"));
    }

    void clearRemovesTheQueue() {
        queue()->persistRequests(CallQueue({{std::make_shared<ReportError>("x"), 1}}));
        // Responses and the queue share the user's folder, so clearing the responses also drops
        // the queued calls.
        QVERIFY(CacheFactory::getResponseCache("ala")->clear().ok());
        QVERIFY(!QFile::exists(queuePath()));
        QVERIFY(reload().isEmpty());
    }

};

QTEST_GUILESS_MAIN(TestRequestQueue)
#include "tst_requestqueue.moc"
