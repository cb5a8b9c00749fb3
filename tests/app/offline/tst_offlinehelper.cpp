// The offline rules of the screens over a response cache that each case fills itself.
#include "app/offline/OfflineHelper.h"
#include "app/events/NetworkEvent.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/CallMode.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/PageEvents.h"
#include "client/model/SetsInFolder.h"
#include "platform/store/StorageLocation.h"
#include "support/ShellFixture.h"

#include <QDirIterator>
#include <QtTest>

using namespace app;
using testsupport::ShellFixture;
using client::CallMode;

namespace {

client::Folder folder(quint32 id) {
    client::Folder f;
    f.id = id;
    f.name = QStringLiteral("folder %1").arg(id);
    return f;
}

client::Set lesson(quint32 id) {
    client::Set s;
    s.id = id;
    s.name = QStringLiteral("lesson %1").arg(id);
    return s;
}

// What the cache holds, written the way the Learn screen and the lesson lists store it.
struct CacheFill {
    QList<quint32> todayOf;               // GetFlashcardsForToday of these folders
    QHash<quint32, QList<quint32>> setsOf; // GetSetsInFolder of a folder: its lesson ids
    QList<quint32> detailsOf;             // GetSetWithDetails of these lessons

    // Every entry is stored under the command that would fetch it, so a lookup needs a matching
    // key. Call this after logIn() when the test wants a signed-in user's entries, because the
    // command for the lesson lists includes isLogged().
    void into(QuarnContext& context) const {
        auto cache = ContextUtils::cache(context);
        for (quint32 id : todayOf) {
            client::Flashcards cards;
            // An empty Flashcards already counts as available content in these tests. They look
            // the entries up with commands built from the folder id alone, without the other
            // arguments given here.
            cache->put(QVariant::fromValue(cards), client::GetFlashcardsForToday(id, 20, 40, QStringLiteral("getFlashcardsForToday"), QStringLiteral("360")));
        }
        for (auto it = setsOf.begin(); it != setsOf.end(); ++it) {
            QList<client::Set> pub, restricted;
            // Even positions go to the public list and odd ones to the restricted list: {11, 12}
            // makes 11 public and 12 restricted, so a case can tell whether both lists are
            // searched.
            for (int i = 0; i < it.value().size(); ++i)
                (i % 2 ? restricted : pub) << lesson(it.value()[i]);
            cache->put(QVariant::fromValue(client::SetsInFolder(pub, restricted)),
                       client::GetSetsInFolder(it.key(), context.isLogged(), SizeUtil::getListSize()));
        }
        for (quint32 id : detailsOf) {
            client::SetWithDetails details;
            details.id = id;
            cache->put(QVariant::fromValue(details), client::GetSetWithDetails(id, QStringLiteral("720")));
        }
    }
};

// The order is kept, so comparing the result checks the order of a filtered list as well as its
// members.
QList<quint32> ids(const QList<client::Folder>& folders) {
    QList<quint32> out;
    for (const auto& f : folders)
        out << f.id;
    return out;
}

QList<quint32> ids(const QList<client::Set>& sets) {
    QList<quint32> out;
    for (const auto& s : sets)
        out << s.id;
    return out;
}

} // namespace

// The macro has to stand at global scope, before the tests that use CacheFill as a data column and
// read it with QFETCH.
Q_DECLARE_METATYPE(CacheFill)

class TestOfflineHelper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { client::RegisterClassAliasses::touch(); }

    // The two cache policies side by side, with every mode the screens use.
    void cachePolicies_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<int>("answeredFromCache"); // callbacks run inside the call
        QTest::addColumn<QString>("sent");          // "wrapped", "plain" or "" (nothing reached the facade)
        QTest::addColumn<int>("postponed");         // left waiting in the postponed queue
        QTest::addColumn<bool>("result");           // fromCacheIfOffline's answer

        // Short names for the table below. Of the offline misses, only the P rows leave a command
        // in the postponed queue; the R rows drop it.
        const unsigned R = CallMode::REQUIRED, P = CallMode::POSTPONABLE, B = CallMode::BACKGROUND;
        // orStore prefers the cache even online: a hit sends nothing, and only a miss reaches the
        // service.
        QTest::newRow("orStore online hit") << "orStore" << true << true << R << 1 << "" << 0 << true;
        QTest::newRow("orStore online miss") << "orStore" << true << false << R << 0 << "wrapped" << 0 << true;
        QTest::newRow("orStore offline hit") << "orStore" << false << true << R << 1 << "" << 0 << true;
        QTest::newRow("orStore offline miss dropped") << "orStore" << false << false << R << 0 << "" << 0 << true;
        QTest::newRow("orStore offline miss postponable") << "orStore" << false << false << P << 0 << "" << 1 << true;
        // ifOffline answers from the cache only when offline. Online, even a hit is passed over
        // and the call goes out wrapped, so that the reply refreshes the stored entry.
        QTest::newRow("ifOffline online hit refreshes") << "ifOffline" << true << true << R << 0 << "wrapped" << 0 << true;
        QTest::newRow("ifOffline online miss") << "ifOffline" << true << false << B << 0 << "wrapped" << 0 << true;
        QTest::newRow("ifOffline offline hit") << "ifOffline" << false << true << R << 1 << "" << 0 << true;
        QTest::newRow("ifOffline offline miss dropped") << "ifOffline" << false << false << R << 0 << "" << 0 << false;
        // Stays waiting, unwrapped, and still answers false.
        QTest::newRow("ifOffline offline miss postponable") << "ifOffline" << false << false << P << 0 << "" << 1 << false;
    }
    void cachePolicies() {
        QFETCH(QString, policy);
        QFETCH(bool, online);
        QFETCH(bool, cached);
        QFETCH(unsigned, mode);
        QFETCH(int, answeredFromCache);
        QFETCH(QString, sent);
        QFETCH(int, postponed);
        QFETCH(bool, result);

        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        if (cached) {
            client::Folders folders;
            folders.items << folder(1) << folder(2);
            ContextUtils::cache(*f.context)->put(QVariant::fromValue(folders), client::GetFolders(true));
        }
        auto command = std::make_shared<client::GetFolders>(true);
        int results = 0;
        // Adds up items, not calls: the cached entry has two folders, so one answer gives 2, while
        // a callback run twice would give 4 and fail the comparison with answeredFromCache * 2.
        command->addCallback([&results](client::GetFoldersEvent& e) { results += int(e.result().items.size()); });

        bool answer = true;
        if (policy == "orStore")
            ContextUtils::fromCacheOrCallAndStore(*f.context, command, mode);
        else
            answer = ContextUtils::fromCacheIfOffline(*f.context, command, mode);

        QCOMPARE(results, answeredFromCache * 2);
        QCOMPARE(answer, result);
        if (sent.isEmpty()) {
            QVERIFY(f.facade->calls.empty());
        } else {
            QCOMPARE(f.facade->calls.size(), size_t(1));
            // The call mode must reach the facade unchanged.
            QCOMPARE(f.facade->calls[0].mode, mode);
            // A plain command fails this cast and gives null. The wrapper must not read the cache,
            // since the policy has already decided that the call goes out, but it must write the
            // reply for later use.
            auto* wrapper = dynamic_cast<client::CommandCachingWrapper*>(f.facade->calls[0].command.get());
            QCOMPARE(wrapper != nullptr, sent == "wrapped");
            if (wrapper) {
                QVERIFY(!wrapper->readFromCache());
                QVERIFY(wrapper->writeToCache());
            }
        }
        QCOMPARE(int(f.context->postponedQueue().size()), postponed);
        // An answer from the cache reached no listener of the context and counted no request.
        QCOMPARE(f.context->ongoingRequestsCount(), quint32(0));
    }

    // The postponed command left waiting offline goes out once the service is reachable again.
    void postponedGoesOutWhenBackOnline() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(false);
        auto command = std::make_shared<client::GetFolders>(true);
        QVERIFY(!ContextUtils::fromCacheIfOffline(*f.context, command, CallMode::POSTPONABLE));
        QVERIFY(f.facade->calls.empty());
        f.context->networkMonitor().setAvailable(true);
        // The test sends CONNECTED itself, and only after the monitor reports the service as
        // available, so that the queue is released while calls can go out.
        f.context->networkMonitor().dispatchEvent(std::make_shared<NetworkEvent>(NetworkEvent::CONNECTED));
        QTRY_COMPARE(f.facade->calls.size(), size_t(1));
        // Comparing the pointers shows that the very same command object goes out, with no caching
        // wrapper around it.
        QCOMPARE(f.facade->calls[0].command.get(), command.get());
    }

    void doIfOnline_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("needed"); // "", "cached", "missing"
        QTest::addColumn<QString>("key");    // toast key given, "" for the default
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("toast");  // the key whose text is shown, "" for none
        // Online, the needed command makes no difference. Offline, the action runs only if the
        // needed entry is cached; otherwise one toast is shown, with the default text unless a key
        // is given.
        QTest::newRow("online") << true << "" << "" << true << "";
        QTest::newRow("online, needed missing") << true << "missing" << "" << true << "";
        QTest::newRow("offline, nothing needed") << false << "" << "" << false << "offline.function_unavailable";
        QTest::newRow("offline, needed cached") << false << "cached" << "" << true << "";
        QTest::newRow("offline, needed missing, own key") << false << "missing" << "offline.no_data" << false
                                                          << "offline.no_data";
    }
    void doIfOnline() {
        QFETCH(bool, online);
        QFETCH(QString, needed);
        QFETCH(QString, key);
        QFETCH(bool, ran);
        QFETCH(QString, toast);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        CacheFill{{7}, {}, {}}.into(*f.context);
        client::GetFlashcardsForToday cachedCommand(7), missingCommand(8);
        // Only folder 7 was cached above, so the command for 7 gives the hit and the one for 8 the
        // miss; null means that the action names no data it needs.
        client::QuarnCommand* need = needed == "cached" ? &cachedCommand : needed == "missing" ? &missingCommand : nullptr;
        bool didRun = false;
        if (key.isEmpty())
            OfflineHelper::doIfOnline(*f.context, [&didRun] { didRun = true; }, need);
        else
            OfflineHelper::doIfOnline(*f.context, [&didRun] { didRun = true; }, need, key);
        QCOMPARE(didRun, ran);
        QCOMPARE(f.native->toasts, toast.isEmpty() ? QStringList() : QStringList{Locale::getString(toast)});
        QVERIFY(f.native->longToasts.isEmpty());
    }

    void fromCacheIfOfflineToasts_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("toast");
        // Online it answers true even with an empty cache, because the request can go out; the
        // toast belongs to the offline miss alone.
        QTest::newRow("online") << true << false << true << false;
        QTest::newRow("offline hit") << false << true << true << false;
        QTest::newRow("offline miss") << false << false << false << true;
    }
    void fromCacheIfOfflineToasts() {
        QFETCH(bool, online);
        QFETCH(bool, cached);
        QFETCH(bool, result);
        QFETCH(bool, toast);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        if (cached)
            CacheFill{{5}, {}, {}}.into(*f.context);
        auto command = std::make_shared<client::GetFlashcardsForToday>(5);
        QCOMPARE(OfflineHelper::fromCacheIfOffline(*f.context, command, QStringLiteral("offline.no_login_data")), result);
        QCOMPARE(f.native->toasts,
                 toast ? QStringList{Locale::getString(QStringLiteral("offline.no_login_data"))} : QStringList());
    }

    // Folders 1..5 and lessons 11.. in the cache as each case says; the order of the list is kept.
    void filterAvailableFolders_data() {
        // Offline, a folder stays if its flashcards for today are cached, or if its lesson list is
        // cached and at least one lesson in that list has cached details. A list without any
        // details is not enough.
        QTest::addColumn<bool>("online");
        QTest::addColumn<CacheFill>("fill");
        QTest::addColumn<QList<quint32>>("kept");
        QTest::newRow("online keeps all, cache empty") << true << CacheFill{} << QList<quint32>{1, 2, 3, 4, 5};
        QTest::newRow("offline, cache empty") << false << CacheFill{} << QList<quint32>{};
        // Filled as {4, 2} but kept as {2, 4}: the result follows the folder list passed in, not
        // the order of storing.
        QTest::newRow("offline, day's flashcards") << false << CacheFill{{4, 2}, {}, {}} << QList<quint32>{2, 4};
        QTest::newRow("offline, lesson list without details")
            << false << CacheFill{{}, {{3, {11, 12}}}, {}} << QList<quint32>{};
        // Folder 3 lists 11 as public and 12 as restricted; only 12 has details, so the restricted
        // list must be searched too.
        QTest::newRow("offline, lesson list, a restricted lesson's details")
            << false << CacheFill{{}, {{3, {11, 12}}}, {12}} << QList<quint32>{3};
        // Lesson 13 is listed only under folder 5. Folder 3 has a list as well, but its lesson 11
        // has no details, so it drops out.
        QTest::newRow("offline, details of a lesson of another folder")
            << false << CacheFill{{}, {{3, {11}}, {5, {13}}}, {13}} << QList<quint32>{5};
        // Folder 1 stays through its flashcards although lesson 11 has no details; folder 2 stays
        // through lesson 14 although it has no flashcards.
        QTest::newRow("offline, both roads") << false << CacheFill{{1}, {{1, {11}}, {2, {14}}}, {14}}
                                             << QList<quint32>{1, 2};
    }
    void filterAvailableFolders() {
        QFETCH(bool, online);
        QFETCH(CacheFill, fill);
        QFETCH(QList<quint32>, kept);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        // Comes after logIn(), since the lesson lists are stored under the signed-in state and
        // would otherwise not be found.
        fill.into(*f.context);
        const QList<client::Folder> folders{folder(1), folder(2), folder(3), folder(4), folder(5)};
        QCOMPARE(ids(OfflineHelper::filterAvailableFolders(*f.context, folders)), kept);
    }

    void filterAvailableSets_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QList<quint32>>("details");
        QTest::addColumn<QList<quint32>>("kept");
        QTest::newRow("online") << true << QList<quint32>{} << QList<quint32>{11, 12, 13};
        QTest::newRow("offline none") << false << QList<quint32>{} << QList<quint32>{};
        QTest::newRow("offline some, order kept") << false << QList<quint32>{13, 11} << QList<quint32>{11, 13};
    }
    void filterAvailableSets() {
        QFETCH(bool, online);
        QFETCH(QList<quint32>, details);
        QFETCH(QList<quint32>, kept);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        CacheFill{{}, {}, details}.into(*f.context);
        QCOMPARE(ids(OfflineHelper::filterAvailableSets(*f.context, {lesson(11), lesson(12), lesson(13)})), kept);
    }

    // The lesson lists are keyed by the user's state: a guest's cached list is not a signed-in
    // user's.
    void setsListFollowsTheSignedInState() {
        ShellFixture f;
        f.context->networkMonitor().setAvailable(false);
        // No logIn() has happened yet, so isLogged() is false in the stored command. After the
        // login below, the same folder is looked up as a signed-in user's and this entry no longer
        // matches.
        CacheFill{{}, {{3, {11}}}, {11}}.into(*f.context); // stored for the anonymous user
        QVERIFY(OfflineHelper::hasOfflineSetsList(*f.context, folder(3)));
        QVERIFY(OfflineHelper::hasOfflineSetsWithContent(*f.context, folder(3)));
        f.context->logIn(client::Credentials("ala", "pw"));
        QVERIFY(!OfflineHelper::hasOfflineSetsList(*f.context, folder(3)));
    }

    // A cached lesson list that cannot be read counts as no content.
    void unreadableSetsListHasNoContent() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(false);
        // Only the lesson list is written before the damage; the details of lesson 11 come later,
        // into the other directory, so they stay readable.
        CacheFill{{}, {{3, {11}}}, {}}.into(*f.context);
        // The same entries in another folder, each one damaged (the store still knows what it
        // wrote where it wrote it); then the lesson's details, readable.
        QTemporaryDir damaged;
        const QDir from(f.dir.path());
        // Repeats the layout of the cache directory, with the same relative paths, but writes five
        // junk bytes in place of each file's content. The entries can thus still be found but not
        // read back.
        for (QDirIterator it(f.dir.path() + "/cache", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString target = damaged.filePath(from.relativeFilePath(it.next()));
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x0a\x0b\x01\x99\x99");
        }
        // From here on the cache has to look in the damaged copy, so this must follow the loop and
        // come before the details are stored.
        platform::setStorageDirectory(damaged.path());
        CacheFill{{}, {}, {11}}.into(*f.context);
        // hasOfflineSetsList() only needs the entry to exist, so the damaged file still counts.
        // hasOfflineSetsWithContent() needs the lesson ids inside it and answers false when they
        // cannot be read, even though the details of lesson 11 are there. The folder filter
        // follows the same rule.
        QVERIFY(OfflineHelper::hasOfflineSetsList(*f.context, folder(3)));
        QVERIFY(!OfflineHelper::hasOfflineSetsWithContent(*f.context, folder(3)));
        QVERIFY(OfflineHelper::filterAvailableFolders(*f.context, {folder(3)}).isEmpty());
    }

    void infoDialogText() {
        ShellFixture f;
        QCOMPARE(OfflineHelper::title(), Locale::getString(QStringLiteral("offline.title")));
        QCOMPARE(OfflineHelper::message(), Locale::getString(QStringLiteral("offline.disclaimer")));
        // The comparison above would also hold if both sides were empty, so the text is checked on
        // its own.
        QVERIFY(!OfflineHelper::message().isEmpty());
    }
};

QTEST_MAIN(TestOfflineHelper)
#include "tst_offlinehelper.moc"
