/*
 * Drives the short and the full lesson list through a Harness that collects the calls a screen
 * makes and answers them when the test says so, then checks the rows, the requests and the
 * navigation that follow. View data is wrapped and pushed: with a load command the short list
 * sends it and fills from LESSONS, while a ready search result fills the full list with no call.
 * Online, a tap that starts learning first asks for the lesson's details, and the quiz is pushed
 * once they arrive. Settings, cached replies and the network state are set before the push,
 * because filling depends on them. Two tests work on the view data alone, without a screen.
 */
#include "BrowseHarness.h"

#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/ResultEvents.h"
#include "client/model/SetsInFolder.h"
#include "support/LogRecorder.h"
#include "support/ScreenInput.h"

using namespace app;
using browsetest::Harness;

namespace {

// Lesson 51 has no flashcards, so a tap on row 1 reaches the branch for empty lessons, while row 0
// is one that can be learned. Lesson 52 is restricted and must come last in the shown order 50,
// 51, 52.
const QByteArray LESSONS = R"({"public":[
  {"id":50,"name":"Animals","shortName":"Animals","flashcards_count":12,"remaining":4},
  {"id":51,"name":"Food","shortName":"Food","flashcards_count":0,"remaining":0}],
  "restricted":[{"id":52,"name":"Verbs","shortName":"Verbs","flashcards_count":8,"remaining":8}]})";

// Two flashcards, which is the number the quiz session is expected to hold after this reply.
const QByteArray LESSON_51 = R"({"id":51,"name":"Food","flashcards":[
  {"id":1,"question":{"text":"chleb"},"answers":[{"text":"bread"}]},
  {"id":2,"question":{"text":"ser"},"answers":[{"text":"cheese"}]}]})";

// The default author shows up as "@ola" in the expected details lines, so changing it breaks those
// rows.
client::Set lesson(quint32 id, quint32 count, const QString& author = QStringLiteral("ola"), quint32 fromPackage = 0) {
    client::Set s;
    s.id = id;
    s.name = QStringLiteral("Lesson %1").arg(id);
    s.shortName = s.name;
    s.flashcards_count = count;
    s.author.name = author;
    s.fromPackage = fromPackage;
    return s;
}

// The identifier becomes part of a settings key: folder 7 gives "p7", and the pick in that list is
// stored under "scroll-p7". The parameters of the load command matter too, since a cached reply is
// found by an equal command; a test that fills the cache in advance has to use the same folder,
// flag and picture size.
std::shared_ptr<BrowseSetsViewData> folderData(quint32 folderId, const QString& type) {
    auto data = ViewData::forBrowseSets();
    data->withIdentifier(QStringLiteral("p%1").arg(folderId))
        .withTitle(QStringLiteral("Folder %1").arg(folderId))
        .usingLoadCommand(std::make_shared<client::GetSetsInFolder>(folderId, true, SizeUtil::getListSize()))
        .ofType(type);
    return data;
}

// Keeps the order of the lessons, so comparing with its result checks the sequence of the rows and
// not just which lessons are there.
QList<quint32> ids(const QList<client::Set>& sets) {
    QList<quint32> out;
    for (const auto& s : sets)
        out << s.id;
    return out;
}

// Gives viewport coordinates measured from the right end of the row, because the zone that starts
// learning sits there: fromRight 5 hits it whatever the width of the list.
QPoint rowPoint(EmptyAwareList& list, int row, int fromRight) {
    const QRect r = list.visualRect(list.model()->index(row, 0));
    return QPoint(r.right() - fromRight, r.center().y());
}

// The default of 300 pixels from the right lands on the rest of the row, outside the learn zone.
void tap(EmptyAwareList& list, int row, int fromRight = 300) {
    testsupport::click(list.viewport(), rowPoint(list, row, fromRight));
}

} // namespace

class TestLessonLists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { browsetest::setUpOnce(); }

    // Every read of the load command is a new command with the same parameters and none of the
    // callbacks, so every filling sends one that has not run yet.
    void loadCommandIsCopiedOnEveryRead() {
        testsupport::ShellFixture shell;
        shell.context->logIn(client::Credentials("ala", "pw"));
        auto original = std::make_shared<client::GetSetsInFolder>(7, false, QStringLiteral("90"));
        int originalCalls = 0;
        original->addCallback([&originalCalls](platform::Event&) { ++originalCalls; });
        auto data = ViewData::forBrowseSets();
        QVERIFY(!data->loadCommand());
        data->usingLoadCommand(original);
        const auto first = std::dynamic_pointer_cast<client::GetSetsInFolder>(data->loadCommand());
        const auto second = std::dynamic_pointer_cast<client::GetSetsInFolder>(data->loadCommand());
        QVERIFY(first && second);
        // Compares pointers: the original and the two reads have to be three separate objects.
        QVERIFY(first != original && first != second);
        // The values 7, false and "90" come from the constructor call above and must arrive
        // unchanged in the copy.
        QCOMPARE(first->folderId(), 7u);
        QVERIFY(!first->isLoggedIn());
        QCOMPARE(first->imageSize(), QStringLiteral("90"));
        // The copy answers from the cache without the original's callbacks.
        ContextUtils::cache(*shell.context)->put(QVariant::fromValue(client::SetsInFolder({lesson(1, 1)})), *first);
        int copyCalls = 0;
        first->addCallback([&copyCalls](client::GetSetsInFolderEvent& e) { copyCalls += int(e.sets().publicSets.size()); });
        QVERIFY(ContextUtils::getFromCacheAndCallBack(*first, *shell.context));
        // The callback adds the number of public lessons, and the cached result has one, so 1
        // stands for a single delivery; a second one would give 2.
        QCOMPARE(copyCalls, 1);
        QCOMPARE(originalCalls, 0);
    }

    // Setting both sources is logged, not refused: the command is still there after the first
    // warning. Which message appears depends on the order of the setters, so each order gets its
    // own view data. The recorder has to exist before the first setter runs.
    void resultAndCommandWarnEachOther() {
        testsupport::LogRecorder log({"pl.tolvern.views.data.BrowseSetsViewData"});
        auto data = ViewData::forBrowseSets();
        client::Sets page(2, 10, 0, {lesson(1, 1), lesson(2, 2)});
        data->usingResult(page);
        QCOMPARE(ids(data->result().value()), (QList<quint32>{1, 2}));
        data->usingLoadCommand(std::make_shared<client::GetSetsInFolder>(3));
        QVERIFY(data->loadCommand());
        auto other = ViewData::forBrowseSets();
        // An empty list is enough to raise the warning, since it is the call that counts and not
        // the number of lessons in it.
        other->usingLoadCommand(std::make_shared<client::GetSetsInFolder>(3)).usingResult(QList<client::Set>{});
        QCOMPARE(log.messages(platform::LogLevel::Warn),
                 (QStringList{"View data has already 'result' set. Command may not be used.",
                              "View data has already 'loadCommand' set. Result may not be used."}));
    }

    // The short list sends its load command, lists the folder's lessons (public ones first) and
    // scrolls back to the lesson picked last in it; a pick is remembered per list.
    void shortListLoadsAndScrollsBack() {
        Harness h;
        // Has to be stored before the push, because the scroll target is worked out while the list
        // fills. Lesson 52 is the third of 50, 51, 52, hence the expected target row 2.
        QuarnSettings::setUnmanagedValue("scroll-p7", 52u);
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(folderData(7, "folder")));
        QVERIFY(view);
        QCOMPARE(h.calls(), std::size_t(1));
        QCOMPARE(h.call(0).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(h.serve(LESSONS), QStringLiteral("getSetsInFolder"));
        QCOMPARE(ids(view->shownSets()), (QList<quint32>{50, 51, 52}));
        QCOMPARE(view->viewTitle().text(), QStringLiteral("Folder 7"));
        QCOMPARE(view->scrollTarget(), 2);
        // The lookup uses a newly made command, which shows that the reply is stored by the
        // command's parameters and not by the instance that was sent.
        QVERIFY(h.cache()->contains(client::GetSetsInFolder(7, true, SizeUtil::getListSize())));
        h.grab(*view, "lessons_short");

        tap(view->list(), 0);
        QCOMPARE(QuarnSettings::getUnmanagedValue("scroll-p7").toUInt(), 50u);
        // A lesson without flashcards outside the own folder does nothing.
        const std::size_t before = h.calls();
        // The count is taken after the tap on row 0, since that tap sends a request of its own.
        tap(view->list(), 1);
        QCOMPARE(h.calls(), before);
        QVERIFY(h.root.navigations.isEmpty());
        // Coming back fills it anew with a fresh command.
        h.setOnline(true);
        QCOMPARE(h.calls(), before + 1);
    }

    // An invalid QVariant stands for a lesson with no remembered mode, which falls back to
    // true/false. The last row remembers QUIZ_COPY as well, yet the tutorial type takes precedence
    // and opens the browsing screen.
    void startsLearning_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("remembered");
        QTest::addColumn<int>("fromRight");
        QTest::addColumn<QString>("screen");
        QTest::newRow("learn zone") << "folder" << QVariant() << 5 << QuarnViews::QUIZ_TRUE_FALSE;
        QTest::newRow("rest of the row") << "folder" << QVariant() << 300 << QuarnViews::QUIZ_TRUE_FALSE;
        QTest::newRow("remembered mode") << "course" << QVariant("QUIZ_COPY") << 5 << QuarnViews::QUIZ_COPY;
        QTest::newRow("tutorial browses") << "tutorial" << QVariant("QUIZ_COPY") << 5 << QuarnViews::QUIZ_LOOKING;
    }
    void startsLearning() {
        QFETCH(QString, type);
        QFETCH(QVariant, remembered);
        QFETCH(int, fromRight);
        QFETCH(QString, screen);
        Harness h;
        // Written for every row, even as an invalid value, so that the result does not hang on
        // what the key held before. The key is made per lesson: "s50" belongs to lesson 50 in row
        // 0.
        QuarnSettings::setUnmanagedValue("tryb-s50", remembered);
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(folderData(7, type)));
        h.serve(LESSONS);
        tap(view->list(), 0, fromRight);
        // Call 0 was the folder's load command, so the request made by the tap is call 1.
        QCOMPARE(h.call(1).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(h.send(), QStringLiteral("getSetDetails"));
        QCOMPARE(h.api.last().arguments, (QVariantList{50u, SizeUtil::getSize()}));
        // The tapped lesson is 50, so the id in the shared reply is swapped. The flashcard ids 1
        // and 2 do not match the pattern and stay as they are.
        h.reply(QByteArray(LESSON_51).replace("\"id\":51", "\"id\":50"));
        QCOMPARE(h.root.requests(), QStringList{screen + " push"});
        const auto session = viewDataAs<QuizViewData>(h.root.navigations.last()->data());
        QVERIFY(session);
        QCOMPARE(session->identifier, QStringLiteral("s50"));
        QCOMPARE(session->flashcards().size(), 2);
    }

    // In the own folder a lesson opens in the editor while online; offline it starts learning.
    void ownLessonsOpenTheEditorOnline() {
        Harness h;
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(folderData(7, "mySets")));
        h.serve(LESSONS);
        tap(view->list(), 1);
        // Nothing is answered between the tap and this check: the editor opens straight from the
        // listed lesson, which travels as the navigation data. The same empty lesson 51 ignores a
        // tap in a plain folder.
        QCOMPARE(h.root.requests(), QStringList{"AddSetView push"});
        QCOMPARE(h.root.navigations.last()->data().value<client::Set>().id, 51u);
    }

    void offlineListsWhatTheCacheHolds() {
        Harness h;
        // The list is cached with three lessons but details are stored for 51 alone, so 50 and 52
        // drop out of the offline list: without details there is nothing to learn from.
        h.cache()->put(QVariant::fromValue(client::SetsInFolder({lesson(50, 3), lesson(51, 2)}, {lesson(52, 1)})),
                       client::GetSetsInFolder(7, true, SizeUtil::getListSize()));
        client::SetWithDetails details;
        details.id = 51;
        details.flashcards = {client::Flashcard()};
        h.cache()->put(QVariant::fromValue(details), client::GetSetWithDetails(51));
        // Must come before the push, otherwise the screen would send its load command.
        h.shell.context->networkMonitor().setAvailable(false);
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(folderData(7, "mySets")));
        QCOMPARE(h.calls(), std::size_t(0));
        QCOMPARE(ids(view->shownSets()), QList<quint32>{51});
        QCOMPARE(view->viewTitle().text(), QStringLiteral("Folder 7 ") + Locale::getString("offline"));
        QVERIFY(view->viewTitle().isLink());
        h.grab(*view, "lessons_offline");
        // Offline an own lesson learns from the cache instead of opening the editor.
        tap(view->list(), 0);
        QCOMPARE(h.root.requests(), QStringList{QuarnViews::QUIZ_TRUE_FALSE + " push"});
        QCOMPARE(h.calls(), std::size_t(0));
    }

    // With neither network nor a cached list for folder 8, the user gets a toast, and the list
    // stays unfilled.
    void offlineWithoutTheCachedList() {
        Harness h;
        h.shell.context->networkMonitor().setAvailable(false);
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(folderData(8, "folder")));
        QCOMPARE(h.native->toasts, QStringList{Locale::getString("offline.no_data")});
        QVERIFY(!view->filled());
        QCOMPARE(h.calls(), std::size_t(0));
    }

    void neitherLessonsNorCommand() {
        Harness h;
        // Created before the push, since the warning is logged while the screen tries to fill.
        testsupport::LogRecorder log({"pl.tolvern.views.learn.BrowseSetsView"});
        auto data = ViewData::forBrowseSets();
        data->withTitle("Nothing");
        auto* view = h.push<BrowseSetsShortView>(ViewData::wrap(data));
        QVERIFY(!view->filled());
        QCOMPARE(log.messages(platform::LogLevel::Warn), QStringList{"View data has neither result nor loadCommand set"});
    }

    // A search result fills the full list without a request; a tap starts learning; the rows
    // tell the flashcard count and the author.
    void fullListOfASearch() {
        Harness h;
        auto data = ViewData::forBrowseSets();
        data->withTitle("dom").usingResult(client::Sets(2, 10, 0, {lesson(60, 1, "jan", 4), lesson(61, 0)}));
        auto* view = h.push<BrowseSetsFullView>(ViewData::wrap(data));
        QCOMPARE(h.calls(), std::size_t(0));
        QCOMPARE(ids(view->shownSets()), (QList<quint32>{60, 61}));
        h.grab(*view, "lessons_full");
        // Even a lesson without flashcards starts its session.
        tap(view->list(), 1);
        // The full list does not look at the flashcard count, unlike the short list of a foreign
        // folder, where lesson 51 with none is ignored.
        QCOMPARE(h.send(), QStringLiteral("getSetDetails"));
        h.reply(R"({"id":61,"name":"Empty","flashcards":[]})");
        QCOMPARE(h.root.requests(), QStringList{QuarnViews::QUIZ_TRUE_FALSE + " push"});
        QCOMPARE(viewDataAs<QuizViewData>(h.root.navigations.last()->data())->flashcards().size(), 0);
    }

    void detailsLine_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << 1 << "1 flashcard @ola";
        // 101 takes the general plural (the plural rule of the texts mends the singular).
        QTest::newRow("101") << 101 << "101 flashcards @ola";
        QTest::newRow("3") << 3 << "3 flashcards @ola";
        QTest::newRow("12") << 12 << "12 flashcards @ola";
    }
    void detailsLine() {
        QFETCH(int, count);
        QFETCH(QString, expected);
        // The override goes in between reset and initialize so that English is what gets loaded.
        // Loading ends later, hence the wait before a text is read.
        Locale::reset();
        Locale::setPreferredLanguagesOverride(QStringList{"en"});
        Locale::initialize();
        QTRY_VERIFY(!Locale::manager().isLoading());
        QCOMPARE(BrowseSetsFullView::detailsOf(lesson(1, quint32(count))), expected);
        // Locale is static state, so the English override is taken back for whatever runs next.
        Locale::reset();
        Locale::setPreferredLanguagesOverride(std::nullopt);
    }
};

// The test class with its Q_OBJECT is defined in this .cpp, so the moc file has to be included
// after it.
QTEST_MAIN(TestLessonLists)
#include "tst_lessonlists.moc"
