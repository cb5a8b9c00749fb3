/*
 * Drives a List through simulated mouse input and checks what it paints, measures, reports and
 * does to its model. Before each test, init() builds a shown 480x800 list over 1000 rows, and
 * cleanup() destroys it. The list asks a shared CountingRenderer for heights, painting and zones,
 * and the tests read its counters afterwards. Pointer gestures go through drag(), whose real
 * pauses matter because scrolling depends on time. Fixed 40 px rows let pixel positions be worked
 * out from row numbers.
 */
#include "platform/ui/List.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace platform::ui;

namespace {

// Rows of 40 px; counts what it is asked; the right 100 px of a row are the "learn" zone.
class CountingRenderer : public ItemRenderer {
public:
    // The counters are mutable because the renderer interface calls rowHeight() and paint() as
    // const methods.
    mutable int paints = 0;
    mutable int measures = 0;
    mutable QList<int> painted;
    bool uniform = true;
    int rowHeight(const QModelIndex&, int) const override {
        ++measures;
        return 40;
    }
    void paint(QPainter& p, const QRect& rect, const QModelIndex& index, const RowState& state) const override {
        ++paints;
        painted << index.row();
        // Leaves the lowest pixel line of the row unfilled, so neighbouring rows stay visibly
        // apart.
        p.fillRect(rect.adjusted(0, 0, 0, -1), state.pressed ? Qt::darkGray : Qt::white);
        p.drawText(rect, Qt::AlignCenter, index.data().toString());
    }
    QString hitZone(const QModelIndex&, const QRect& rect, const QPoint& pos) const override {
        // A row 480 px wide has right() == 479, so x from 380 to 479 is the zone and x = 379 is
        // still outside. An empty string means no zone.
        return pos.x() > rect.right() - 100 ? QStringLiteral("learn") : QString();
    }
    bool uniformHeights() const override { return uniform; }
};

QStandardItemModel* makeModel(int rows, QObject* parent) {
    auto* m = new QStandardItemModel(parent);
    for (int i = 0; i < rows; ++i)
        m->appendRow(new QStandardItem(QStringLiteral("r%1").arg(i)));
    // The parent owns the model, so callers never delete it; it goes when the list passed as
    // parent is destroyed.
    return m;
}

QStringList rowsOf(const QAbstractItemModel* m) {
    QStringList out;
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString();
    return out;
}

// Press, move in steps (so that a scroller sees a velocity) and release.
void drag(QWidget* viewport, QPoint from, QPoint to, int steps = 8) {
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the steps even. From y 600 to y 200 in 8 steps the
        // pointer moves 50 px at a time: 550, 500, and so on down to exactly 200.
        const QPoint p = from + (to - from) * i / steps;
        // A move event names no button of its own, but must carry LeftButton among the held
        // buttons or it would count as hovering instead of dragging.
        QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // Lets real time pass and the event loop run between moves; without it the whole gesture
        // would take almost no time and give no usable velocity.
        QTest::qWait(10);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

} // namespace

class TestList : public QObject {
    Q_OBJECT

    std::unique_ptr<List> list;
    // Shared with the list, so a test can reset and read the counters while the list is using the
    // renderer.
    std::shared_ptr<CountingRenderer> renderer;
    // Owned by the list as its parent, so this pointer dangles after cleanup() until the next
    // init() sets it again.
    QStandardItemModel* model = nullptr;

private slots:
    // Qt Test runs this before each test function, and cleanup() after it. The 1000 rows make
    // 40000 px of content, of which 800 px, or 20 rows, fit in view.
    void init() {
        list = std::make_unique<List>();
        renderer = std::make_shared<CountingRenderer>();
        list->setRenderer(renderer);
        model = makeModel(1000, list.get());
        list->setModel(model);
        list->resize(480, 800);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }
    void cleanup() { list.reset(); }

    void onlyRowsInSightArePaintedAndMeasured() {
        list->verticalScrollBar()->setValue(20000);   // the middle: row 500 at the top
        // The counters are cleared after the scroll and just before the repaint, so that work done
        // while showing and scrolling is not counted.
        renderer->paints = 0;
        renderer->measures = 0;
        renderer->painted.clear();
        list->viewport()->repaint();
        // Twenty rows fill the 800 px exactly; two more are allowed for rows cut by an edge.
        QVERIFY2(renderer->paints <= 800 / 40 + 2, qPrintable(QString::number(renderer->paints)));
        QVERIFY(renderer->paints >= 800 / 40);
        QVERIFY(renderer->painted.contains(500));
        // Checks row 497, which leaves rows 498 and 499 as slack just above the view.
        QVERIFY(!renderer->painted.contains(499 - 2));
        QVERIFY2(renderer->measures <= 2, "uniform rows are measured once, not per row");
    }

    void tapsReportTheRowAndItsZone() {
        QSignalSpy taps(list.get(), &List::rowTapped);
        // y = 130 lies in row 3, which spans 120 to 159, and x = 20 is outside the zone. The next
        // click, at y = 210 and x = 470, hits row 5 inside the "learn" zone.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 3 * 40 + 10));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(470, 5 * 40 + 10));
        QCOMPARE(taps.count(), 2);
        QCOMPARE(taps[0][0].toInt(), 3);
        QCOMPARE(taps[0][1].toString(), QString());
        QCOMPARE(taps[1][0].toInt(), 5);
        QCOMPARE(taps[1][1].toString(), QStringLiteral("learn"));
        // -1 stands for no pressed row, and the release must bring it back.
        QCOMPARE(list->pressedRow(), -1);
    }

    void aPressShowsThePressedRow() {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * 40 + 10));
        QCOMPARE(list->pressedRow(), 2);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * 40 + 10));
        QCOMPARE(list->pressedRow(), -1);
    }

    void touchModePressAndMoveScrolls() {
        QSignalSpy taps(list.get(), &List::rowTapped);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        drag(list->viewport(), QPoint(200, 600), QPoint(200, 200));
        // Polled because scrolling may still be going on after the release. The bound of 300 lies
        // below the 400 px the pointer travelled.
        QTRY_VERIFY(list->verticalScrollBar()->value() >= 300);
        QCOMPARE(taps.count(), 0);
        QCOMPARE(list->pressedRow(), -1);
        QCOMPARE(rowsOf(model).mid(0, 3), (QStringList{"r0", "r1", "r2"}));   // nothing moved in the data
    }

    void mouseModeDragsARowAsARemovalThenAnInsertion() {
        auto small = makeModel(10, list.get());
        list->setModel(small);
        list->setInputMode(List::InputMode::Mouse);
        QStringList order;
        connect(small, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int f, int) {
            order << QStringLiteral("removed %1").arg(f);
        });
        connect(small, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int f, int) {
            order << QStringLiteral("inserted %1").arg(f);
        });
        QSignalSpy dragged(list.get(), &List::rowDragged);
        // Pressed at y = 60 in row 1 and released at y = 180 in row 4.
        drag(list->viewport(), QPoint(100, 1 * 40 + 20), QPoint(100, 4 * 40 + 20));
        // The insertion index counts rows after the removal. With r1 out, the rows are r0 r2 r3 r4
        // r5, so inserting at 4 puts r1 between r4 and r5.
        QCOMPARE(order, (QStringList{"removed 1", "inserted 4"}));
        QCOMPARE(rowsOf(small), (QStringList{"r0", "r2", "r3", "r4", "r1", "r5", "r6", "r7", "r8", "r9"}));
        QCOMPARE(dragged.count(), 1);
        QCOMPARE(dragged[0][0].toInt(), 1);
        QCOMPARE(dragged[0][1].toInt(), 4);
        QCOMPARE(list->verticalScrollBar()->value(), 0);   // dragging does not scroll the list
        // Upwards, and past the last row.
        drag(list->viewport(), QPoint(100, 4 * 40 + 20), QPoint(100, 0 * 40 + 5));
        QCOMPARE(rowsOf(small).mid(0, 2), (QStringList{"r1", "r0"}));
        // Ten rows end at y = 400, so a release at 700 is below them all and must clamp to the
        // last place.
        drag(list->viewport(), QPoint(100, 0 * 40 + 20), QPoint(100, 700));
        QCOMPARE(rowsOf(small).last(), QStringLiteral("r1"));
        // A press without a move is still a tap.
        QSignalSpy taps(list.get(), &List::rowTapped);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(taps.count(), 1);
    }

    void scrollIntoViewAtTheTopOrTheNearestEdge() {
        list->scrollToRow(50);
        // Row 50 covers 2000 to 2039 in the content. Coming from above, the least scroll that
        // shows it whole is 1240, which puts its top at 760 and its bottom at 799.
        QCOMPARE(list->visualRect(model->index(50, 0)).bottom(), 800 - 1);   // nearest edge
        // Back to the start, as row 50 is already in view and would otherwise not be approached
        // from the same position as before.
        list->verticalScrollBar()->setValue(0);
        list->setScrollToTop(true);
        list->scrollToRow(50);
        QCOMPARE(list->visualRect(model->index(50, 0)).top(), 0);
    }

    void measuresAtLeastTheRequestedRows() {
        list->setModel(makeModel(1, list.get()));
        list->setRequestedMinRowCount(5);
        // The model has one row, yet the hint must reserve room for five, 200 px.
        QVERIFY(list->sizeHint().height() >= 5 * 40);
    }

    void scrollBarsFollowTheScrollerSkin() {
        const auto darkOnTheRight = [&] {
            // Only the rightmost 12 columns are searched. Rows are painted white there, with their
            // short text centred far away, so a dark pixel has to come from the bar.
            const QImage img = list->viewport()->grab().toImage();
            for (int y = 0; y < img.height(); ++y)
                for (int x = img.width() - 12; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 200)
                        return true;
            return false;
        };
        QVERIFY(!darkOnTheRight());   // no bar before any scroll
        list->verticalScrollBar()->setValue(8000);
        QVERIFY(darkOnTheRight());
        auto skin = list->takeScrollerSkin();
        QVERIFY(skin);
        // Scrolls again without a skin: a fresh scroll would bring the bar up, so its absence is
        // due to the skin being gone and not to a fade.
        list->verticalScrollBar()->setValue(9000);
        QVERIFY(!darkOnTheRight());
        // Hands ownership back without another scroll, so the bar shows only while the last scroll
        // is recent. A long pause before the next check would make it fail.
        list->setScrollerSkin(std::move(skin));
        QVERIFY(darkOnTheRight());
    }

    void barOpacityOverTime_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("never scrolled") << qint64(-1) << 0.0;
        QTest::newRow("just now") << qint64(0) << 1.0;
        QTest::newRow("still shown") << qint64(500) << 1.0;
        // Halfway between 500 ms, where the bar is still full, and 800 ms, where it is gone: (800
        // - 650) / 300 = 0.5.
        QTest::newRow("fading") << qint64(650) << 0.5;
        QTest::newRow("gone") << qint64(800) << 0.0;
        QTest::newRow("long gone") << qint64(5000) << 0.0;
    }
    void barOpacityOverTime() {
        QFETCH(qint64, ms);
        QFETCH(qreal, opacity);
        QCOMPARE(DefaultScrollerSkin::opacityAt(ms), opacity);
    }
};

QTEST_MAIN(TestList)
#include "tst_list.moc"
