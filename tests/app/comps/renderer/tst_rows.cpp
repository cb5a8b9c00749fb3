// The rows as lists use them: the picture road through the response cache and the shared loader,
// the events of taps, the lesson row's parts, the settings row through a list, and the empty-aware
// list's message row and scrolling.
#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/events/QuizEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "client/api/NetworkAccess.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LessonCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/model/BinaryData.h"
#include "client/model/ModelTypes.h"
#include "platform/ui/DeviceProfile.h"
#include "support/ScriptedHttpServer.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>

using namespace app;
using namespace testsupport;

namespace {

// The remaining count is what progress is reckoned from: 20 cards with 5 remaining make 75%.
// Without an image argument the lesson has an empty picture address.
client::Set lesson(quint32 id, quint32 count, quint32 remaining, const QString& image = {}) {
    client::Set s;
    s.id = id;
    s.shortName = QStringLiteral("Lesson %1").arg(id);
    s.flashcards_count = count;
    s.remaining = remaining;
    s.image = image;
    return s;
}

// PNG keeps colours exactly, so tests can compare a pixel of the loaded picture with the colour
// given here. At 6 by 6 the picture covers pixel (1, 1), as do the 4 by 4 placeholder and the 5 by
// 5 cached picture.
QByteArray png(QColor colour) {
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A row of lessons' pictures ("image") with a grey placeholder.
void pictureRow(QuarnIconItemRenderer& row) {
    row.iconField = QStringLiteral("image");
    // A new QImage has undefined pixels, so it must be filled before its colour can tell the
    // placeholder from a loaded picture.
    row.iconPlaceholder = QImage(4, 4, QImage::Format_ARGB32);
    row.iconPlaceholder.fill(Qt::gray);
}

// A screen the rows' events bubble to.
class Screen : public QWidget, public platform::EventDispatcher {
public:
    // One text per event caught, in order of arrival: the type, then the details that tell it from
    // others of its type, such as "studyButtonSet:9".
    QStringList events;
    std::vector<platform::ListenerHandle> handles;
    Screen() {
        for (const QString& type : {StudyButtonClickedEvent::SET, StudyButtonClickedEvent::SET_LEARN,
                                    StudyButtonClickedEvent::EDIT_FLASHCARD, QuizEvent::DATA_EVENT,
                                    SettingItemRenderer::SETTING_CHANGE})
            handles.push_back(addEventListener(type, [this](platform::Event& e) {
                QString what = e.type();
                // The element need not be a lesson. For a flashcard given as a map,
                // value<client::Set>() yields a default set, which is why an edit event is
                // recorded as "editFlashcard:0".
                if (auto* s = e.as<StudyButtonClickedEvent>())
                    what += ":" + QString::number(s->element().value<client::Set>().id);
                // The old and new values come last, a bool printed as 0 or 1: switching on the
                // checkbox "randomize" gives "settingsChange:checkbox:randomize:0>1".
                if (auto* c = e.as<SettingsChangeEvent>())
                    what += QStringLiteral(":%1:%2:%3>%4").arg(c->kind, c->property).arg(c->oldValue).arg(c->newValue);
                if (auto* q = e.as<QuizEvent>())
                    what += ":" + q->data().toString();
                events << what;
            }));
    }
};

} // namespace

class TestRows : public QObject {
    Q_OBJECT
    std::unique_ptr<ShellFixture> shell;

private slots:
    void initTestCase() { client::registerModelTypes(); }
    // Qt Test runs init and cleanup around every test function and every row of its data table, so
    // each row of lessonRowParts works on a shell of its own.
    void init() { shell = std::make_unique<ShellFixture>(); }
    void cleanup() { shell.reset(); }

    // The steps build on each other: the repaint and request counts run on through the whole
    // function, so a step put in between shifts the numbers expected after it.
    void pictureRoad() {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // Only /a.png is served. /stored.png would get a 404, so the blue pixel further down can
        // have come only from the cache.
        server.setHandler([](const RecordedRequest& r) {
            ScriptedReply reply;
            if (r.path == "/a.png")
                reply.body = png(Qt::green);
            else
                reply.status = 404;
            return reply;
        });
        QNetworkAccessManager manager;
        // All rows load through this one loader, while the manager is local to the test. The
        // loader is therefore given a null manager at the end, before the local one is destroyed.
        QuarnIconItemRenderer::sharedLoader().setNetworkAccessManager(&manager);
        QuarnIconItemRenderer row;
        pictureRow(row);
        QSignalSpy repaint(&row, &QuarnItemRenderer::repaintNeeded);

        // No address: the placeholder keeps the picture's place, and nothing loads; a row that
        // names no picture source shows none.
        QCOMPARE(row.pictureFor(QVariant::fromValue(lesson(1, 1, 1))).pixelColor(1, 1), QColor(Qt::gray));
        // This row gets an address that the server would answer and a placeholder, but no
        // iconField. The null result shows that the missing field outweighs both.
        QuarnIconItemRenderer noSource;
        noSource.iconPlaceholder = row.iconPlaceholder;
        QVERIFY(noSource.pictureFor(QVariant::fromValue(lesson(1, 1, 1, server.baseUrl() + "/a.png"))).isNull());

        // In the response cache: its pixels at once.
        auto cache = ContextUtils::cache(*shell->context);
        const QString stored = server.baseUrl() + "/stored.png";
        QImage blue(5, 5, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        // The key is the same LoadImage call that the lookup is made with, so the picture is found
        // by its address and not by the lesson's id.
        cache->put(QVariant::fromValue(client::ImageData(client::LoadImage(stored).link(), blue)), client::LoadImage(stored));
        QCOMPARE(row.pictureFor(QVariant::fromValue(lesson(2, 1, 1, stored))).pixelColor(1, 1), QColor(Qt::blue));

        // Not cached: the placeholder, then the loaded picture, which the cache now holds.
        const QString address = server.baseUrl() + "/a.png";
        // This first call both returns the placeholder and starts the load. The reply can arrive
        // only once the event loop runs, which the QTRY_VERIFY below lets it do.
        QCOMPARE(row.pictureFor(QVariant::fromValue(lesson(3, 1, 1, address))).pixelColor(1, 1), QColor(Qt::gray));
        QTRY_VERIFY(repaint.size() >= 1);
        QCOMPARE(row.pictureFor(QVariant::fromValue(lesson(3, 1, 1, address))).pixelColor(1, 1), QColor(Qt::green));
        QVERIFY(cache->contains(client::LoadImage(address)));
        // A fresh row has no picture of its own to fall back on and here no placeholder either, so
        // green at its first call must come from the cache. The request count stays at 1 after
        // three calls for this address.
        QuarnIconItemRenderer second;
        second.iconField = QStringLiteral("image");
        QCOMPARE(second.pictureFor(QVariant::fromValue(lesson(3, 1, 1, address))).pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(server.requests().size(), 1);

        // A failed load: the placeholder stays, nothing spins, nothing is stored, no second try.
        const QString missing = server.baseUrl() + "/missing.png";
        // The return value is of no interest here; the call is made to start the load. The wait
        // below counts on a repaint being announced after a failure as well.
        row.pictureFor(QVariant::fromValue(lesson(4, 1, 1, missing)));
        QTRY_VERIFY(repaint.size() >= 2);
        QCOMPARE(row.pictureFor(QVariant::fromValue(lesson(4, 1, 1, missing))).pixelColor(1, 1), QColor(Qt::gray));
        QVERIFY(!cache->contains(client::LoadImage(missing)));
        // Waiting twice the icon delay gives a delayed retry time to reach the server. The count
        // of 2 is then one request for /a.png and one for /missing.png, although the missing
        // picture was asked for twice.
        QTest::qWait(2 * QuarnIconItemRenderer::ICON_DELAY_MS);
        QCOMPARE(server.requests().size(), 2);
        QuarnIconItemRenderer::sharedLoader().setNetworkAccessManager(nullptr);
    }

    // The service serves a picture only to a request naming its versioned media type and the
    // device ("{token}+{device}"), as it does every download; the row's link is one it hands out.
    void serviceLinkedPictureLoads() {
        // This comes before the load because the server's certificate can be verified only once
        // its authority is known to the client.
        QVERIFY(client::addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        ScriptedHttpServer service(ScriptedHttpServer::Scheme::Https);
        QVERIFY(service.listen());
        // The pattern is anchored at both ends, so a plain "application/json" or "image/png" fails
        // it. The version needs two numbers, as in "api-v1.2-app", and the type must end in
        // "+json".
        const QRegularExpression accept(QStringLiteral("^application/vnd\\..*\\.api-v(\\d+)\\.(\\d+)-app.*\\+json$"));
        service.setHandler([&accept](const RecordedRequest& r) {
            ScriptedReply reply;
            const QByteArray authorization = r.header("Authorization");
            // The checks run in a fixed order, so the status tells which one refused: 406 for the
            // media type, 401 for a missing device, 404 for the path. An authorization of
            // "+device" passes, while "token+" fails because nothing follows the plus.
            if (!accept.match(QString::fromUtf8(r.header("Accept"))).hasMatch())
                reply.status = 406;
            else if (!authorization.contains('+') || authorization.endsWith('+'))
                reply.status = 401;
            else if (r.path == "/files/img/128/dog.png")
                reply.body = png(Qt::green);
            else
                reply.status = 404;
            if (reply.status != 200)
                reply.body = R"({"error":"refused"})";
            return reply.withHeader("Content-Type", reply.status == 200 ? "image/png" : "application/json");
        });
        QNetworkAccessManager manager;
        QuarnIconItemRenderer::sharedLoader().setNetworkAccessManager(&manager);
        QuarnIconItemRenderer row;
        pictureRow(row);
        const QString link = service.baseUrl() + "/files/img/128/dog.png";
        QVERIFY(link.startsWith("https://127.0.0.1:"));
        const QVariant item = QVariant::fromValue(lesson(5, 3, 3, link));

        QCOMPARE(row.pictureFor(item).pixelColor(1, 1), QColor(Qt::gray));
        // QTRY_COMPARE calls pictureFor again at each poll. The single request checked below thus
        // also shows that asking again during a load does not start another one.
        QTRY_COMPARE(row.pictureFor(item).pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(service.requests().size(), 1);
        // The sign-in token never goes with a list picture; the device does.
        QVERIFY(service.requests().first().header("Authorization").startsWith('+'));
        // The cache is keyed by the link alone here, just as for a picture loaded over plain HTTP.
        QVERIFY(ContextUtils::cache(*shell->context)->contains(client::LoadImage(link)));
        QuarnIconItemRenderer::sharedLoader().setNetworkAccessManager(nullptr);
    }

    // Progress is the learned share, (count - remaining) / count: 20 and 5 give 15 / 20, or 75%. A
    // lesson with no cards must give "0%" instead of dividing by zero. The button depends on the
    // count alone, while the last column also needs a connection or a cached copy.
    void lessonRowParts_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("progressText");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("20, 5 left") << 20 << 5 << true << false << "75%" << true << true;
        QTest::newRow("empty lesson") << 0 << 0 << true << false << "0%" << false << false;
        QTest::newRow("offline, not cached") << 20 << 20 << false << false << "0%" << true << false;
        QTest::newRow("offline, cached") << 20 << 0 << false << true << "100%" << true << true;
    }
    void lessonRowParts() {
        QFETCH(int, count);
        QFETCH(int, remaining);
        QFETCH(bool, online);
        QFETCH(bool, cached);
        QFETCH(QString, progressText);
        QFETCH(bool, button);
        QFETCH(bool, enabled);
        shell->context->networkMonitor().setAvailable(online);
        // An empty SetWithDetails is enough, as its presence under the key is what counts. The id
        // 7 must match the lesson built below, or the row would look up another entry.
        if (cached)
            ContextUtils::cache(*shell->context)->put(QVariant::fromValue(client::SetWithDetails()), client::GetSetWithDetails(7));
        SetInFolderItemRenderer row;
        const auto parts = row.partsOf(QVariant::fromValue(lesson(7, quint32(count), quint32(remaining))));
        QCOMPARE(parts.progressText, progressText);
        QCOMPARE(parts.learnButton, button);
        // Without cards the button, its count, its label and the decorator all go together; a
        // disabled row such as "offline, not cached" keeps them.
        QCOMPARE(parts.count, button ? QString::number(count) : QString());
        QCOMPARE(parts.learnLabel.isEmpty(), !button);
        QCOMPARE(parts.messageEnabled, enabled);
        QCOMPARE(row.decoratorFor(QVariant::fromValue(lesson(7, quint32(count), 0))).isNull(), !button);
    }

    void lessonTapsAtTwoDensities_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("240") << 240;
        QTest::newRow("480") << 480;
    }
    void lessonTapsAtTwoDensities() {
        QFETCH(int, density);
        platform::ui::Density::Override override(density);
        SetInFolderItemRenderer row;
        Screen screen;
        const QSize size(density * 2, 100);
        const QVariant item = QVariant::fromValue(lesson(9, 10, 2));
        // The zone at the right edge is the icon's width plus the padding on both sides, cut to
        // whole pixels. It is worked out under the density override, so it follows the density of
        // the data row.
        const qreal zone = std::trunc(QuarnIcons::instance().LIST_BUTTON.width() + 2 * row.scaled("paddingRight", 10));
        // The two taps lie one pixel apart on either side of the border. With a width of 480 and a
        // zone of 60, x = 421 falls on the button and starts learning, while x = 420 opens the
        // lesson.
        row.tap(item, size, QPoint(size.width() - int(zone) + 1, 50), screen);
        row.tap(item, size, QPoint(size.width() - int(zone), 50), screen);
        // An empty lesson has no button, so even a tap two pixels from the right edge opens the
        // lesson instead of starting to learn.
        row.tap(QVariant::fromValue(lesson(9, 0, 0)), size, QPoint(size.width() - 2, 50), screen);
        QCOMPARE(screen.events, (QStringList{"studyButtonSetLearn:9", "studyButtonSet:9", "studyButtonSet:9"}));
        // Another kind of item keeps the lesson shown before.
        QCOMPARE(row.lessonOf(QVariant(QString("not a lesson"))).id, 9u);
    }

    void flashcardRowTaps() {
        DraggableIconItemRenderer row;
        row.decorator = QImage(20, 20, QImage::Format_ARGB32);
        row.setStyle("paddingRight", "15");
        Screen screen;
        const QVariant card = QVariantMap{{"q", "pies"}};
        platform::ui::Density::Override override(240);
        // The result is the width left of the drag handle, so 446 is the first x that belongs to
        // the handle. The tap at 445 edits the card and the one at 446 dispatches nothing, which
        // leaves a single event.
        QCOMPARE(row.dragWidth(card, QSize(480, 60)).value(), 446.0);
        row.tap(card, QSize(480, 60), QPoint(445, 30), screen);
        row.tap(card, QSize(480, 60), QPoint(446, 30), screen);
        QCOMPARE(screen.events, QStringList{"editFlashcard:0"});
        // Without a decorator there is no handle and dragWidth returns no value. A tap then
        // dispatches nothing at all, even far to the left, and the event count stays at 1.
        row.decorator = QImage();
        QVERIFY(!row.dragWidth(card, QSize(480, 60)));
        row.tap(card, QSize(480, 60), QPoint(10, 30), screen);
        QCOMPARE(screen.events.size(), 1);
    }

    void dragZoneSwitchesTheListToDragging() {
        EmptyAwareList list;
        DraggableIconItemRenderer rows;
        rows.labelField = QStringLiteral("q");
        rows.decorator = QImage(20, 20, QImage::Format_ARGB32);
        rows.decorator.fill(Qt::darkGray);
        list.setItemRenderer(&rows);
        list.setDataProvider({QVariantMap{{"q", "pies"}}, QVariantMap{{"q", "kot"}}, QVariantMap{{"q", "dom"}}});
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Kept for comparison: the list drops its scroller skin during a drag and must get this
        // same one back afterwards.
        platform::ui::ScrollerSkin* initial = list.scrollerSkin();
        // Read only once the window is exposed, when the rows are laid out. The rectangle is in
        // viewport coordinates, which the presses below use too.
        const QRect first = list.visualRect(list.model()->index(0, 0));
        // The second round starts from the restored state, so it would catch a skin that comes
        // back only once. The skin returns some time after the release, hence QTRY_COMPARE,
        // whereas dragging() is false at once.
        for (int drag = 0; drag < 2; ++drag) {
            testsupport::press(list.viewport(), QPoint(first.right() - 2, first.center().y()));
            QVERIFY(list.dragging());
            QVERIFY(!list.scrollerSkin());
            testsupport::release(list.viewport(), QPoint(first.right() - 2, first.center().y()));
            QVERIFY(!list.dragging());
            QTRY_COMPARE(list.scrollerSkin(), initial);
        }
        // A press outside the zone scrolls as usual.
        testsupport::press(list.viewport(), QPoint(10, first.center().y()));
        QVERIFY(!list.dragging());
        testsupport::release(list.viewport(), QPoint(10, first.center().y()));
    }

    void menuRows() {
        QuarnDispatchingIconItemRenderer row;
        Screen screen;
        // The item's text itself becomes the event's data. The second label is tapped in the same
        // way but dispatches nothing, so one event is expected from two taps.
        row.tap(QString("Settings"), QSize(300, 50), QPoint(5, 5), screen);
        row.tap(QString("powered by Mirabo"), QSize(300, 50), QPoint(5, 5), screen);
        QCOMPARE(screen.events, QStringList{"quizDataEvent:Settings"});
    }

    void settingsListFlipsAndReports() {
        Screen screen;
        // The list is a child of the screen, so the rows' events can bubble up to its listeners,
        // and the screen deletes it.
        auto* list = new EmptyAwareList(&screen);
        SettingItemRenderer rows;
        list->setItemRenderer(&rows);
        list->setDataProvider({QVariant::fromValue(Setting("s", "Section")),
                               QVariant::fromValue(Setting("randomize", "Random", "text", SettingType::CHECKBOX))});
        screen.resize(400, 400);
        list->resize(400, 400);
        screen.show();
        // Row 1 is the checkbox and row 0 the section heading. The second click reports 1>0, so
        // the first one must have been stored in the list's item; the heading reports nothing.
        testsupport::clickRow(list, 1, QPoint(10, 10));
        testsupport::clickRow(list, 1, QPoint(10, 10));
        testsupport::clickRow(list, 0, QPoint(10, 10));
        QCOMPARE(screen.events, (QStringList{"settingsChange:checkbox:randomize:0>1", "settingsChange:checkbox:randomize:1>0"}));
        QCOMPARE(SettingItemRenderer::settingOf(list->dataProvider().at(1))->value, QVariant(false));
    }

    void emptyListShowsItsMessage() {
        EmptyAwareList list;
        // A list that was never given items already holds one row of its own, the message, so the
        // size of dataProvider() is 1 and not 0. Use showsEmptyRow() to tell this state from a
        // list with one real item.
        QVERIFY(list.showsEmptyRow());
        QCOMPARE(list.dataProvider().size(), 1);
        QCOMPARE(itemText(list.dataProvider().first()), Locale::getString("empty_list"));
        // The message has a renderer of its own, which is used although no item renderer was set.
        QCOMPARE(list.rendererFor(list.dataProvider().first()), &list.emptyRowRenderer());
        QCOMPARE(list.emptyRowRenderer().styleName(), QStringLiteral("greyLargeText"));

        list.setEmptyMessage("No lessons");
        QCOMPARE(itemText(list.dataProvider().first()), Locale::getString("empty_list")); // until set again
        // The message row is built when the data is set, so the new text appears only after an
        // empty provider is handed over again.
        list.setDataProvider({});
        QCOMPARE(itemText(list.dataProvider().first()), QStringLiteral("No lessons"));
        list.setDataProvider({QVariant::fromValue(lesson(1, 1, 1))});
        QVERIFY(!list.showsEmptyRow());

        SetInFolderItemRenderer lessons;
        // With a real item in the list the function picks the renderer. The list gets a pointer to
        // a local object here, which must outlive its use.
        list.setItemRendererFunction([&](const QVariant&) { return &lessons; });
        QCOMPARE(list.rendererFor(list.dataProvider().first()), &lessons);
    }

    void scrollingToAnItemStopsAtTheEnd() {
        EmptyAwareList list;
        SetInFolderItemRenderer rows;
        list.setItemRenderer(&rows);
        QVariantList items;
        // Forty rows are more than 400 pixels can show, so there is room to scroll. The ids start
        // at 1, so index 10 holds lesson 11.
        for (int i = 0; i < 40; ++i)
            items << QVariant::fromValue(lesson(quint32(i + 1), 5, 1));
        list.setDataProvider(items);
        list.resize(300, 400);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // A top of 0 means that the row starts exactly at the viewport's upper edge, not merely
        // that it can be seen.
        list.ensureIndexIsVisible(10);
        QCOMPARE(list.visualRect(list.model()->index(10, 0)).top(), 0);
        list.ensureIndexIsVisible(12); // already visible: still brought to the top
        QCOMPARE(list.visualRect(list.model()->index(12, 0)).top(), 0);
        // Nothing follows the last row to fill the space below it, so it cannot reach the top and
        // the bar stops at its maximum. QRect::bottom() is the last pixel inside, hence height -
        // 1: 399 for a viewport 400 high.
        list.ensureIndexIsVisible(39);
        QCOMPARE(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
        QCOMPARE(list.visualRect(list.model()->index(39, 0)).bottom(), list.viewport()->height() - 1);
    }
};

QTEST_MAIN(TestRows)
#include "tst_rows.moc"
