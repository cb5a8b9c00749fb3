// The initially shown scroll bar: held for a second, then faded and hidden; a scroll that starts
// meanwhile ends the hold.
#include "app/comps/InitialFadeScrollBar.h"

#include <QtTest>

using namespace app;

class TestInitialFadeScrollBar : public QObject {
    Q_OBJECT
private slots:
    void holdIgnoresTheScroller() {
        InitialFadeVScrollBar bar;
        QVERIFY(bar.holding());
        bar.setVisible(false);
        bar.setIncludeInLayout(false);
        bar.setScaleX(0);
        bar.setScaleY(0.5);
        // A partial alpha does not end the hold. The tests below end it with an alpha of 1.0,
        // which is how a starting scroll shows itself to the bar.
        bar.setAlpha(0.3);
        QVERIFY(bar.visible());
        QVERIFY(bar.includeInLayout());
        QCOMPARE(bar.scaleX(), 1.0);
        QCOMPARE(bar.scaleY(), 1.0);
        QCOMPARE(bar.alpha(), 1.0);
        QCOMPARE(bar.orientation(), Qt::Vertical);
    }

    void neverScrolledFadesAndHides() {
        InitialFadeHScrollBar bar;
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(bar.fading(), 2000);
        // The 50 ms of slack allow for a timer that fires a little early.
        QVERIFY(clock.elapsed() >= InitialFadeScrollBar::HOLD_MS - 50);
        QVERIFY(!bar.holding());
        QTRY_VERIFY(bar.alpha() < InitialFadeScrollBar::FADE_FROM);
        QTRY_VERIFY_WITH_TIMEOUT(!bar.visible(), 2000);
        QVERIFY(clock.elapsed() >= InitialFadeScrollBar::HOLD_MS + InitialFadeScrollBar::FADE_MS - 100);
        QCOMPARE(bar.alpha(), 0.0);
        QVERIFY(!bar.includeInLayout());
        QCOMPARE(bar.scaleX(), 0.0);
        QCOMPARE(bar.scaleY(), 0.0);
        // Polled because the fade may be reported as finished only slightly after the bar is
        // hidden.
        QTRY_VERIFY(!bar.fading());
        // Ordinary from now on: the scroller shows it again.
        bar.setVisible(true);
        bar.setAlpha(0.5);
        QVERIFY(bar.visible());
        QCOMPARE(bar.alpha(), 0.5);
    }

    void scrollWithinTheFirstSecondEndsTheHold() {
        InitialFadeVScrollBar bar;
        QTest::qWait(100);
        bar.setAlpha(1.0);
        QVERIFY(!bar.holding());
        // Waits past the end of the hold: a hold timer that was still running would have started
        // the fade by now.
        QTest::qWait(InitialFadeScrollBar::HOLD_MS + 200);
        QVERIFY(!bar.fading()); // no initial fade
        QVERIFY(bar.visible());
        QCOMPARE(bar.alpha(), 1.0);
        // The hold is over, so the bar obeys its setters again, unlike in
        // holdIgnoresTheScroller().
        bar.setVisible(false);
        QVERIFY(!bar.visible());
    }

    void scrollDuringTheFadeStopsIt() {
        InitialFadeVScrollBar bar;
        QTRY_VERIFY_WITH_TIMEOUT(bar.fading(), 2000);
        QTest::qWait(100);
        bar.setAlpha(1.0);
        QVERIFY(!bar.fading());
        QCOMPARE(bar.alpha(), 1.0);
        // Longer than a whole fade, so one that was still running would have lowered the alpha or
        // hidden the bar.
        QTest::qWait(InitialFadeScrollBar::FADE_MS + 100);
        QVERIFY(bar.visible());
        QCOMPARE(bar.alpha(), 1.0);
    }
};

// The bar is tested without a window, so no widget application is needed.
QTEST_GUILESS_MAIN(TestInitialFadeScrollBar)
#include "tst_initialfadescrollbar.moc"
