/*
 * Paints the scroller skins into an image from made-up scroll states and looks for pixels where a
 * vertical bar would be. The skins get the time since the last scroll as a value in ScrollState,
 * but the first showing of the bar runs on the skin's own clock, so one test has to wait for it.
 * The last test uses a real List to check row scrolling.
 */
#include "app/skins/ScrollerSkins.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

using namespace app;
using namespace platform::ui;

namespace {

// With 3000 of content in a 300 high viewport the offset runs from 0 to 2700. A negative time
// stands for never having scrolled.
ScrollState scrolled(qint64 msSinceScroll, int offset = 300) {
    ScrollState s;
    s.viewport = QRect(0, 0, 200, 300);
    s.contentHeight = 3000;
    s.offset = offset;
    s.msSinceScroll = msSinceScroll;
    return s;
}

// Only the right 20 columns are searched. This is not a pure query: painting updates the skin, and
// a recent scroll ends its first showing.
bool barDrawn(ScrollerSkin& skin, const ScrollState& state) {
    QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    skin.paintBars(p, state);
    p.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 180; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// appendRow() hands each item to the model, which deletes it.
struct Rows : QStandardItemModel {
    explicit Rows(int n) {
        for (int i = 0; i < n; ++i)
            appendRow(new QStandardItem(QStringLiteral("row %1").arg(i)));
    }
};

} // namespace

class TestScrollerSkins : public QObject {
    Q_OBJECT

private slots:
    void noScrollBarsHoweverFarScrolled_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("offset");
        QTest::newRow("never scrolled") << qint64(-1) << 0;
        QTest::newRow("scrolling") << qint64(10) << 300;
        QTest::newRow("at the end") << qint64(10) << 2700;
    }
    void noScrollBarsHoweverFarScrolled() {
        QFETCH(qint64, ms);
        QFETCH(int, offset);
        NoScrollBarScrollerSkin skin;
        QVERIFY(!barDrawn(skin, scrolled(ms, offset)));
        QVERIFY(!skin.animating(scrolled(ms, offset)));
    }

    // Shown at first, then faded out; shown again while scrolling and faded after it.
    void barShowsFirstThenFades() {
        InitialFadeScrollerSkin skin;
        QVERIFY(barDrawn(skin, scrolled(-1)));
        QVERIFY(skin.animating(scrolled(-1)));
        QTRY_VERIFY_WITH_TIMEOUT(!skin.verticalScrollBar().holding() && !skin.verticalScrollBar().fading(), 4000);
        // The same state drew a bar three lines earlier, so the skin itself must remember that the
        // first showing is over.
        QVERIFY(!barDrawn(skin, scrolled(-1)));
        QVERIFY(barDrawn(skin, scrolled(20)));
        // alpha() reports the value from the latest paint, so it is read after barDrawn() each
        // time.
        QCOMPARE(skin.verticalScrollBar().alpha(), 1.0);
        QVERIFY(barDrawn(skin, scrolled(600)));
        QVERIFY(skin.verticalScrollBar().alpha() < 1.0);
        QVERIFY(!barDrawn(skin, scrolled(900)));
        QVERIFY(!skin.animating(scrolled(900)));
    }

    void scrollingEndsTheFirstShowing() {
        InitialFadeScrollerSkin skin;
        QVERIFY(skin.verticalScrollBar().holding());
        QVERIFY(barDrawn(skin, scrolled(5)));
        QVERIFY(!skin.verticalScrollBar().holding());
    }

    void contentThatFitsHasNoBar() {
        InitialFadeScrollerSkin skin;
        ScrollState s = scrolled(10);
        // 200 of content fits in the 300 viewport, so even a scroll 10 ms ago must not bring up a
        // bar.
        s.contentHeight = 200;
        QVERIFY(!barDrawn(skin, s));
        QVERIFY(InitialFadeScrollerSkin::thumbRect(s).isEmpty());
    }

    void thumbFollowsTheOffset() {
        const QRectF top = InitialFadeScrollerSkin::thumbRect(scrolled(0, 0));
        const QRectF end = InitialFadeScrollerSkin::thumbRect(scrolled(0, 2700));
        QCOMPARE(top.top(), 0.0);
        QCOMPARE(end.bottom(), 300.0);
        // The thumb has the viewport's share of the content: 300 * 300 / 3000 = 30. At offset 2700
        // it starts at 270 and ends at 300, the bottom of the track.
        QCOMPARE(top.height(), 30.0);
    }

    void scrollToListBringsTheRowToTheTop() {
        List list;
        Rows model(60);
        ScrollToListSkin::apply(list);
        list.setModel(&model);
        QVERIFY(list.renderer());
        // The renderer comes from the skin, so this can be asked only after apply().
        const int rowHeight = list.renderer()->rowHeight(model.index(0, 0), 200);
        list.resize(200, rowHeight * 5);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.scrollToRow(30);
        // Retried because the scroll may need turns of the event loop. With five rows visible out
        // of 60, row 30 is far enough from the end to reach the top.
        QTRY_COMPARE(list.visualRect(model.index(30, 0)).top(), 0);
        QVERIFY(list.sizeHint().height() >= 5 * rowHeight);
    }
};

QTEST_MAIN(TestScrollerSkins)
#include "tst_scrollerskins.moc"
