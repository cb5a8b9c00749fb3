#include "BrowseHarness.h"

#include "app/globals/BrandProperties.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/ViewData.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/views/NotYetImplementedView.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseRules.h"
#include "app/views/courses/CourseDetailsViewData.h"
#include "client/api/call/CourseCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/model/ResultLists.h"
#include "client/model/SetsInFolder.h"
#include "support/ScreenInput.h"

using namespace app;
using browsetest::Harness;

namespace {

const QByteArray FOLDERS = R"({"count":3,"limit":0,"offset":0,"items":[
  {"id":3,"name":"Tutorial","type":"tutorial","all":5,"inLearning":1,"newToday":2,"doneToday":0,"remainingToday":2},
  {"id":7,"name":"My lessons","type":"mySets","all":40,"inLearning":10,"newToday":5,"doneToday":4,"remainingToday":12},
  {"id":9,"name":"Spanish course","type":"course","all":120,"inLearning":30,"newToday":0,"doneToday":6,"remainingToday":0}]})";

client::Folder folder(quint32 id, const QString& type, quint32 remaining = 3, quint32 done = 0) {
    client::Folder f;
    f.id = id;
    f.name = QStringLiteral("Folder %1").arg(id);
    f.type = type;
    f.all = 20;
    f.remainingToday = remaining;
    f.doneToday = done;
    return f;
}

QStringList names(const QList<client::Folder>& folders) {
    QStringList out;
    for (const auto& f : folders)
        out << f.name;
    return out;
}

// The centre of a row, or a point that many pixels left of its right edge.
QPoint rowPoint(EmptyAwareList& list, int row, int fromRight = -1) {
    const QRect r = list.visualRect(list.model()->index(row, 0));
    return fromRight < 0 ? r.center() : QPoint(r.right() - fromRight, r.center().y());
}

void tap(EmptyAwareList& list, QPoint at) { testsupport::click(list.viewport(), at); }

const QByteArray PROPOSAL = R"({"count":1,"limit":1,"offset":0,"items":[
  {"id":12,"name":"English A1","smallImage":"","set_count":2,"flashcards_count":40}]})";

const QByteArray COURSE_12 = R"({"id":12,"name":"English A1","desc":"<p>Colours</p>","set_count":2,
  "flashcards_count":40,"sets":[{"id":31,"name":"Colours"},{"id":32,"name":"Numbers"}]})";

// The screens of an edition with or without the course proposal, for one test.
struct ProposalEdition {
    explicit ProposalEdition(bool shown) { BrowseFoldersView::setProposalEdition(shown); }
    ~ProposalEdition() { BrowseFoldersView::setProposalEdition(std::nullopt); }
};

} // namespace

class TestLearnScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { browsetest::setUpOnce(); }

    // Without a cached list the folders load in the background and are stored; the reply fills the
    // list in reply order and names the own-lessons folder.
    void firstLoadRunsInTheBackground() {
        Harness h;
        auto* screen = h.push<BrowseFoldersView>();
        QVERIFY(screen);
        QCOMPARE(h.calls(), std::size_t(1));
        QCOMPARE(h.call(0).mode, uint(client::CallMode::BACKGROUND));
        QVERIFY(!screen->filled());
        QCOMPARE(h.serve(FOLDERS), QStringLiteral("getFolders"));
        QCOMPARE(h.api.last().arguments, (QVariantList{0u, 0u, SizeUtil::getListSize()}));
        QCOMPARE(names(screen->shownFolders()), (QStringList{"Tutorial", "My lessons", "Spanish course"}));
        QVERIFY(screen->list().isVisible());
        QCOMPARE(h.shell.context->mySetsFolderId, 7u);
        QCOMPARE(screen->viewTitle().text(), Locale::getString("Learn"));
        QVERIFY(!screen->viewTitle().isLink());
        QVERIFY(screen->proposalContainer().isHidden());
        QVERIFY(h.cache()->contains(client::GetFolders(true, 0, 0, "getFolders", SizeUtil::getListSize())));
        h.grab(*screen, "learn_online");

        // Online with the list cached, a reload is sent with the busy state and the list changes
        // only when its reply comes.
        screen->update();
        QCOMPARE(h.calls(), std::size_t(2));
        QCOMPARE(h.call(1).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(screen->shownFolders().size(), 3);
        h.serve(R"({"count":1,"items":[{"id":12,"name":"Other","type":"mySets","all":0}]})");
        QCOMPARE(names(screen->shownFolders()), QStringList{"Other"});
        // The own-lessons folder stays the first one found.
        QCOMPARE(h.shell.context->mySetsFolderId, 7u);
    }

    void hiddenTutorialAndScrollBack() {
        Harness h;
        QuarnSettings::setValue(Setting::HIDE_TUTORIAL, true);
        QuarnSettings::setUnmanagedValue("scroll-learn", 9u);
        auto* screen = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        QCOMPARE(names(screen->shownFolders()), (QStringList{"My lessons", "Spanish course"}));
        // The remembered folder's place among the folders shown.
        QCOMPARE(screen->scrollTarget(), 1);
        // A remembered folder that is gone leaves the target as it was.
        QuarnSettings::setUnmanagedValue("scroll-learn", 404u);
        screen->update();
        h.serve(FOLDERS);
        QCOMPARE(screen->scrollTarget(), 1);
    }

    // An empty reply shows the empty-list row; from then on a tap does not reload.
    void emptyReplyShowsTheEmptyRow() {
        Harness h;
        auto* screen = h.push<BrowseFoldersView>();
        h.serve(R"({"count":0,"items":[]})");
        QVERIFY(screen->filled());
        QVERIFY(screen->list().showsEmptyRow());
        tap(screen->list(), rowPoint(screen->list(), 0));
        QCOMPARE(h.calls(), std::size_t(1));
    }

    void learnZone_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("remembered");
        QTest::addColumn<QString>("screen");
        QTest::newRow("never learned") << "folder" << QVariant() << QuarnViews::QUIZ_TRUE_FALSE;
        QTest::newRow("remembered mode") << "course" << QVariant("QUIZ_CHOOSE") << QuarnViews::QUIZ_CHOOSE;
        QTest::newRow("tutorial always browses") << "tutorial" << QVariant("QUIZ_TEXT") << QuarnViews::QUIZ_LOOKING;
        QTest::newRow("unknown remembered name") << "folder" << QVariant("QUIZ_GONE") << QuarnViews::QUIZ_TRUE_FALSE;
    }
    // The learn zone loads the day's flashcards after those done today and opens the session
    // without the ones already done.
    void learnZone() {
        QFETCH(QString, type);
        QFETCH(QVariant, remembered);
        QFETCH(QString, screen);
        Harness h;
        QuarnSettings::setUnmanagedValue("tryb-p5", remembered);
        auto* view = h.push<BrowseFoldersView>();
        h.serve(QStringLiteral(R"({"count":1,"items":[{"id":5,"name":"F","type":"%1","all":30,"inLearning":3,
            "newToday":2,"doneToday":4,"remainingToday":6}]})").arg(type).toUtf8());
        tap(view->list(), rowPoint(view->list(), 0, 5));
        QCOMPARE(h.calls(), std::size_t(2));
        QCOMPARE(h.call(1).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(h.send(), QStringLiteral("getFlashcardsForToday"));
        QCOMPARE(h.api.last().arguments, (QVariantList{5u, 0u, 4u, SizeUtil::getSize()}));
        h.reply(R"({"count":3,"items":[
            {"id":1,"question":{"text":"pies","doneToday":false},"answers":[{"text":"dog"}]},
            {"id":2,"question":{"text":"kot","doneToday":true},"answers":[{"text":"cat"}]},
            {"id":3,"question":{"text":"ryba"},"answers":[{"text":"fish"}]}]})");
        QCOMPARE(h.root.requests(), QStringList{screen + " push"});
        const auto session = viewDataAs<QuizViewData>(h.root.navigations.last()->data());
        QVERIFY(session);
        QCOMPARE(session->identifier, QStringLiteral("p5"));
        QCOMPARE(session->flashcards().size(), 2);
        QCOMPARE(QuarnSettings::getUnmanagedValue("scroll-learn").toUInt(), 5u);
    }

    void nothingLeftForToday() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        tap(view->list(), rowPoint(view->list(), 2, 5));
        QCOMPARE(h.native->toasts, QStringList{Locale::getString("learned_all")});
        QCOMPARE(h.calls(), std::size_t(1));
        QVERIFY(h.root.navigations.isEmpty());
    }

    // The rest of the row opens the folder's lessons with a load command the list sends itself.
    void listZoneOpensTheLessons() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        tap(view->list(), rowPoint(view->list(), 1, 300));
        QCOMPARE(h.root.requests(), QStringList{"BrowseSetsShortView push"});
        const auto data = viewDataAs<BrowseSetsViewData>(h.root.navigations.last()->data());
        QVERIFY(data);
        QCOMPARE(data->identifier(), QStringLiteral("p7"));
        QCOMPARE(data->title(), QStringLiteral("My lessons"));
        QCOMPARE(data->fromFolderType(), QStringLiteral("mySets"));
        auto load = std::dynamic_pointer_cast<client::GetSetsInFolder>(data->loadCommand());
        QVERIFY(load);
        QCOMPARE(load->folderId(), 7u);
        QVERIFY(load->isLoggedIn());
        QCOMPARE(load->imageSize(), SizeUtil::getListSize());
        QCOMPARE(h.calls(), std::size_t(1)); // nothing sent here
        QCOMPARE(QuarnSettings::getUnmanagedValue("scroll-learn").toUInt(), 7u);
    }

    // Offline the cached list answers at once; only folders the cache can serve are listed, and
    // each row shows which of its two taps still works.
    void offlineFromTheCache() {
        Harness h;
        QuarnContext& ctx = *h.shell.context;
        client::Folders folders;
        folders.items = {folder(1, "folder"), folder(2, "course"), folder(3, "folder")};
        h.cache()->put(QVariant::fromValue(folders), client::GetFolders(true, 0, 0, "getFolders", SizeUtil::getListSize()));
        client::Flashcards today;
        h.cache()->put(QVariant::fromValue(today), client::GetFlashcardsForToday(1));
        client::Set lesson;
        lesson.id = 50;
        lesson.flashcards_count = 3;
        h.cache()->put(QVariant::fromValue(client::SetsInFolder({lesson})),
                       client::GetSetsInFolder(2, true, SizeUtil::getListSize()));
        h.cache()->put(QVariant::fromValue(client::SetWithDetails()), client::GetSetWithDetails(50));
        // A lesson list without any lesson cached in detail does not count.
        h.cache()->put(QVariant::fromValue(client::SetsInFolder({lesson})),
                       client::GetSetsInFolder(3, true, SizeUtil::getListSize()));
        lesson.id = 51;
        h.cache()->put(QVariant::fromValue(client::SetsInFolder({lesson})),
                       client::GetSetsInFolder(3, true, SizeUtil::getListSize()));
        ctx.networkMonitor().setAvailable(false);

        auto* view = h.push<BrowseFoldersView>();
        QCOMPARE(h.calls(), std::size_t(0));
        QCOMPARE(names(view->shownFolders()), (QStringList{"Folder 1", "Folder 2"}));
        QCOMPARE(view->viewTitle().text(), Locale::getString("Learn") + " " + Locale::getString("offline"));
        QVERIFY(view->viewTitle().isLink());
        h.grab(*view, "learn_offline");

        const auto first = view->rows().availability(view->shownFolders()[0]);
        QVERIFY(first.learn && !first.lessons);
        const auto second = view->rows().availability(view->shownFolders()[1]);
        QVERIFY(!second.learn && second.lessons);

        // The title opens the offline information.
        testsupport::click(&view->viewTitle());
        QCOMPARE(h.native->infos.size(), 1);
        QVERIFY(h.native->infos[0].startsWith(Locale::getString("offline.title")));

        // Folder 2 cannot learn offline: its learn zone sends nothing; its lessons open.
        tap(view->list(), rowPoint(view->list(), 1, 5));
        QVERIFY(h.root.navigations.isEmpty());
        tap(view->list(), rowPoint(view->list(), 1, 300));
        QCOMPARE(h.root.requests(), QStringList{"BrowseSetsShortView push"});
        // Folder 1 learns from the cache; its name is off, so its lessons do not open.
        tap(view->list(), rowPoint(view->list(), 0, 300));
        QCOMPARE(h.root.navigations.size(), 1);
        tap(view->list(), rowPoint(view->list(), 0, 5));
        QCOMPARE(h.root.requests().last(), QuarnViews::QUIZ_TRUE_FALSE + " push");
        QCOMPARE(h.calls(), std::size_t(0));
    }

    // Offline with nothing cached nothing is listed and nothing sent; a tap retries, and coming
    // back online loads.
    void offlineWithoutCache() {
        Harness h;
        h.shell.context->networkMonitor().setAvailable(false);
        auto* view = h.push<BrowseFoldersView>();
        QVERIFY(!view->filled());
        QVERIFY(view->list().isHidden());
        QCOMPARE(h.calls(), std::size_t(0));
        testsupport::click(view, QPoint(200, 400));
        QVERIFY(!view->filled());
        h.setOnline(true);
        QCOMPARE(h.calls(), std::size_t(1));
        QCOMPARE(view->viewTitle().text(), Locale::getString("Learn"));
        h.serve(FOLDERS);
        QVERIFY(view->filled());
        // And going offline again reloads from what is now cached.
        h.setOnline(false);
        QCOMPARE(h.calls(), std::size_t(1));
        QVERIFY(view->viewTitle().isLink());
    }

    // A tap while nothing was listed yet asks again.
    void tapWhileUnfilledReloads() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        QCOMPARE(h.calls(), std::size_t(1));
        testsupport::click(view, QPoint(200, 400));
        QCOMPARE(h.calls(), std::size_t(2));
        // Online the title is no link: a tap on it is a tap on the screen.
        QVERIFY(!view->viewTitle().isLink());
        testsupport::click(&view->viewTitle());
        QCOMPARE(h.calls(), std::size_t(3));
        QVERIFY(h.native->infos.isEmpty());
    }

    void offlineTapsWithoutCachedContent_data() {
        QTest::addColumn<int>("fromRight");
        QTest::newRow("learn zone") << 5;
        QTest::newRow("lessons") << 300;
    }
    // A folder listed offline whose content went from the cache afterwards: a toast, no request.
    void offlineTapsWithoutCachedContent() {
        QFETCH(int, fromRight);
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        // Taps decided online (the row's zones are active), handled after the network went.
        view->rows().forgetAvailability();
        h.shell.context->networkMonitor().setAvailable(false);
        StudyButtonClickedEvent clicked(fromRight == 5 ? StudyButtonClickedEvent::FOLDER
                                                     : StudyButtonClickedEvent::LIST_SETS_IN_FOLDER,
                                      QVariant::fromValue(view->shownFolders()[1]));
        view->dispatchEvent(clicked.clone());
        QCOMPARE(h.native->toasts, QStringList{Locale::getString("offline.no_data")});
        QVERIFY(h.root.navigations.isEmpty());
        QCOMPARE(h.calls(), std::size_t(1));
    }

    void guestPanelAndButtons() {
        Harness h(false);
        QStringList applied;
        BrowseFoldersView::setActionButtons([&applied](const QString& b, bool v) { applied << b + (v ? "+" : "-"); });
        auto* view = h.push<BrowseFoldersView>();
        QCOMPARE(h.send(), QStringLiteral("getFoldersAnonymous"));
        h.reply(FOLDERS);
        QCOMPARE(view->viewTitle().text(), Locale::getString("Learn") + " " + Locale::getString("anonymous"));
        QVERIFY(view->proposalContainer().isVisible());
        const QString row = view->packageProposals().dataProvider().value(0).toMap().value("text").toString();
        QVERIFY(QStringList({Locale::getString("benefits1"), Locale::getString("benefits2"), Locale::getString("benefits3")})
                    .contains(row));
        QVERIFY(!row.isEmpty());
        h.grab(*view, "learn_guest");
        tap(view->packageProposals(), rowPoint(view->packageProposals(), 0));
        QCOMPARE(h.native->infos.size(), 1);
        QVERIFY(h.native->infos[0].startsWith(Locale::getString("why_register") + " | "));
        QVERIFY(applied.contains("addButton-"));
        QVERIFY(!view->actionButtonState().value("addButton"));
        BrowseFoldersView::setActionButtons({});
    }

    // Only an edition with the proposal asks for it, and only while the learner has not hidden it.
    void proposalOnlyWhereTheEditionHasIt_data() {
        QTest::addColumn<bool>("edition");
        QTest::addColumn<bool>("hiddenBySetting");
        QTest::addColumn<bool>("asked");
        QTest::newRow("this edition") << BrandProperties::SHOW_PROPOSAL << false << BrandProperties::SHOW_PROPOSAL;
        QTest::newRow("edition without it") << false << false << false;
        QTest::newRow("edition with it") << true << false << true;
        QTest::newRow("edition with it, hidden by the learner") << true << true << false;
    }
    void proposalOnlyWhereTheEditionHasIt() {
        QFETCH(bool, edition);
        QFETCH(bool, hiddenBySetting);
        QFETCH(bool, asked);
        ProposalEdition shown(edition);
        Harness h;
        QuarnSettings::setValue(Setting::HIDE_PROPOSAL, hiddenBySetting);
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        QStringList sent;
        while (h.served < h.calls())
            sent << h.send();
        QCOMPARE(sent.contains("getPackageProposals"), asked);
        QVERIFY(view->proposalContainer().isHidden());
    }

    // Asked for in the background on every activation; a course fills the panel under its heading,
    // a reply without one hides it; a tap loads the first course's details and opens them.
    void proposedCourseOpensItsDetails() {
        ProposalEdition shown(true);
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        view->setDestructionPolicy(platform::ui::View::DestructionPolicy::Never);
        h.serve(FOLDERS);
        QCOMPARE(h.call(1).mode, uint(client::CallMode::BACKGROUND));
        QCOMPARE(h.serve(PROPOSAL), QStringLiteral("getPackageProposals"));
        QCOMPARE(h.api.last().arguments, (QVariantList{1u, 0u, SizeUtil::getListSize()}));
        QVERIFY(view->proposalContainer().isVisible());
        QCOMPARE(view->proposalHeading(), Locale::getString("suggested_course"));
        QCOMPARE(view->proposedCourses().size(), 1);
        QCOMPARE(view->packageProposals().model()->rowCount(), 1);
        // The panel takes its rows' room and the folders stay below it.
        QVERIFY(view->packageProposals().height() > 0);
        QVERIFY(view->list().geometry().top() >= view->proposalContainer().geometry().bottom());
        h.grab(*view, "learn_proposal");

        tap(view->packageProposals(), rowPoint(view->packageProposals(), 0));
        QCOMPARE(h.call(2).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(h.serve(COURSE_12), QStringLiteral("getPackageDetails"));
        QCOMPARE(h.api.last().arguments, (QVariantList{12u, SizeUtil::getListSize() + "," + SizeUtil::getSize()}));
        QCOMPARE(h.root.requests(), QStringList{QuarnViews::COURSE_DETAILS + " push"});
        const auto details = viewDataAs<CourseDetailsViewData>(h.root.navigations.back()->data());
        QVERIFY(details);
        QCOMPARE(details->packageDetails().name, QStringLiteral("English A1"));
        QCOMPARE(details->packageDetails().sets.size(), 2);

        // Back on the screen the proposal is asked for again; none now hides the panel.
        h.push<NotYetImplementedView>();
        h.navigator->popView();
        QTRY_VERIFY(h.navigator->activeView() == view && !h.navigator->isChanging());
        QCOMPARE(h.serve(FOLDERS), QStringLiteral("getFolders"));
        QCOMPARE(h.serve(R"({"count":0,"limit":1,"offset":0,"items":[]})"), QStringLiteral("getPackageProposals"));
        QVERIFY(view->proposalContainer().isHidden());
        QVERIFY(view->proposedCourses().isEmpty());
    }

    // Offline the stored proposal still shows; a tap on it sends nothing and says why.
    void proposalOffline() {
        ProposalEdition shown(true);
        Harness h;
        const client::GetPackageProposals stored(1, 0, SizeUtil::getListSize());
        client::Packages page;
        client::Package course;
        course.id = 12;
        course.name = QStringLiteral("English A1");
        page.items = {course};
        h.cache()->put(QVariant::fromValue(page), stored);
        h.shell.context->networkMonitor().setAvailable(false);
        auto* view = h.push<BrowseFoldersView>();
        QVERIFY(view->proposalContainer().isVisible());
        QCOMPARE(view->proposedCourses().size(), 1);
        const std::size_t before = h.calls();
        tap(view->packageProposals(), rowPoint(view->packageProposals(), 0));
        QCOMPARE(h.calls(), before);
        QCOMPARE(h.native->toasts, QStringList{Locale::getString("offline.function_unavailable")});
        QVERIFY(h.root.navigations.isEmpty());
    }

    void actionButtons_data() {
        QTest::addColumn<bool>("ios");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("thin");
        QTest::addColumn<bool>("showing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("android learner") << false << true << false << true << "addButton+ coursesView+";
        QTest::newRow("android learner, thin") << false << true << true << true << "addButton+ coursesView-";
        QTest::newRow("android leaving keeps the rule") << false << true << false << false << "addButton+ coursesView+";
        QTest::newRow("android guest") << false << false << false << true << "addButton- coursesView-";
        QTest::newRow("ios learner") << true << true << false << true
                                     << "addButton+ backButton- coursesViewIos+ menuButton+";
        QTest::newRow("ios guest") << true << false << false << true
                                   << "addButton- backButton+ coursesViewIos- menuButton-";
        QTest::newRow("ios leaving: back unchanged") << true << true << false << false
                                                     << "addButton+ coursesViewIos- menuButton-";
    }
    void actionButtons() {
        QFETCH(bool, ios);
        QFETCH(bool, signedIn);
        QFETCH(bool, thin);
        QFETCH(bool, showing);
        QFETCH(QString, expected);
        QStringList got;
        const auto buttons = BrowseRules::actionButtons(ios, signedIn, thin, showing);
        for (auto it = buttons.begin(); it != buttons.end(); ++it)
            got << it.key() + (it.value() ? "+" : "-");
        QCOMPARE(got.join(' '), expected);
    }

    // Network changes reload only while the screen is on top; coming back reloads once.
    void reloadsWhileActiveAndOnReturn() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        view->setDestructionPolicy(platform::ui::View::DestructionPolicy::Never);
        h.setOnline(true);
        QCOMPARE(h.calls(), std::size_t(2));
        h.serve(FOLDERS);
        h.push<NotYetImplementedView>();
        h.setOnline(false);
        h.setOnline(true);
        QCOMPARE(h.calls(), std::size_t(2));
        h.navigator->popView();
        QTRY_VERIFY(h.navigator->activeView() == view && !h.navigator->isChanging());
        QCOMPARE(h.calls(), std::size_t(3));
    }

    // Answers waiting at a reload go out first, and the folders are asked for only once the
    // service has answered them (or failed), so that the day's counts include them.
    void foldersAfterTheWaitingAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("taken");
        QTest::newRow("acknowledged") << 200 << true;
        QTest::newRow("refused") << 500 << false;
    }
    void foldersAfterTheWaitingAnswers() {
        QFETCH(int, status);
        QFETCH(bool, taken);
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(
            5, client::LearnAnswer::CORRECT, client::LearnMode::CHOOSE, 900, QDateTime::currentDateTimeUtc()));
        const QString payload = FlashcardResponseManager::queue().at(0).payload();
        view->update();
        QCOMPARE(h.calls(), std::size_t(2));
        QVERIFY(std::dynamic_pointer_cast<client::RespondToFlashcardsBatch>(h.call(1).command));
        h.serve(status == 200 ? QByteArray("{\"" + payload.toUtf8() + "\":\"OK\"}") : QByteArray("{}"), status);
        QCOMPARE(FlashcardResponseManager::queue().isEmpty(), taken);
        QCOMPARE(h.calls(), std::size_t(3));
        QCOMPARE(h.serve(FOLDERS), QStringLiteral("getFolders"));
    }

    // A session reply that comes after the learner left opens nothing.
    void lateSessionReplyIsDropped() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        view->setDestructionPolicy(platform::ui::View::DestructionPolicy::Never);
        h.serve(FOLDERS);
        tap(view->list(), rowPoint(view->list(), 1, 5));
        QCOMPARE(h.send(), QStringLiteral("getFlashcardsForToday"));
        h.push<NotYetImplementedView>();
        h.reply(R"({"count":1,"items":[{"id":1,"question":{"text":"a"},"answers":[{"text":"b"}]}]})");
        QVERIFY(h.root.navigations.isEmpty());
        QVERIFY(view->selectedFolder() == std::nullopt);
    }
};

QTEST_MAIN(TestLearnScreen)
#include "tst_learnscreen.moc"
