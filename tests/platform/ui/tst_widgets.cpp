/*
 * Drives the widgets with simulated mouse and keyboard input and checks the state names, signals
 * and geometry that result. State names are what most checks compare, because they show in one
 * string whether a widget is pressed, selected, disabled or focused, or which contents a bar
 * holds. Changes made by the user are kept apart from those made by code: only the former may emit
 * changed or textEdited. Where a result arrives through the event loop, as with the sliding thumb
 * or the focus, the test waits for it instead of comparing at once.
 */
#include "platform/ui/ActionBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToggleSwitch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace platform::ui;

namespace {

// A skin for buttons that records what it sees of its host when it leaves it.
struct LeavingSkin : SkinFor<Button> {
    // Not owned: the list belongs to the test and has to outlive the skin, whose destructor still
    // writes to it.
    QStringList* seen;
    explicit LeavingSkin(QStringList* out) : seen(out) {}
    // Records whether the host pointer was already cleared when the skin is destroyed.
    ~LeavingSkin() override { *seen << (host() ? "destroyed with a host" : "destroyed alone"); }
    // Uses the host's text, so it works only if the call comes while the host is still set and
    // still a complete Button.
    void detached() override { *seen << "detached from " + host()->text(); }
};

} // namespace

class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void buttonStatesAndClicks() {
        Button b(QStringLiteral("Go"));
        b.resize(120, 50);
        b.show();
        QSignalSpy clicks(&b, &Button::clicked);
        QStringList states;
        connect(&b, &Component::stateChanged, this, [&](const QString& s) { states << s; });
        QCOMPARE(b.state(), QStringLiteral("up"));
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b.state(), QStringLiteral("down"));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
        // Dragged off before release: no click, back to up.
        QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand to state exactly what a drag is: no button causes the event, the left one
        // is still held, and x = 300 lies outside the 120 pixel wide button.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 10), b.mapToGlobal(QPointF(300, 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&b, &move);
        QCOMPARE(b.state(), QStringLiteral("up"));
        QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(300, 10));
        QCOMPARE(clicks.count(), 1);
        // Press and release give down and up, press and dragging off give down and up again. The
        // release outside adds nothing, since the button was up already.
        QCOMPARE(states, (QStringList{"down", "up", "down", "up"}));
        b.setEnabled(false);
        QCOMPARE(b.state(), QStringLiteral("disabled"));
        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
    }

    // A skin leaves a host that stays through detached(), while the host is whole; a host being
    // destroyed lets its skin go without asking it to detach from half a button.
    void skinsLeaveOnlyWholeHosts() {
        QStringList seen;
        auto* b = new Button(QStringLiteral("Go"));
        QVERIFY(b->setSkin(std::make_unique<LeavingSkin>(&seen)));
        // Replacing the skin makes the first one leave a living host: it is told through
        // detached(), then loses its host, and only then is destroyed.
        QVERIFY(b->setSkin(std::make_unique<LeavingSkin>(&seen)));
        QCOMPARE(seen, (QStringList{"detached from Go", "destroyed alone"}));
        // Cleared so that the next comparison sees only what the deletion of the button causes.
        seen.clear();
        delete b;
        QCOMPARE(seen, (QStringList{"destroyed alone"}));
    }

    void checkBoxStateNames() {
        CheckBox box(QStringLiteral("Shuffle"));
        box.resize(200, 40);
        box.show();
        QSignalSpy changed(&box, &ToggleButtonBase::changed);
        QCOMPARE(box.state(), QStringLiteral("up"));
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box.state(), QStringLiteral("down"));
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box.state(), QStringLiteral("upAndSelected"));
        // Counted on release; the press alone changes the state name but not the selection.
        QCOMPARE(changed.count(), 1);
        QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box.state(), QStringLiteral("downAndSelected"));
        QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(box.state(), QStringLiteral("up"));
        box.setSelected(true);   // from code: a state change, no user change
        // Still the two clicks from above: setSelected() did not add a third signal.
        QCOMPARE(changed.count(), 2);
        box.setEnabled(false);
        // Disabling keeps the selection, so the name still ends in AndSelected and loses that
        // ending only when the box is deselected.
        QCOMPARE(box.state(), QStringLiteral("disabledAndSelected"));
        box.setSelected(false);
        QCOMPARE(box.state(), QStringLiteral("disabled"));
    }

    void toggleSwitchSlidesItsThumb() {
        ToggleSwitch sw;
        // Short enough to keep the test quick, yet long enough for positions between the two ends
        // to be reported.
        sw.setSlideDuration(60);
        sw.show();
        QSignalSpy moved(&sw, &ToggleSwitch::thumbPositionChanged);
        QCOMPARE(sw.thumbPosition(), 0.0);
        QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(3, 3));
        // The selection changes with the click itself; only the thumb takes time to follow, so its
        // position is waited for.
        QVERIFY(sw.isSelected());
        QTRY_COMPARE(sw.thumbPosition(), 1.0);
        QVERIFY(moved.count() >= 2);   // it slid, it did not jump
        // No reported position may overshoot either end of the slide.
        for (const auto& args : moved)
            QVERIFY(args[0].toReal() >= 0 && args[0].toReal() <= 1);
        // Hidden switches jump straight to the end.
        sw.hide();
        sw.setSelected(false);
        QCOMPARE(sw.thumbPosition(), 0.0);
    }

    void actionBarStateFollowsItsContents_data() {
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("action");
        QTest::addColumn<bool>("titleContent");
        QTest::addColumn<QString>("state");
        // The names are put together from parts: "title" or "titleContent", then "With", then
        // "Navigation" and "Action", joined by "And" if both are there.
        QTest::newRow("title only") << false << false << false << "title";
        QTest::newRow("navigation") << true << false << false << "titleWithNavigation";
        QTest::newRow("action") << false << true << false << "titleWithAction";
        QTest::newRow("both") << true << true << false << "titleWithNavigationAndAction";
        QTest::newRow("content and both") << true << true << true << "titleContentWithNavigationAndAction";
        QTest::newRow("content alone") << false << false << true << "titleContent";
    }
    void actionBarStateFollowsItsContents() {
        QFETCH(bool, navigation);
        QFETCH(bool, action);
        QFETCH(bool, titleContent);
        QFETCH(QString, state);
        ActionBar bar;
        bar.resize(480, 60);
        bar.setTitle(QStringLiteral("Learn"));
        if (navigation)
            bar.setNavigationContent(new Button(QStringLiteral("<")));
        if (action)
            bar.setActionContent(new Button(QStringLiteral("+")));
        if (titleContent)
            bar.setTitleContent(new Label(QStringLiteral("logo")));
        // isVisible() is true only if the parents are shown too, so the visibility checks below
        // need the bar itself on screen.
        bar.show();
        QCOMPARE(bar.state(), state);
        // Hiding a content counts as taking it away; showing it brings the state back.
        if (navigation) {
            bar.navigationContent()->hide();
            QVERIFY(!bar.state().contains("Navigation"));
            bar.navigationContent()->show();
            QCOMPARE(bar.state(), state);
        }
        // The group is shown only when it has content. The plain title and the title group exclude
        // each other: title content takes the place of the text.
        QCOMPARE(bar.navigationGroup()->isVisible(), navigation);
        QCOMPARE(bar.titleDisplay()->isVisible(), !titleContent);
        QCOMPARE(bar.titleGroup()->isVisible(), titleContent);
    }

    void actionBarTitleCentredOnTheWholeBarAndCut() {
        ActionBar bar;
        bar.resize(480, 60);
        auto* back = new Button(QStringLiteral("Back"));
        bar.setNavigationContent(back);
        bar.setTitle(QStringLiteral("Hi"));
        bar.show();
        const QRect t = bar.titleDisplay()->geometry();
        // The bar is 480 wide, so its middle is 240. One pixel of difference is allowed for the
        // halving of odd widths in integers.
        QVERIFY2(qAbs(t.left() + t.width() / 2 - 240) <= 1, "centred on the whole bar, not between the groups");
        QVERIFY(!bar.titleDisplay()->isTruncated());
        // Far too long for the bar, so the title can no longer be centred freely: it has to start
        // to the right of the back button and be cut.
        bar.setTitle(QString(200, QLatin1Char('w')));
        QVERIFY(bar.titleDisplay()->geometry().left() >= back->width());
        QVERIFY(bar.titleDisplay()->isTruncated());
        QVERIFY(bar.titleDisplay()->displayedText().endsWith(QChar(0x2026)));
    }

    void textInputReportsTheUsersEditsOnly() {
        // Both modes have to keep the same rules, although the editor inside may differ.
        for (const auto mode : {TextInput::Mode::SingleLine, TextInput::Mode::MultiLine}) {
            TextInput input(mode);
            input.resize(300, 80);
            input.show();
            QSignalSpy edits(&input, &TextInput::textEdited);
            input.setText(QStringLiteral("from code"));
            QCOMPARE(input.text(), QStringLiteral("from code"));
            QCOMPARE(edits.count(), 0);
            // Empties the field from code, so that the typed letters are its whole text; the count
            // of 2 below shows that this call was not reported either.
            input.setText(QString());
            QTest::keyClicks(input.editor(), QStringLiteral("ab"));
            QCOMPARE(input.text(), QStringLiteral("ab"));
            QCOMPARE(edits.count(), 2);
            // Each signal carries the whole text after the edit, not just the letter typed.
            QCOMPARE(edits.last()[0].toString(), QStringLiteral("ab"));
        }
    }

    void textInputFocusState() {
        QWidget window;
        auto* input = new TextInput(&window);
        auto* other = new QLineEdit(&window);
        // Moved down so that the two fields do not both sit at the top left corner.
        other->move(0, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget gets the keyboard focus only in an active window, and activation goes through
        // the window system, so the focus state is waited for.
        window.activateWindow();
        input->setFocus();
        QTRY_COMPARE(input->state(), QStringLiteral("focused"));
        other->setFocus();
        QTRY_COMPARE(input->state(), QStringLiteral("normal"));
    }

    void labelCutsWithAnEllipsisAndMeasuresItsFullText() {
        Label label(QStringLiteral("Flashcards for today"));
        // Taken while nothing is cut yet, as the measure for both the fitting size and the check
        // at the end.
        const QSize full = label.sizeHint();
        label.resize(full);
        QVERIFY(!label.isTruncated());
        // Only the width is halved; the full height stays, so the cut can come from the width
        // alone.
        label.resize(full.width() / 2, full.height());
        QVERIFY(label.isTruncated());
        QCOMPARE(label.sizeHint(), full);   // measuring gives the whole text again
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
