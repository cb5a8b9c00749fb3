/*
 * Checks where a Callout lands beside its anchor and how it opens and closes. Placement is tested
 * as plain arithmetic on rectangles, with no widget involved. The other two tests open a callout
 * over a window: one closes it with a click outside, the other with a skin that holds the close
 * back. There the state turns to closed at once, while the closed signal and the hiding wait until
 * the callout is told that the state change is complete.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Label.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform::ui;

namespace {

// Closes only when told that its fade ended.
class FadingSkin : public CalloutSkin {
public:
    bool animatesClose() const override { return true; }
    QSize measure() const override { return QSize(100, 60); }
};

} // namespace

class TestCallout : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        const QSize window(480, 800);
        QTest::newRow("below the anchor") << QRect(10, 40, 50, 40) << QSize(200, 300) << QRect(10, 80, 200, 300);
        // At x = 430 the callout would end at 630, so it moves left to 480 - 200 - 4 = 276, which
        // keeps 4 px free at the window's edge.
        QTest::newRow("kept inside at the right") << QRect(430, 40, 50, 40) << QSize(200, 300)
                                                  << QRect(276, 80, 200, 300);
        QTest::newRow("above when no room below") << QRect(10, 700, 50, 40) << QSize(200, 300)
                                                  << QRect(10, 400, 200, 300);
        // Below would end at 340 + 700 = 1040 and above would start at 300 - 700 = -400, so the
        // top becomes 800 - 700 - 4 = 96 and the callout covers its anchor.
        QTest::newRow("neither: as low as fits") << QRect(10, 300, 50, 40) << QSize(200, 700)
                                                 << QRect(10, 96, 200, 700);
        QTest::newRow("wider than the window") << QRect(10, 40, 50, 40) << QSize(900, 100) << QRect(4, 80, 472, 100);
    }
    void placement() {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        QCOMPARE(Callout::placement(anchor, size, QSize(480, 800)), placed);
    }

    void opensAtItsAnchorAndClosesOnAPressOutside() {
        QWidget window;
        window.resize(480, 800);
        auto* anchor = new Button(QStringLiteral("Menu"), &window);
        anchor->setGeometry(10, 10, 100, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* callout = new Callout(&window);
        auto* item = new Button(QStringLiteral("Settings"));
        callout->setContent(item);
        QSignalSpy closed(callout, &Callout::closed);
        callout->open(anchor);
        QVERIFY(callout->isVisible());
        QCOMPARE(callout->state(), QStringLiteral("normal"));
        QCOMPARE(callout->geometry().top(), 50);
        QVERIFY(callout->dimLayer()->isVisible());
        // Inside: the content gets the press and the callout stays.
        QSignalSpy itemClicks(item, &Button::clicked);
        // The click goes to the window handle, not straight to the button, so Qt picks the widget
        // under the point and the dim layer gets its chance to take it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, item->mapTo(&window, item->rect().center()));
        QCOMPARE(itemClicks.count(), 1);
        QVERIFY(callout->isOpen());
        // Outside, even on the anchor: closed, and the anchor sees nothing.
        QSignalSpy anchorClicks(anchor, &Button::clicked);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(anchorClicks.count(), 0);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!callout->isVisible());
        QCOMPARE(callout->state(), QStringLiteral("closed"));
        // The dim layer may outlive the close by a few events, so this runs the event loop until
        // dimLayer() gives null.
        QTRY_VERIFY(!callout->dimLayer());
    }

    void closingWaitsForAnAnimatingSkin() {
        QWidget window;
        window.resize(480, 800);
        auto* anchor = new Button(QStringLiteral("Menu"), &window);
        window.show();
        auto* callout = new Callout(&window);
        QVERIFY(callout->setSkin(std::make_unique<FadingSkin>()));
        QSignalSpy closed(callout, &Callout::closed);
        callout->open(anchor);
        callout->close(QStringLiteral("picked"));
        QCOMPARE(callout->state(), QStringLiteral("closed"));
        QCOMPARE(closed.count(), 0);
        QVERIFY(callout->isVisible());   // still fading
        callout->notifyStateChangeComplete();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed[0][0].toString(), QStringLiteral("picked"));
        QVERIFY(!callout->isVisible());
        // Opened again it is open at once.
        callout->open(anchor);
        QCOMPARE(callout->state(), QStringLiteral("normal"));
        QVERIFY(callout->isVisible());
    }
};

QTEST_MAIN(TestCallout)
#include "tst_callout.moc"
