// The flashcard list: loading, reordering by drag (the rows the service is told about, what a
// failure puts back), adding by typing or dictation, opening a flashcard, learning.
#include "EditHarness.h"

#include "app/comps/EmptyAwareList.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnSettings.h"
#include "app/views/QuarnViews.h"
#include "platform/ui/DeviceProfile.h"
#include "app/views/edit/ListSetView.h"
#include "app/views/edit/ReorderRule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewNavigator.h"

#include "app/utils/ContextUtils.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/model/BinaryData.h"
#include "support/ScreenInput.h"

#include <QDir>
#include <QPainter>

using namespace app;
using edittest::EditHarness;

namespace {

// The lesson's reply with flashcards A to E (ids 1 to 5), or the given count of them.
QByteArray lessonReply(int cards, const QString& name = QStringLiteral("Kolory")) {
    // Only B, at index 1, has a picture, and it is on the answer side. The texts go into the JSON
    // unescaped and the name is filled in before the later markers, so a name must hold no quotes,
    // backslashes or markers such as %2.
    QStringList items;
    for (int i = 0; i < cards; ++i) {
        const QString letter(QChar('A' + i));
        const QString picture = i == 1 ? QStringLiteral("\"https://127.0.0.1:9/p/b.png\"") : QStringLiteral("\"\"");
        items << QStringLiteral("{\"id\":%1,\"question\":{\"text\":\"%2\",\"image\":\"\"},"
                                "\"answers\":[{\"text\":\"%2 answer\",\"image\":%3}]}")
                     .arg(i + 1)
                     .arg(letter, picture);
    }
    return QStringLiteral("{\"id\":31,\"name\":\"%1\",\"q_lang\":\"es\",\"a_lang\":\"pl\",\"private\":true,"
                          "\"flashcards_count\":%2,\"flashcards\":[%3]}")
        .arg(name)
        .arg(cards)
        .arg(items.join(','))
        .toUtf8();
}

// The list pushed on a navigator, so that it is activated as in the application.
struct Screen {
    platform::ui::ViewNavigator navigator;
    ListSetView* view = nullptr;
    explicit Screen(QSize size = {480, 800}) {
        // The set handed over holds just an id and a name. Languages, privacy and flashcards reach
        // the list through the getSetDetails reply, so a test that needs rows must answer that
        // call first.
        auto data = ViewData::forAddSet();
        client::Set set;
        set.id = 31;
        set.name = QStringLiteral("Kolory");
        data->withSet(set);
        navigator.resize(size);
        navigator.show();
        navigator.pushView(&ListSetView::staticMetaObject, ViewData::wrap(data), platform::ui::Transition::none());
        // The view may become active only after pushView has returned, so this spins the event
        // loop until the navigator reports it. The pointer kept in view is borrowed from the
        // navigator.
        QTRY_VERIFY(qobject_cast<ListSetView*>(navigator.activeView()));
        view = qobject_cast<ListSetView*>(navigator.activeView());
    }
    // The kit's drag in mouse mode: the row leaves its place, then comes in at the new one.
    void move(int from, int to) {
        // The target counts places in the list after the row has been taken out. With A to E,
        // move(1, 4) leaves A C D E and then inserts at 4, giving A C D E B. The data is read
        // before removeRow, since the old index means nothing afterwards, and the short wait lets
        // queued work run.
        QAbstractItemModel* model = view->itemsGroup()->model();
        const auto item = model->itemData(model->index(from, 0));
        model->removeRow(from);
        model->insertRow(to);
        model->setItemData(model->index(to, 0), item);
        QTest::qWait(10);
    }
};

// A plain screen to cover the list with.
class NotYetImplementedViewProbe : public platform::ui::View {
    Q_OBJECT
public:
    // The navigator is given only the meta-object, and Qt can construct a class that way only
    // through an invokable constructor.
    Q_INVOKABLE explicit NotYetImplementedViewProbe(QWidget* parent = nullptr) : View(parent) {}
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Apart from the plain table of reorderPositions, the tests create the harness, then a
// Screen, whose activation sends getSetDetails. They answer that call by hand, act on the list,
// and read the recorded calls, toasts or navigations. The harness comes first so that it catches
// the first load and outlives the screen.
class TestListSetView : public QObject {
    Q_OBJECT

private slots:
    // Here loc is the row's place after the move, and the result lists places in the new order. A
    // row normally goes with the one before and the one after it. At the top there is none before,
    // so 0 gives {0, 1}. At the end the two before it are named instead, so 4 of 5 gives {2, 3,
    // 4}.
    void reorderPositionsTable_data() {
        QTest::addColumn<int>("loc");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("to the top") << 0 << 5 << QList<int>{0, 1};
        QTest::newRow("to the last place") << 4 << 5 << QList<int>{2, 3, 4};
        QTest::newRow("between") << 1 << 5 << QList<int>{0, 1, 2};
        // With two rows the last place has only one row before it, so the result shrinks to {0, 1}
        // rather than starting at -1.
        QTest::newRow("two rows, to the last place") << 1 << 2 << QList<int>{0, 1};
        QTest::newRow("two rows, to the top") << 0 << 2 << QList<int>{0, 1};
        QTest::newRow("three rows, to the last place") << 2 << 3 << QList<int>{0, 1, 2};
        // A single row has no neighbour to be placed against, so the result is empty.
        QTest::newRow("one row") << 0 << 1 << QList<int>{};
    }
    void reorderPositionsTable() {
        QFETCH(int, loc);
        QFETCH(int, rows);
        QFETCH(QList<int>, positions);
        QCOMPARE(reorderPositions(loc, rows), positions);
    }

    void loadsWheneverActive() {
        EditHarness h;
        Screen screen;
        const auto* load = h.last("getSetDetails");
        QVERIFY(load);
        QCOMPARE(load->arguments.value(0).toUInt(), 31u);
        // Only the presence of a comma is checked, so the test does not depend on the exact
        // contents of this argument.
        QVERIFY(load->arguments.value(1).toString().contains(','));
        QVERIFY(screen.view->learnButton()->isHidden());
        // The name differs from the "Kolory" given to the Screen, which proves that the label
        // follows the reply and not the data the view was opened with.
        h.reply("getSetDetails", lessonReply(5, "Kolory i kształty"));
        QCOMPARE(screen.view->rowIds(), (QList<quint32>{1, 2, 3, 4, 5}));
        QCOMPARE(screen.view->label()->text(), QStringLiteral("Kolory i kształty"));
        QVERIFY(!screen.view->learnButton()->isHidden());
        // The row of B shows the answer's picture, since its question has none.
        QCOMPARE(screen.view->itemsGroup()->dataProvider().at(1).value<client::Flashcard>().answer.smallImage(),
                 QStringLiteral("https://127.0.0.1:9/p/b.png"));
        QTest::qWait(30); // the layout of newly shown parts settles first
        screen.view->grab().save(edittest::galleryDir() + "/flashcard_list_240.png");

        // Coming back from the flashcard form loads again.
        screen.navigator.pushView(&NotYetImplementedViewProbe::staticMetaObject, {}, platform::ui::Transition::none());
        // The cover must really be active before it is popped, otherwise the list would never have
        // been left and no second load could be expected. The count of 2 is the first load plus
        // the one on return.
        QTRY_VERIFY(screen.navigator.activeView() != screen.view);
        screen.navigator.popView(platform::ui::Transition::none());
        QTRY_COMPARE(h.count("getSetDetails"), 2);
    }

    void noFlashcardsNoLearnButton() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(0));
        // The button is hidden before any reply as well, so this checks that an empty lesson does
        // not bring it out. The empty row shows that the reply was taken in.
        QVERIFY(screen.view->learnButton()->isHidden());
        QVERIFY(screen.view->itemsGroup()->showsEmptyRow());
    }

    void dragTellsTheServiceTheNeighbours_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        // The expected ids are read from the new order. B to the top gives 2 1 3 4 5, and places 0
        // and 1 hold 2 and 1. B to the end gives 1 3 4 5 2, and places 2 to 4 hold 4, 5 and 2.
        QTest::newRow("B to the top") << 1 << 0 << QStringList{"2", "1"};
        QTest::newRow("B to the last place") << 1 << 4 << QStringList{"4", "5", "2"};
        QTest::newRow("D between A and B") << 3 << 1 << QStringList{"1", "4", "2"};
        // The row leaves and comes back to the same place, so the model changes twice while the
        // order does not. The empty list stands for no call at all.
        QTest::newRow("put back") << 2 << 2 << QStringList{};
    }
    void dragTellsTheServiceTheNeighbours() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(5));
        screen.move(from, to);
        const auto* sent = h.last("updateFlashcardsOrder");
        if (order.isEmpty()) {
            QVERIFY(!sent);
            return;
        }
        QVERIFY(sent);
        QCOMPARE(sent->arguments.value(0).toStringList(), order);
        QCOMPARE(h.modeOf("updateFlashcardsOrder"), unsigned(client::CallMode::BACKGROUND));
    }

    // The learner's drag: a press on the row's edit mark at the right, a move, a release.
    void dragWithThePointer() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(5));
        auto* list = screen.view->itemsGroup();
        QWidget* port = list->viewport();
        // Both rectangles are in viewport coordinates, and the viewport is also the widget that
        // receives the mouse events of an item view. They are taken before the press, while the
        // rows are still at rest.
        const QRect rowB = list->visualRect(list->model()->index(1, 0));
        const QRect rowA = list->visualRect(list->model()->index(0, 0));
        const QPoint grab(rowB.right() - 8, rowB.center().y());
        testsupport::press(port, grab);
        // The pointer travels up in steps of 10 pixels, so that the list sees a drag under way and
        // not a single jump. The last step can stop short of the target, so the release names the
        // exact point near the top of A.
        for (int y = grab.y(); y >= rowA.top() + 4; y -= 10)
            testsupport::move(port, QPoint(grab.x(), y));
        testsupport::release(port, QPoint(grab.x(), rowA.top() + 4));
        // The drop may be finished from the event loop, so both the order and the call are waited
        // for.
        QTRY_COMPARE(screen.view->rowIds(), (QList<quint32>{2, 1, 3, 4, 5}));
        QTRY_VERIFY(h.last("updateFlashcardsOrder"));
        QCOMPARE(h.last("updateFlashcardsOrder")->arguments.value(0).toStringList(), (QStringList{"2", "1"}));
    }

    void twoRowsSendBoth() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(2));
        // A goes below B, giving the order 2 1. Both ids are sent, in their new order, although
        // only A was moved.
        screen.move(0, 1);
        QCOMPARE(h.last("updateFlashcardsOrder")->arguments.value(0).toStringList(), (QStringList{"2", "1"}));
    }

    void aRefusedOrderIsPutBack() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(5));
        screen.move(1, 0);
        // The new order stays on screen while the call is still unanswered; only the fault below
        // brings back the old one.
        QCOMPARE(screen.view->rowIds(), (QList<quint32>{2, 1, 3, 4, 5}));
        h.transportFault("updateFlashcardsOrder");
        QCOMPARE(screen.view->rowIds(), (QList<quint32>{1, 2, 3, 4, 5}));
        QCOMPARE(h.native->toasts, QStringList{h.text("reorder_failed")});
    }

    void offlineAMoveIsPutBack() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(5));
        // The connection is dropped after the load, so that there are rows to move. The move is
        // then undone without any call, and the toast differs from the one for a refused order.
        h.setOnline(false);
        screen.move(4, 0);
        QCOMPARE(screen.view->rowIds(), (QList<quint32>{1, 2, 3, 4, 5}));
        QCOMPARE(h.native->toasts, QStringList{h.text("offline.function_unavailable")});
        QVERIFY(!h.last("updateFlashcardsOrder"));
    }

    // Flashcards dictated into the lesson: the lesson keeps its own name and languages.
    void dictationAddsFlashcardsAndReloads() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(2));
        // The event is dispatched on the button itself, so the test needs no microphone or speech
        // service.
        screen.view->button()->dispatchEvent(
            SpeechRecognitionEvent(SpeechRecognitionEvent::VOICE_RECOGNIZED, QStringLiteral("rojo verde")));
        const auto* edit = h.last("editSet");
        QVERIFY(edit);
        QCOMPARE(edit->arguments.value(0).toUInt(), 31u);
        QCOMPARE(edit->arguments.value(1).toString(), QStringLiteral("Kolory"));
        // The Screen's set never had privacy or languages filled in, so true, "es" and "pl" must
        // come from the loaded lesson. Sending them along is what keeps them unchanged by the
        // edit.
        QCOMPARE(edit->arguments.value(2).toBool(), true);
        QCOMPARE(edit->arguments.value(3).toString(), QStringLiteral("es"));
        QCOMPARE(edit->arguments.value(4).toString(), QStringLiteral("pl"));
        QCOMPARE(edit->arguments.value(5).toString(), QStringLiteral("rojo verde"));
        // An empty 204 reply carries no flashcards, so the list has to ask for the lesson again.
        // The second reply replaces the rows: 4 are left, not 2 + 4.
        h.reply("editSet", "", 204);
        QCOMPARE(h.count("getSetDetails"), 2);
        h.reply("getSetDetails", lessonReply(4));
        QCOMPARE(screen.view->rowIds().size(), 4);
    }

    void tappedRowOpensTheFlashcard() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(3));
        const QVariant third = screen.view->itemsGroup()->dataProvider().at(2);
        screen.view->itemsGroup()->dispatchEvent(
            StudyButtonClickedEvent(StudyButtonClickedEvent::EDIT_FLASHCARD, third));
        QCOMPARE(h.navigations.last().view, QuarnViews::ADD_QUIZ);
        auto data = viewDataAs<AddSetViewData>(h.navigations.last().data);
        QVERIFY(data && data->flashcard());
        QCOMPARE(data->flashcard()->id, 3u);
        // The form receives the whole lesson as well as the tapped flashcard, which is C with id 3
        // at index 2.
        QCOMPARE(data->set().flashcards.size(), 3);
        // An event without a flashcard is passed over.
        screen.view->itemsGroup()->dispatchEvent(StudyButtonClickedEvent(StudyButtonClickedEvent::EDIT_FLASHCARD, {}));
        QCOMPARE(h.navigations.size(), 1);
    }

    void withoutSpeechAddOpensTheForm() {
        EditHarness h;
        Screen screen;
        h.reply("getSetDetails", lessonReply(1));
        // This is the precondition of the test: without speech the click must lead straight to the
        // form, with no dialog. The missing flashcard in the view data sets adding apart from
        // editing a tapped row.
        QVERIFY(!screen.view->button()->available());
        testsupport::click(screen.view->button());
        QCOMPARE(h.native->dialogs.size(), 0);
        QCOMPARE(h.navigations.last().view, QuarnViews::ADD_QUIZ);
        QVERIFY(!viewDataAs<AddSetViewData>(h.navigations.last().data)->flashcard());
    }

    void learningStartsInTheRememberedMode_data() {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<QString>("view");
        QTest::newRow("never learned") << "" << QuarnViews::QUIZ_TRUE_FALSE;
        QTest::newRow("multiple choice") << "QUIZ_CHOOSE" << QuarnViews::QUIZ_CHOOSE;
    }
    void learningStartsInTheRememberedMode() {
        QFETCH(QString, remembered);
        QFETCH(QString, view);
        EditHarness h;
        // The mode is remembered per lesson, under a key that ends in the lesson's id, 31. For the
        // "never learned" row nothing is stored, and true/false is the fallback.
        if (!remembered.isEmpty())
            QuarnSettings::setUnmanagedValue("tryb-s31", remembered);
        // The value 8 is arbitrary; it only has to turn up again as the argument of
        // getSetsInFolder below.
        h.f.context->mySetsFolderId = 8;
        Screen screen;
        h.reply("getSetDetails", lessonReply(3));
        testsupport::click(screen.view->learnButton());
        QCOMPARE(h.navigations.last().view, view);
        auto session = viewDataAs<QuizViewData>(h.navigations.last().data);
        QVERIFY(session);
        QCOMPARE(session->totalCount(), 3);
        // The own lessons' list is refreshed in the background.
        QCOMPARE(h.last("getSetsInFolder")->arguments.value(0).toUInt(), 8u);
        QCOMPARE(h.modeOf("getSetsInFolder"), unsigned(client::CallMode::BACKGROUND));
    }

    void looksAtTwoDensities_data() { edittest::densities(); }
    void looksAtTwoDensities() {
        QFETCH(int, density);
        // The override is made before the harness and the screen, so it is in force while they are
        // built and stays so until the test ends.
        platform::ui::Density::Override dpi(density);
        EditHarness h;
        // Flashcard B's picture as a finished list load leaves it in the response cache.
        const QString link = QStringLiteral("https://127.0.0.1:9/p/b.png");
        QImage picture(128, 96, QImage::Format_ARGB32);
        picture.fill(QColor(0x2E7D32));
        {
            // The painter has its own block because it must be finished with the image before the
            // image is handed to the cache.
            QPainter p(&picture);
            p.fillRect(QRect(16, 16, 64, 48), QColor(0xFFC107));
        }
        // The entry is stored before the Screen exists, so it is ready when row B asks for its
        // picture. The link must match the one lessonReply gives to B, since the request built
        // from it is the key.
        ContextUtils::cache(QuarnContext::instance())
            ->put(QVariant::fromValue(client::ImageData(client::LoadImage(link).link(), picture)), client::LoadImage(link));
        Screen screen(edittest::screenAt(density));
        h.reply("getSetDetails", lessonReply(5));
        QTest::qWait(100);
        QTest::qWait(30); // the layout of newly shown parts settles first
        screen.view->grab().save(QStringLiteral("%1/flashcard_list_%2.png").arg(edittest::galleryDir()).arg(density));
    }
};

// The list is made of widgets, which need the application object this macro creates. The include
// after it brings in the meta-object code for the Q_OBJECT classes declared in this source file.
QTEST_MAIN(TestListSetView)
#include "tst_listsetview.moc"
