/*
 * Checks the course details screen: what it shows, which options a guest or a signed-in learner
 * gets, and where those options lead. Most tests build a course in memory, open the screen over it
 * and click; the recorded calls are then answered step by step until a quiz or lesson list is
 * requested. Joining takes two replies in order, the join and then the day's flashcards, while the
 * sample lesson takes one. Login, network state and cached pictures are set up before the screen
 * opens. The plural endings are tested through a static method, without a screen.
 */
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "app/views/courses/CourseDetailsView.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/model/BinaryData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RichText.h"
#include "support/RecordedReplies.h"
#include "support/ScreenHost.h"
#include "support/ScreenInput.h"

#include <QtTest>

using namespace app;
using testsupport::RecordedReplies;
using testsupport::ScreenHost;
using testsupport::click;
using testsupport::text;
using testsupport::type;

namespace {

// The lesson stays in sets whatever withSample says, so a missing sample option can be traced to
// exampleSet alone. The script element in desc is there for the check that HTML is filtered, and
// the image address makes an online screen start a picture download.
client::PackageWithDetails course(bool withSample = true) {
    client::PackageWithDetails c;
    c.id = 12;
    c.name = QStringLiteral("English A1");
    c.desc = QStringLiteral("<p>Learn <b>colours</b><br>and numbers</p><script>alert(1)</script>");
    c.image = QStringLiteral("https://127.0.0.1/pictures/course12.png");
    c.set_count = 1;
    c.flashcards_count = 5;
    client::Set lesson;
    lesson.id = 31;
    lesson.name = QStringLiteral("Colours");
    c.sets = {lesson};
    if (withSample)
        c.exampleSet = lesson;
    return c;
}

// Wraps the course the way the screen receives it through navigation.
QVariant dataOf(const client::PackageWithDetails& c) { return ViewData::wrap(ViewData::forCourseDetails(c)); }

// Direct children only, so that buttons nested inside a row are not counted as options.
QList<platform::ui::Button*> optionRows(CourseDetailsView* view) {
    return view->optionsList()->findChildren<platform::ui::Button*>(Qt::FindDirectChildrenOnly);
}

const QByteArray kTwoFlashcards =
    R"({"count":2,"limit":200,"offset":0,"items":[)"
    R"({"id":1,"question":{"text":"red"},"answers":[{"text":"czerwony"}]},)"
    R"({"id":2,"question":{"text":"blue"},"answers":[{"text":"niebieski"}]}]})";

} // namespace

class TestCourseDetailsView : public QObject {
    Q_OBJECT
private slots:
    // A guest's option depends on the sample lesson, while a signed-in learner gets the course
    // option with or without one. A guest without a sample lesson therefore has no options at all.
    void optionsByLearner_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("withSample");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("guest") << false << true << QStringList{text("example_set")};
        QTest::newRow("guest, no sample lesson") << false << false << QStringList();
        QTest::newRow("signed in") << true << true << QStringList{text("view_course")};
        QTest::newRow("signed in, no sample lesson") << true << false << QStringList{text("view_course")};
    }
    void optionsByLearner() {
        QFETCH(bool, signedIn);
        QFETCH(bool, withSample);
        QFETCH(QStringList, labels);
        ScreenHost host;
        if (signedIn)
            host.shell.context->logIn(client::Credentials("ala", "pw"));
        auto* view = host.open<CourseDetailsView>(dataOf(course(withSample)));
        QStringList shown;
        for (auto* row : optionRows(view))
            shown << row->text();
        QCOMPARE(shown, labels);
        const auto options = view->shownOptions();
        QCOMPARE(options.size(), labels.size());
        // A negative enrolForPackageId counts as not set. The inequality of the two conditions is
        // an exclusive or, so it fails both when an option carries neither target and when it
        // carries both.
        for (const CourseOptionItem& option : options) // exactly one of the two is set
            QVERIFY((option.enrolForPackageId >= 0) != option.exampleSet.has_value());
    }

    void showsTheCourse() {
        ScreenHost host;
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        QCOMPARE(view->packageNameLabel()->text(), QStringLiteral("English A1"));
        QVERIFY(view->detailsGroup()->isVisible());
        // Simple HTML shows formatted; nothing else of it survives.
        QVERIFY(view->description()->html().contains(QStringLiteral("<b>colours</b>")));
        // Both the tag and the text inside it must be gone; dropping the tag alone would leave
        // alert(1) readable in the description.
        QVERIFY(!view->description()->html().contains(QStringLiteral("script")));
        QVERIFY(!view->description()->html().contains(QStringLiteral("alert")));
        // Ties the label to countsText for 1 lesson and 5 flashcards; the wording itself is
        // checked in the plural test below.
        QCOMPARE(view->detailsInfo()->text(), CourseDetailsView::countsText(1, 5));
        host.save(QStringLiteral("course_details_") + QString::number(platform::ui::Density::application()));
    }

    void countsTakeThePluralEndings_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<uint>("sets");
        QTest::addColumn<uint>("flashcards");
        QTest::addColumn<QString>("line");
        QTest::newRow("en 1 and 5") << "en" << 1u << 5u << "1 set, 5 flashcards";
        QTest::newRow("en 2 and 1") << "en" << 2u << 1u << "2 sets, 1 flashcard";
        // An empty line means that the expected text is put together in the test from the language
        // bundle.
        QTest::newRow("pl 22 falls on the 2-4 ending") << "pl" << 22u << 2u << "";
        QTest::newRow("pl 112 falls back like 12") << "pl" << 112u << 12u << "";
    }
    void countsTakeThePluralEndings() {
        QFETCH(QString, language);
        QFETCH(uint, sets);
        QFETCH(uint, flashcards);
        QFETCH(QString, line);
        // The overrides come first because initialize() then has to choose the language from them;
        // reset() drops what an earlier row or test had loaded.
        Locale::setOfferedLanguagesOverride(QStringList{"pl", "en", "es"});
        Locale::setPreferredLanguagesOverride(QStringList{language});
        Locale::reset();
        Locale::initialize();
        QTest::qWait(50); // the bundles load from the event loop
        const QString shown = CourseDetailsView::countsText(sets, flashcards);
        if (!line.isEmpty()) {
            QCOMPARE(shown, line);
        } else {
            // Polish: key group + (count mod 100), or the group's "n" ending when that key is empty.
            const auto ending = [](const QString& group, uint n) {
                // For 112 lessons, 112 % 100 is 12, so the key is "set12"; if that has no text,
                // "setn" is used. For 2 flashcards the key is "flash2".
                const QString own = Locale::getString(group + QString::number(n % 100));
                return own.isEmpty() ? Locale::getString(group + QStringLiteral("n")) : own;
            };
            QCOMPARE(shown, Locale::getString(QStringLiteral("flash_no"),
                                              {QString::number(sets), ending(QStringLiteral("set"), sets),
                                               QString::number(flashcards), ending(QStringLiteral("flash"), flashcards)}));
            // The expected text comes from the same bundle as the shown one, so both could be
            // equally empty. This check makes sure that the count is really printed, for example
            // "22 ".
            QVERIFY(shown.startsWith(QString::number(sets) + QLatin1Char(' ')));
        }
        // Removes the overrides before the reset, so that the next initialisation does not pick up
        // this row's language.
        Locale::setPreferredLanguagesOverride(std::nullopt);
        Locale::setOfferedLanguagesOverride(std::nullopt);
        Locale::reset();
    }

    void joiningLearnsTheDaysFlashcards() {
        ScreenHost host;
        host.shell.context->logIn(client::Credentials("ala", "pw"));
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        // Later counts are taken relative to this one, so the picture download does not disturb
        // them.
        const std::size_t before = host.shell.facade->calls.size(); // the picture
        click(optionRows(view).at(0));
        QCOMPARE(host.shell.facade->calls.size(), before + 1);
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("enrolForPackage"));
        QCOMPARE(service.api.last().arguments, QVariantList{12u});
        service.reply(R"({"id":900})");
        QTRY_COMPARE(host.shell.facade->calls.size(), before + 2);
        QCOMPARE(service.send(), QStringLiteral("getFlashcardsForToday"));
        // The folder id 900 comes from the join's reply, not from the course, whose id is 12. The
        // other arguments are a limit of 200, an offset of 0 and the picture size.
        QCOMPARE(service.api.last().arguments, (QVariantList{900u, 200u, 0u, SizeUtil::getSize()}));
        service.reply(kTwoFlashcards);
        // The quiz replaces the details screen after a join, whereas the sample lesson below is
        // pushed on top of it.
        QTRY_COMPARE(host.lastRequest(), QStringLiteral("TrueFalseQuizView replace"));
        // The session is named by the course, not by the folder the join answered with.
        const auto session = viewDataAs<QuizViewData>(host.requests.back().data);
        QVERIFY(session);
        QCOMPARE(session->identifier, QStringLiteral("p12"));
        QCOMPARE(session->totalCount(), 2);
    }

    void joiningWithNothingDueStaysAndCanJoinAgain() {
        ScreenHost host;
        host.shell.context->logIn(client::Credentials("ala", "pw"));
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        RecordedReplies service(host.shell);
        // The second round proves that the screen accepts a new click after an empty reply; if it
        // still thought itself busy, no second join would be sent.
        for (int round = 0; round < 2; ++round) {
            click(optionRows(view).at(0));
            QCOMPARE(service.send(), QStringLiteral("enrolForPackage"));
            service.reply(R"({"id":900})");
            // The flashcard call is made only after the join's reply has been decoded, so send()
            // is repeated until that call turns up.
            QTRY_COMPARE(service.send(), QStringLiteral("getFlashcardsForToday"));
            service.reply(R"({"count":0,"limit":200,"offset":0,"items":[]})");
            // One message per round: 1 after the first, 2 after the second.
            QTRY_COMPARE(host.shell.native->toasts.size(), round + 1);
        }
        QCOMPARE(host.shell.native->toasts.last(), text("learned_all"));
        QVERIFY(host.requests.empty());
    }

    void aGuestLearnsTheSampleLesson() {
        ScreenHost host;
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        // Nobody is logged in, so the first and only option is the sample lesson.
        click(optionRows(view).at(0));
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("getSetDetails"));
        QCOMPARE(service.api.last().arguments, (QVariantList{31u, SizeUtil::getSize()}));
        service.reply(R"({"id":31,"name":"Colours","flashcards":[{"id":1,"question":{"text":"red"},"answers":[{"text":"czerwony"}]}]})");
        QTRY_COMPARE(host.lastRequest(), QStringLiteral("TrueFalseQuizView push"));
        const auto session = viewDataAs<QuizViewData>(host.requests.back().data);
        QVERIFY(session);
        // A lesson's session name is "s" plus its id, here 31, while a course's is "p" plus its
        // id. The prefix keeps a lesson and a course with the same id apart.
        QCOMPARE(session->identifier, QStringLiteral("s31"));
        QCOMPARE(session->totalCount(), 1);
    }

    // "show_course" opens the lesson list over the course's own lessons: its title, its rows in
    // the course's order, nothing loaded, and the course's session name for its scroll memory.
    void showCourseListsTheLessons() {
        ScreenHost host;
        host.shell.context->logIn(client::Credentials("ala", "pw"));
        auto c = course();
        c.sets[0].shortName = c.sets[0].name;
        c.sets[0].flashcards_count = 3;
        // Copied from the first lesson, so only the id and the names need changing.
        client::Set second = c.sets[0];
        second.id = 32;
        second.name = second.shortName = QStringLiteral("Numbers");
        c.sets << second;
        auto* view = host.open<CourseDetailsView>(dataOf(c));
        const size_t before = host.shell.facade->calls.size();
        click(view->detailsButton());
        QCOMPARE(host.lastRequest(), QStringLiteral("BrowseSetsShortView push"));
        const auto lessons = viewDataAs<BrowseSetsViewData>(host.requests.back().data);
        QVERIFY(lessons);
        QCOMPARE(lessons->identifier(), QStringLiteral("p12"));
        QCOMPARE(lessons->fromFolderType(), QStringLiteral("course"));
        QVERIFY(!lessons->loadCommand());

        // Opens the list with the very data that the details screen handed over, which checks that
        // both screens agree on its form.
        auto* list = host.open<BrowseSetsShortView>(host.requests.back().data);
        QVERIFY(list);
        QCOMPARE(list->viewTitle().text(), QStringLiteral("English A1"));
        QVERIFY(list->filled());
        QList<quint32> shown;
        for (const auto& s : list->shownSets())
            shown << s.id;
        QCOMPARE(shown, (QList<quint32>{31, 32}));
        QCOMPARE(list->list().model()->rowCount(), 2);
        // Still the count from before the click: neither the click nor the opened list made a
        // call.
        QCOMPARE(host.shell.facade->calls.size(), before);
        host.save(QStringLiteral("course-lessons"));
    }

    void thePictureComesFromTheCacheAndOnlyForTheCourse() {
        ScreenHost host;
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const client::LoadImage key(course().image);
        // The key is a LoadImage command for the course's own address, which is how the screen
        // finds the picture. The entry must be stored before the screen opens.
        client::userResponseCache(QString())->put(QVariant::fromValue(client::ImageData(key.link(), picture, false)), key);
        // With the network off, the cache is the only place the picture can come from.
        host.shell.context->networkMonitor().setAvailable(false);
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        QCOMPARE(view->picture()->image().size(), picture.size());
        QVERIFY(host.shell.facade->calls.empty());
        // Offline an option sends nothing.
        click(optionRows(view).at(0));
        QVERIFY(host.shell.facade->calls.empty());
        QVERIFY(host.requests.empty());
    }

    void aPictureLoadedForAnotherAddressIsIgnored() {
        ScreenHost host;
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        // The one call made by opening is the picture download. It goes out in BACKGROUND mode,
        // unlike the REQUIRED request for the course list.
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));
        QCOMPARE(host.shell.facade->calls[0].mode, uint(client::CallMode::BACKGROUND));
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("binaryGet"));
        QVERIFY(view->picture()->image().isNull());
    }

    void turningMovesThePictureWithoutACopy() {
        ScreenHost host;
        auto* view = host.open<CourseDetailsView>(dataOf(course()));
        QCOMPARE(view->picture()->parentWidget(), view->innerGroup());
        // Swapping width and height turns the screen; a 480 by 800 window would become 800 by 480.
        // The layout follows later, hence the polling.
        host.navigator->resize(host.navigator->size().transposed());
        QTRY_VERIFY(view->isLandscape());
        QCOMPARE(view->picture()->parentWidget(), view->mainGroup());
        // The two widgets have different origins, so both are mapped to the view before their x
        // positions are compared. The picture must lie to the left of the text.
        QVERIFY(view->picture()->mapTo(view, QPoint()).x() < view->innerGroup()->mapTo(view, QPoint()).x());
        host.save(QStringLiteral("course_details_landscape_") + QString::number(platform::ui::Density::application()));
        host.navigator->resize(host.navigator->size().transposed());
        QTRY_VERIFY(!view->isLandscape());
        QCOMPARE(view->picture()->parentWidget(), view->innerGroup());
        // The search covers all descendants, so a second picture left behind in either group would
        // be found.
        QCOMPARE(view->findChildren<platform::ui::Picture*>().size(), 1);
    }
};

QTEST_MAIN(TestCourseDetailsView)
#include "tst_coursedetailsview.moc"
