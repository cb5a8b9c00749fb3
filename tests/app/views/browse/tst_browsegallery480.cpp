// The browsing screens on a large phone (density 480), saved under gallery/browse/480 for looking
// at; each picture must show more than its background. The screen tests save the same screens at
// density 240 while they run.
#include "BrowseHarness.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "app/views/browse/SearchView.h"
#include "client/model/ResultLists.h"
#include "platform/ui/DeviceProfile.h"

#include <QLineEdit>

using namespace app;
using browsetest::Harness;

namespace {

// The rows differ in what is left for today: 2 due and both new, 12 due of which 5 are new, and
// nothing due in a folder that is not empty. The last row leaves newToday out of the JSON
// altogether.
const QByteArray FOLDERS = R"({"count":3,"items":[
  {"id":3,"name":"Tutorial","type":"tutorial","all":5,"inLearning":1,"newToday":2,"remainingToday":2},
  {"id":7,"name":"Moje lekcje","type":"mySets","all":40,"inLearning":10,"newToday":5,"remainingToday":12},
  {"id":9,"name":"Hiszpański od podstaw","type":"course","all":120,"inLearning":30,"remainingToday":0}]})";

// Samples every seventh pixel both ways and counts the distinct values, so a 70 by 70 picture is
// judged by 100 samples. Thin details can fall between them.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// Reads the picture back from disk, so a failed save is caught as well as a blank screen. A
// failing QVERIFY2 returns from this helper only: the test is marked failed but goes on to its
// next picture.
void check(const QString& path) {
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY2(colours(image) > 8, qPrintable(path));
}

} // namespace

class TestBrowseGallery480 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The profile has to be in place before a Harness exists, because the constructor sizes
        // the navigator from it and grab() names the folder after the density.
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse("phone-hd"));
        QCOMPARE(platform::ui::Density::application(), 480);
        browsetest::setUpOnce();
    }

    void learnScreen() {
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        check(h.grab(*view, "learn_online"));
        // The folders were served first, so the reload caused by the disconnect finds a stored
        // list.
        h.setOnline(false);
        check(h.grab(*view, "learn_offline"));
    }

    void guest() {
        Harness h(false);
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        check(h.grab(*view, "learn_guest"));
    }

    void proposal() {
        BrowseFoldersView::setProposalEdition(true);
        Harness h;
        auto* view = h.push<BrowseFoldersView>();
        h.serve(FOLDERS);
        // Replies go out in the order of the requests: the folders first, then the proposal.
        h.serve(R"({"count":1,"limit":1,"offset":0,"items":[{"id":12,"name":"Angielski dla początkujących A1","set_count":2}]})");
        // Reset before the checks, because a failing QVERIFY leaves the test at once and the
        // static setting would carry over into the next one.
        BrowseFoldersView::setProposalEdition(std::nullopt);
        QVERIFY(view->proposalContainer().isVisible());
        check(h.grab(*view, "learn_proposal"));
    }

    void lessons() {
        Harness h;
        auto data = ViewData::forBrowseSets();
        client::Set a;
        a.id = 1;
        a.name = a.shortName = QStringLiteral("Zwierzęta domowe");
        a.flashcards_count = 12;
        a.remaining = 4;
        a.author.name = QStringLiteral("ola");
        client::Set b = a;
        b.id = 2;
        b.name = b.shortName = QStringLiteral("Czasowniki nieregularne, część pierwsza");
        b.fromPackage = 3;
        // The sets travel with the view data, so nothing is served in this test, and both screens
        // below share the same data object.
        data->withTitle("Moje lekcje").withIdentifier("p7").ofType("mySets").usingResult(QList<client::Set>{a, b});
        auto* shortList = h.push<BrowseSetsShortView>(ViewData::wrap(data));
        check(h.grab(*shortList, "lessons_short"));
        auto* full = h.push<BrowseSetsFullView>(ViewData::wrap(data));
        check(h.grab(*full, "lessons_full"));
    }

    void search() {
        Harness h;
        auto* view = h.push<SearchView>();
        check(h.grab(*view, "search_empty"));
        QTest::keyClicks(view->field().textInput()->lineEdit(), "dom");
        // The request need not follow the typing at once, and serve() needs a recorded call to
        // hand on. Three keystrokes are expected to end in one request.
        QTRY_COMPARE(h.calls(), std::size_t(1));
        h.serve(R"(["dom", "domek", "dom i ogród"])");
        check(h.grab(*view, "search_suggestions"));
    }
};

QTEST_MAIN(TestBrowseGallery480)
#include "tst_browsegallery480.moc"
