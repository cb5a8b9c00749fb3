/*
 * Opens the course list in a ScreenHost, answers its service calls with recorded JSON and checks
 * what is listed, what is sent and where a tap leads. Opening the screen online sends the list
 * request by itself; RecordedReplies then passes that call on with send() and answers it with
 * reply(), so the two go in pairs and in this order. Replies take effect a little later, which is
 * why the checks after them wait.
 */
#include "app/comps/EmptyAwareList.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/SizeUtil.h"
#include "app/views/ViewData.h"
#include "app/views/courses/BrowseCoursesView.h"
#include "app/views/courses/CourseDetailsViewData.h"
#include "support/RecordedReplies.h"
#include "support/ScreenHost.h"
#include "support/ScreenInput.h"

#include <QtTest>

using namespace app;
using testsupport::RecordedReplies;
using testsupport::ScreenHost;

namespace {

const QByteArray kTwoCourses =
    R"({"count":2,"limit":0,"offset":0,"items":[)"
    R"({"id":5,"name":"English A1","desc":"<p>Start</p>","smallImage":"https://127.0.0.1/p/5s.png",)"
    R"("image":"https://127.0.0.1/p/5.png","set_count":3,"flashcards_count":40},)"
    R"({"id":9,"name":"Espa\u00f1ol","desc":"","set_count":1,"flashcards_count":5}]})";

} // namespace

class TestBrowseCoursesView : public QObject {
    Q_OBJECT
private slots:
    void listsTheCoursesInTheServiceOrder() {
        ScreenHost host;
        auto* view = host.open<BrowseCoursesView>();
        // The call is there before RecordedReplies exists; the facade keeps it until send() passes
        // it on.
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));
        QCOMPARE(host.shell.facade->calls[0].mode, uint(client::CallMode::REQUIRED));
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("getPackages"));
        // limit, offset, all (not asked), the list size and the full size
        QCOMPARE(service.api.last().arguments,
                 (QVariantList{0u, 0u, false, SizeUtil::getListSize() + "," + SizeUtil::getSize()}));
        service.reply(kTwoCourses);
        QTRY_COMPARE(view->itemsGroup()->dataProvider().size(), 2);
        QVERIFY(view->itemsGroup()->isVisible());
        const auto first = view->itemsGroup()->dataProvider().at(0).value<client::Package>();
        QCOMPARE(first.name, QStringLiteral("English A1"));
        // Ids 5 and 9 come in the order of the reply; nothing sorts them by name or id.
        QCOMPARE(view->itemsGroup()->dataProvider().at(1).value<client::Package>().id, 9);
        // The course without a list picture shows the placeholder until... it has none to load.
        auto& renderer = BrowseCoursesView::coursesRenderer();
        QCOMPARE(renderer.messageOf(view->itemsGroup()->dataProvider().at(1)), QString::fromUtf8("Espa\xc3\xb1ol"));
        QVERIFY(!renderer.iconPlaceholder.isNull());
        QCOMPARE(renderer.addressOf(view->itemsGroup()->dataProvider().at(1)), QString());
        // The list takes smallImage (5s.png), not the full picture in image (5.png).
        QCOMPARE(renderer.addressOf(view->itemsGroup()->dataProvider().at(0)), QStringLiteral("https://127.0.0.1/p/5s.png"));
        host.save(QStringLiteral("courses_240"));
    }

    void noCoursesLeaveTheListEmptyWithoutAMessage() {
        ScreenHost host;
        auto* view = host.open<BrowseCoursesView>();
        RecordedReplies service(host.shell);
        service.send();
        service.reply(R"({"count":0,"limit":0,"offset":0,"items":[]})");
        // A fixed wait, because the list is hidden before the reply as well: a check that retries
        // until it holds would pass at once and prove nothing.
        QTest::qWait(60);
        QVERIFY(!view->itemsGroup()->isVisible());
    }

    // The first request is never answered, and the second screen still sends its own, giving two
    // calls in total.
    void everyNewScreenAsksAgain() {
        ScreenHost host;
        host.open<BrowseCoursesView>();
        host.navigator->popView(platform::ui::Transition::none());
        QTest::qWait(20);
        host.open<BrowseCoursesView>();
        QCOMPARE(host.shell.facade->calls.size(), size_t(2));
    }

    void aTapOpensTheCourseDetails() {
        ScreenHost host;
        auto* view = host.open<BrowseCoursesView>();
        RecordedReplies service(host.shell);
        service.send();
        service.reply(kTwoCourses);
        QTRY_COMPARE(view->itemsGroup()->dataProvider().size(), 2);
        testsupport::clickRow(view->itemsGroup(), 0, QPoint(20, 10));
        QCOMPARE(host.shell.facade->calls.size(), size_t(2));
        QCOMPARE(service.send(), QStringLiteral("getPackageDetails"));
        QCOMPARE(service.api.last().arguments, (QVariantList{5u, BrowseCoursesView::imageSizes()}));
        // The tap alone must not navigate: the details screen is requested once its data has
        // arrived, so that it opens with the course and its lessons at hand.
        QVERIFY(host.requests.empty());
        service.reply(R"({"id":5,"name":"English A1","set_count":3,"flashcards_count":40,"sets":[{"id":31,"name":"Colours"}]})");
        QTRY_COMPARE(host.lastRequest(), QStringLiteral("CourseDetailsView push"));
        const auto data = viewDataAs<CourseDetailsViewData>(host.requests.back().data);
        QVERIFY(data);
        QCOMPARE(data->packageDetails().name, QStringLiteral("English A1"));
        QCOMPARE(data->packageDetails().sets.size(), 1);
        // One request per tap.
        testsupport::clickRow(view->itemsGroup(), 1, QPoint(20, 10));
        // One call for the list and one for each of the two taps make three.
        QCOMPARE(host.shell.facade->calls.size(), size_t(3));
    }

    void offlineNothingIsSent() {
        ScreenHost host;
        // Set before the screen opens, since opening is what triggers the request.
        host.shell.context->networkMonitor().setAvailable(false);
        auto* view = host.open<BrowseCoursesView>();
        QVERIFY(host.shell.facade->calls.empty());
        QVERIFY(!view->itemsGroup()->isVisible());
    }
};

QTEST_MAIN(TestBrowseCoursesView)
#include "tst_browsecoursesview.moc"
