#include "BrowseHarness.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/ViewData.h"
#include "app/views/browse/SearchView.h"
#include "client/api/call/UserCalls.h"
#include "support/ScreenInput.h"

#include <QLineEdit>

using namespace app;
using browsetest::Harness;

namespace {

QLineEdit& line(SearchView& view) { return *view.field().textInput()->lineEdit(); }

void type(SearchView& view, const QString& text) { QTest::keyClicks(&line(view), text); }

const QByteArray FOUND = R"({"count":2,"limit":10,"offset":0,"items":[
  {"id":60,"name":"Dom i ogród","flashcards_count":20,"author":{"name":"jan"}},
  {"id":61,"name":"Domowe zwierzęta","flashcards_count":1,"author":{"name":"ola"}}]})";

} // namespace

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { browsetest::setUpOnce(); }

    // Typing within 500 ms sends one request, for the text when the timer fires; its reply
    // replaces the hint with the suggestions in reply order.
    void suggestionsAfterAPause() {
        Harness h;
        auto* view = h.push<SearchView>();
        QVERIFY(view);
        QVERIFY(line(*view).hasFocus());
        type(*view, "do");
        QTest::qWait(200);
        type(*view, "m");
        QTest::qWait(300);
        QCOMPARE(h.calls(), std::size_t(0));
        QTRY_COMPARE(h.calls(), std::size_t(1));
        QCOMPARE(h.call(0).mode, uint(client::CallMode::OPTIONAL));
        QCOMPARE(h.send(), QStringLiteral("getSearchSuggestions"));
        QCOMPARE(h.api.last().arguments, (QVariantList{QStringLiteral("dom"), 10u}));
        QVERIFY(view->background().isVisible());
        h.grab(*view, "search_empty");
        h.reply(R"(["dom", "domek", "dom i ogród"])");
        QCOMPARE(view->suggestions(), (QStringList{"dom", "domek", "dom i ogród"}));
        QVERIFY(view->background().isHidden());
        h.grab(*view, "search_suggestions");
        // A reply without suggestions changes nothing.
        type(*view, "x");
        QTRY_COMPARE(h.calls(), std::size_t(2));
        h.serve("[]");
        QCOMPARE(view->suggestions().size(), 3);
    }

    // One request at a time: texts typed while one is under way wait, and only the newest goes
    // out once it is answered; the overtaken reply is not shown.
    void oneRequestAtATimeNewestWins() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "ko");
        QTRY_COMPARE(h.calls(), std::size_t(1));
        h.send();
        type(*view, "t");
        QTest::qWait(600);
        type(*view, "y");
        QTest::qWait(600);
        QCOMPARE(h.calls(), std::size_t(1));
        h.reply(R"(["ko", "koala"])");
        QVERIFY(view->suggestions().isEmpty());
        QCOMPARE(h.calls(), std::size_t(2));
        QCOMPARE(h.send(), QStringLiteral("getSearchSuggestions"));
        QCOMPARE(h.api.last().arguments.first().toString(), QStringLiteral("koty"));
        h.reply(R"(["koty"])");
        QCOMPARE(view->suggestions(), QStringList{"koty"});
    }

    // A failed request frees the way too.
    void aFaultFreesTheWay() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "a");
        QTRY_COMPARE(h.calls(), std::size_t(1));
        h.send();
        h.reply(R"({"error":"internal","error_code":1,"error_text":"x"})", 500);
        QVERIFY(!view->pacer().underWay());
        type(*view, "b");
        QTRY_COMPARE(h.calls(), std::size_t(2));
    }

    // Clearing the field leaves a running timer; firing on an empty field sends nothing and the
    // suggestions stay. Dictated text starts nothing.
    void emptyFieldAndDictation() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "p");
        QTRY_COMPARE(h.calls(), std::size_t(1));
        h.serve(R"(["pies"])");
        type(*view, "i");
        QTest::keyClick(&line(*view), Qt::Key_Backspace);
        QTest::keyClick(&line(*view), Qt::Key_Backspace);
        QVERIFY(view->pacer().timer().isActive());
        QTest::qWait(700);
        QCOMPARE(h.calls(), std::size_t(1));
        QCOMPARE(view->suggestions(), QStringList{"pies"});
        view->field().textInput()->setText("dyktowane");
        QTest::qWait(700);
        QCOMPARE(h.calls(), std::size_t(1));
    }

    // Offline nothing goes out and nothing shows.
    void offlineSendsNothing() {
        Harness h;
        h.shell.context->networkMonitor().setAvailable(false);
        auto* view = h.push<SearchView>();
        type(*view, "kot");
        QTest::qWait(700);
        QCOMPARE(h.calls(), std::size_t(0));
        QTest::keyClick(&line(*view), Qt::Key_Return);
        QCOMPARE(h.calls(), std::size_t(0));
        QVERIFY(h.root.navigations.isEmpty());
    }

    // A search asks for at most 10 lessons and opens the full list with them.
    void searchOpensTheFullList_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("enter") << "enter";
        QTest::newRow("button") << "button";
    }
    void searchOpensTheFullList() {
        QFETCH(QString, how);
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "dom");
        if (how == "enter")
            QTest::keyClick(&line(*view), Qt::Key_Return);
        else
            testsupport::click(&view->searchButton());
        QCOMPARE(h.calls(), std::size_t(1));
        QCOMPARE(h.call(0).mode, uint(client::CallMode::REQUIRED));
        QCOMPARE(h.send(), QStringLiteral("getSets"));
        QCOMPARE(h.api.last().arguments, (QVariantList{"dom", QString(), 10u, 0u, SizeUtil::getListSize()}));
        h.reply(FOUND);
        QCOMPARE(h.root.requests(), QStringList{"BrowseSetsFullView push"});
        const auto data = viewDataAs<BrowseSetsViewData>(h.root.navigations.last()->data());
        QVERIFY(data);
        QCOMPARE(data->title(), QStringLiteral("dom"));
        QCOMPARE(data->identifier(), QString());
        QCOMPARE(data->fromFolderType(), QString());
        QCOMPARE(data->result()->size(), 2);
        QCOMPARE(view->query(), QStringLiteral("dom"));
    }

    void noMatch() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "qqq");
        QTest::keyClick(&line(*view), Qt::Key_Return);
        h.send();
        line(*view).clearFocus();
        h.reply(R"({"count":0,"limit":10,"offset":0,"items":[]})");
        QCOMPARE(h.native->toasts, QStringList{Locale::getString("no_match")});
        QVERIFY(h.root.navigations.isEmpty());
        QVERIFY(line(*view).hasFocus());
        QCOMPARE(line(*view).cursorPosition(), 3);
    }

    // Picking a suggestion searches for it while the field keeps what was typed; the next search
    // from the field uses the field's text again.
    void pickingASuggestion() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "do");
        QTRY_COMPARE(h.calls(), std::size_t(1));
        h.serve(R"(["dom", "dom i ogród"])");
        auto& list = view->suggestionsList();
        testsupport::click(list.viewport(), list.visualRect(list.model()->index(1, 0)).center());
        QCOMPARE(h.calls(), std::size_t(2));
        h.send();
        QCOMPARE(h.api.last().arguments.first().toString(), QStringLiteral("dom i ogród"));
        QCOMPARE(view->text(), QStringLiteral("do"));
        QTest::keyClick(&line(*view), Qt::Key_Return);
        h.send();
        QCOMPARE(h.api.last().arguments.first().toString(), QStringLiteral("do"));
        // An empty search does nothing.
        line(*view).clear();
        const std::size_t before = h.calls();
        testsupport::click(&view->searchButton());
        QTest::keyClick(&line(*view), Qt::Key_Return);
        QCOMPARE(h.calls(), before);
    }

    // The first press of the back button on a filled field clears it; the next leaves; the
    // hardware BACK key always leaves.
    void goingBack() {
        Harness h;
        auto* view = h.push<SearchView>();
        type(*view, "kot");
        testsupport::click(&view->quarnButton());
        QCOMPARE(view->text(), QString());
        QVERIFY(line(*view).hasFocus());
        QVERIFY(h.root.navigations.isEmpty());
        testsupport::click(&view->quarnButton());
        QCOMPARE(h.root.requests(), QStringList{" pop"});
        type(*view, "pies");
        QTest::keyClick(view, Qt::Key_Back);
        QCOMPARE(h.root.requests(), (QStringList{" pop", " pop"}));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
