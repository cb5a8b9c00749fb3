/*
 * Tests the opening and closing of the menu pop-up at two levels. MenuCalloutStates is driven
 * directly with state names while Recorder logs the hooks it calls, which fixes their order
 * without any timer. MenuCalloutSkin is then put on a Popup, where the same rules show up as draw
 * opacity, the stateChangeComplete signal and real fade time. The remaining tests cover the group
 * that the skin finds or makes, and its size and place.
 */
#include "app/skins/MenuCalloutSkin.h"
#include "app/skins/MenuCalloutStates.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace app;
using namespace platform::ui;

namespace {

// A pop-up whose state the test sets.
class Popup : public Callout {
public:
    QString current = QStringLiteral("normal");
    // The name is stored before the state is invalidated, because computeState() reads it when the
    // component works out its state again.
    void setState(const QString& s) {
        current = s;
        invalidateState();
    }

protected:
    QString computeState() const override { return current; }
};

// The hooks capture this, so a Recorder must stay in place and outlive the machine that holds
// them. stateSequences declares it first, which makes it the last of the two to be destroyed.
struct Recorder {
    QStringList calls;
    skins::MenuCalloutStates::Hooks hooks() {
        // The hooks are filled by position: fade, stop, show, complete. Swapping two of the
        // parameterless ones would still compile and only mislabel the log.
        return {[this] { calls << "fade"; }, [this] { calls << "stop"; },
                [this](double o, bool layer) { calls << QStringLiteral("show %1%2").arg(o).arg(layer ? " layer" : ""); },
                [this] { calls << "complete"; }};
    }
};

} // namespace

class TestMenuCallout : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the states in order, whether the fade is reported as finished afterwards, and
    // the exact calls expected.
    void stateSequences_data() {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("fadeEnds");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("open") << QStringList{"normal"} << false << QStringList{"show 1", "complete"};
        QTest::newRow("disabled is half opacity, as one layer")
            << QStringList{"disabled"} << false << QStringList{"show 0.5 layer", "complete"};
        QTest::newRow("closing fades, complete only at the fade's end")
            << QStringList{"normal", "closed"} << true
            << QStringList{"show 1", "complete", "show 1 layer", "fade", "complete"};
        QTest::newRow("closing, still fading: not complete yet")
            << QStringList{"normal", "closed"} << false << QStringList{"show 1", "complete", "show 1 layer", "fade"};
        // The stop must come before the new opacity is shown, otherwise a fade still running could
        // overwrite it. The state completes at once, with no wait for the fade.
        QTest::newRow("reopening during the fade stops it at once")
            << QStringList{"normal", "closed", "normal"} << false
            << QStringList{"show 1", "complete", "show 1 layer", "fade", "stop", "show 1", "complete"};
        QTest::newRow("closed when never open: no fade")
            << QStringList{"closed"} << false << QStringList{"show 0", "complete"};
        // The fade starts from full opacity and not from the 0.5 shown before it, hence the second
        // show call with 1.
        QTest::newRow("disabled counts as open") << QStringList{"disabled", "closed"} << true
                                                 << QStringList{"show 0.5 layer", "complete", "show 1 layer", "fade",
                                                                "complete"};
    }
    void stateSequences() {
        QFETCH(QStringList, states);
        QFETCH(bool, fadeEnds);
        QFETCH(QStringList, calls);
        Recorder r;
        skins::MenuCalloutStates machine(r.hooks());
        for (const QString& s : states)
            machine.stateChanged(s);
        // The recorded fade hook starts no animation, so the test itself plays the part of the
        // fade reaching its end.
        if (fadeEnds)
            machine.fadeEnded();
        QCOMPARE(r.calls, calls);
    }

    void fewRowsStillMeasureFourAndSitAtTheBottom() {
        Popup popup;
        // The group has to be a child with this object name before setSkin(), so that the skin
        // takes it over instead of making its own.
        auto* group = new Group(Qt::Vertical, &popup);
        group->setObjectName(QStringLiteral("group"));
        // Without a gap the measured height is an exact multiple of the row height.
        group->setGap(0);
        auto* row = new Label(QStringLiteral("Settings"));
        group->add(row);
        QVERIFY(popup.setSkin(std::make_unique<MenuCalloutSkin>()));
        auto* skin = static_cast<MenuCalloutSkin*>(popup.skin());
        QCOMPARE(skin->group(), group);
        const int rowHeight = row->sizeHint().height();
        QVERIFY(rowHeight > 0);
        QCOMPARE(popup.sizeHint().height(), 4 * rowHeight);
        popup.resize(300, 400);
        // Qt holds back the resize event of a widget that is not shown, so the layout is run by
        // hand.
        skin->layout(popup.size());
        // The group fills the width and keeps 2 px free below it. With rows of 20 px it would be
        // 80 high and start at 400 - 80 - 2 = 318.
        QCOMPARE(group->geometry(), QRect(0, 400 - 4 * rowHeight - 2, 300, 4 * rowHeight));
        QCOMPARE(row->styles().text(QStringLiteral("alternatingItemColors")), MenuCalloutSkin::ROW_COLOURS);
    }

    void makesItsGroupWhenTheHostHasNone() {
        Popup popup;
        QVERIFY(popup.setSkin(std::make_unique<MenuCalloutSkin>()));
        auto* skin = static_cast<MenuCalloutSkin*>(popup.skin());
        QVERIFY(skin->group());
        QCOMPARE(skin->group()->objectName(), QStringLiteral("group"));
        // As a child of the pop-up, the group is deleted along with it.
        QCOMPARE(skin->group()->parent(), &popup);
    }

    void closingFadesOutOverTwoHundredMilliseconds() {
        Popup popup;
        QVERIFY(popup.setSkin(std::make_unique<MenuCalloutSkin>()));
        popup.resize(200, 200);
        // The spy is attached after the skin is set, so signals from the setup are not counted.
        QSignalSpy complete(&popup, &Component::stateChangeComplete);
        QElapsedTimer clock;
        clock.start();
        popup.setState(QStringLiteral("closed"));
        QCOMPARE(complete.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 2000);
        // The bound is 10 ms under the nominal fade, which leaves room for timer granularity.
        QVERIFY(clock.elapsed() >= 190);
        QCOMPARE(popup.drawOpacity(), 0.0);

        // Open again while a fade runs: full opacity at once, and no late signal.
        popup.setState(QStringLiteral("normal"));
        QCOMPARE(popup.drawOpacity(), 1.0);
        // Both changes happen without returning to the event loop, so the fade is started and
        // stopped before it can advance.
        popup.setState(QStringLiteral("closed"));
        popup.setState(QStringLiteral("normal"));
        // Counted after reopening, which may signal completion itself. The 300 ms wait is longer
        // than the fade, so a fade that was not stopped would raise the count.
        const int now = complete.count();
        QCOMPARE(popup.drawOpacity(), 1.0);
        QTest::qWait(300);
        QCOMPARE(complete.count(), now);
        QCOMPARE(popup.drawOpacity(), 1.0);
        popup.setState(QStringLiteral("disabled"));
        QCOMPARE(popup.drawOpacity(), 0.5);
    }
};

QTEST_MAIN(TestMenuCallout)
#include "tst_menucallout.moc"
