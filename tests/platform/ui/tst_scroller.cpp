/*
 * Checks that a Scroller shows its bars through its skin, and that taps and drags on its content
 * are told apart. The first test looks at rendered pixels and at the reported scroll state. The
 * second sends input to the native window, so that Qt itself picks the widget that receives it, as
 * with real input.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Scroller.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

// Renders the widget and looks for a pixel with a grey value below 160 in the rightmost 12
// columns, stopping at the first. It finds a bar only if the content beneath is lighter than that.
bool darkOnTheRight(QWidget* w) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = img.width() - 12; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                return true;
    return false;
}

} // namespace

class TestScroller : public QObject {
    Q_OBJECT

private slots:
    void barsFollowTheSkinOverTallContent() {
        Scroller scroller;
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        // In a view 400 px high this leaves about 2600 px to scroll, so the offsets 1200 and 2000
        // used below are within range and not clamped.
        content->setMinimumHeight(3000);
        scroller.setWidget(content);
        scroller.resize(300, 400);
        scroller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroller));
        QVERIFY(!darkOnTheRight(&scroller));
        scroller.verticalScrollBar()->setValue(1200);
        QVERIFY(darkOnTheRight(&scroller));
        const ScrollState s = scroller.scrollState();
        QCOMPARE(s.offset, 1200);
        QCOMPARE(s.contentHeight, 3000);
        QVERIFY(s.msSinceScroll >= 0);
        auto skin = scroller.takeScrollerSkin();
        scroller.verticalScrollBar()->setValue(2000);
        QVERIFY(!darkOnTheRight(&scroller));   // no skin, no bars, however far it is scrolled
    }

    void buttonsInsideStillTakeTaps() {
        Scroller scroller;
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* button = new Button(QStringLiteral("Send"));
        layout->addWidget(button);
        // Makes the content far taller than the view, so the drag further down has something to
        // scroll.
        layout->addSpacing(2000);
        scroller.setWidget(content);
        scroller.resize(300, 400);
        scroller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroller));
        QCOMPARE(button->height(), button->sizeHint().height());   // not squeezed by the layout
        QSignalSpy clicks(button, &Button::clicked);
        // Positions are mapped to the top-level window because the event goes to its handle and
        // not to the button.
        QTest::mouseClick(scroller.window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(scroller.window(), button->rect().center()));
        QTRY_COMPARE(clicks.count(), 1);
        // Press and move on the content scrolls it, and the button pressed first sees no click.
        QWindow* w = scroller.window()->windowHandle();
        // Starts 300 px below the button's centre, on the empty spacing. Ten moves of 25 px then
        // carry the pointer up by 250 px.
        QPoint p = button->mapTo(scroller.window(), button->rect().center()) + QPoint(0, 300);
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        for (int i = 0; i < 10; ++i) {
            p -= QPoint(0, 25);
            QTest::mouseMove(w, p, 15);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, p, 15);
        // The bound is well below the 250 px of travel, and polling allows for scrolling that is
        // still under way.
        QTRY_VERIFY(scroller.verticalScrollBar()->value() > 100);
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestScroller)
#include "tst_scroller.moc"
