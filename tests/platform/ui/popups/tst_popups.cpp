// The kit's pop-ups under real input: answers of alerts and lists, cancelling, progress with a
// cancel button, toasts that fade out after their time. Pictures of each at two densities go to
// gallery/popups/<density>/ beside the test.
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/popups/AlertDialog.h"
#include "platform/ui/popups/ListDialog.h"
#include "platform/ui/popups/ProgressDialog.h"
#include "platform/ui/popups/Toast.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace platform::ui;

namespace {

// Gives the centre in the window's coordinates, which mouse events sent to the window need.
QPoint centreIn(QWidget* window, QWidget* w) { return w->mapTo(window, w->rect().center()); }

// Sends the press to the native window, not to the widget, so Qt finds the receiver itself. A
// widget covered by a pop-up is therefore not reached, just as with a real mouse.
void click(QWidget* window, QWidget* w) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, w)); }

void clickAt(QWidget* window, QPoint p) { QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p); }

// A shown top-level window with a focused line edit, which is where typing would land if a pop-up
// let input through.
struct Window {
    QWidget widget;
    QLineEdit* behind;
    explicit Window(QSize size = {480, 800}) {
        widget.resize(size);
        behind = new QLineEdit(&widget);
        behind->setGeometry(10, 10, 200, 40);
        widget.show();
        // The native window must exist and be exposed first: the click helpers use windowHandle(),
        // and focus needs a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        behind->setFocus();
    }
};

} // namespace

// Each test opens pop-ups over a window of its own, sends mouse and key events, and reads the
// outcome from signals. Pop-ups delete themselves on closing unless told otherwise, so after an
// answer only spies and QPointers may be used.
class TestPopups : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and data row. The toast queue is static, so leftovers would otherwise
    // show up in current() and pending().
    void init() { Toast::clearAll(); }

    void alertAnswers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("first button") << "button0" << 0;
        QTest::newRow("second button") << "button1" << 1;
        // From here on the rows cancel in different ways, and all must give -1, which no button
        // index can be.
        QTest::newRow("escape") << "escape" << -1;
        QTest::newRow("alt+left") << "altleft" << -1;
        QTest::newRow("mouse back button") << "mouseback" << -1;
        QTest::newRow("press outside") << "outside" << -1;
    }
    void alertAnswers() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        Window w;
        // The QPointer turns null when the dialog is deleted, which the last line of this test
        // waits for.
        QPointer<AlertDialog> alert = new AlertDialog(&w.widget, "Title", "Message", {"OK", "Skip"});
        QSignalSpy answered(alert.data(), &AlertDialog::answered);
        alert->open();
        QVERIFY(alert->isVisible());
        QCOMPARE(ModalPopup::openPopups(&w.widget).size(), 1);
        // The last character of the name is the button index: "button1" clicks buttons().at(1).
        if (how.startsWith("button"))
            click(&w.widget, alert->buttons().at(how.back().digitValue()));
        else if (how == "escape")
            QTest::keyClick(alert.data(), Qt::Key_Escape);
        else if (how == "altleft")
            QTest::keyClick(alert.data(), Qt::Key_Left, Qt::AltModifier);
        else if (how == "mouseback")
            QTest::mouseClick(w.widget.windowHandle(), Qt::BackButton, {}, QPoint(5, 5));
        else
            clickAt(&w.widget, QPoint(5, 790));
        // Checked without waiting: the answer has to be out by the time the input call returns,
        // and only once.
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).toInt(), answer);
        QVERIFY(ModalPopup::openPopups(&w.widget).isEmpty());
        // Deletion comes later than the answer, through the event loop, hence the retrying check.
        QTRY_VERIFY(!alert);
    }

    void inputBehindIsBlockedWhileOpen() {
        Window w;
        auto* alert = new AlertDialog(&w.widget, "Title", "Message", {"OK"});
        // Turned off so that the press below tests blocking alone; otherwise it would cancel the
        // dialog.
        alert->setCanceledOnTouchOutside(false);
        QSignalSpy answered(alert, &AlertDialog::answered);
        alert->open();
        // The keys go to whatever holds the focus. They would fill the line edit if the dialog had
        // not taken the focus on opening.
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QCOMPARE(w.behind->text(), QString());
        clickAt(&w.widget, QPoint(20, 20));   // on the line edit, outside the card
        QCOMPARE(answered.count(), 0);
        QVERIFY(alert->isShowing());
        QVERIFY(!w.behind->hasFocus());
    }

    void listAnswersTheSelectionAtClose_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("button");
        QTest::newRow("initial 2, button, no tap") << 2 << QList<int>{} << "button0" << 2 << 0;
        // Cancelling does not undo a tap: the answer still carries row 4, with -1 in the place of
        // the button.
        QTest::newRow("tapped 4, cancelled") << 1 << QList<int>{4} << "escape" << 4 << -1;
        QTest::newRow("none, cancelled untouched") << -1 << QList<int>{} << "escape" << -1 << -1;
        QTest::newRow("last tap wins, second button") << -1 << QList<int>{0, 3} << "button1" << 3 << 1;
        // Row 9 does not exist in a list of five, so the list starts with no selection and reports
        // -1.
        QTest::newRow("out of range initial is none") << 9 << QList<int>{} << "outside" << -1 << -1;
    }
    void listAnswersTheSelectionAtClose() {
        QFETCH(int, initial);
        QFETCH(QList<int>, taps);
        QFETCH(QString, close);
        QFETCH(int, selected);
        QFETCH(int, button);
        Window w;
        auto* list = new ListDialog(&w.widget, "Pick", {"a", "b", "c", "d", "e"}, {"OK", "Other"}, initial);
        QSignalSpy answered(list, &ListDialog::answered);
        list->open();
        for (int row : taps)
            click(&w.widget, list->row(row));
        QCOMPARE(answered.count(), 0);   // taps only select
        if (close.startsWith("button"))
            click(&w.widget, list->buttons().at(close.back().digitValue()));
        else if (close == "escape")
            QTest::keyClick(list, Qt::Key_Escape);
        else
            clickAt(&w.widget, QPoint(5, 5));
        // The signal carries the selected row first and the button second. The two are
        // independent, and -1 means "none" in either.
        QCOMPARE(answered.count(), 1);
        QCOMPARE(answered.at(0).at(0).toInt(), selected);
        QCOMPARE(answered.at(0).at(1).toInt(), button);
    }

    void longListScrollsInsideTheWindow() {
        Window w;
        QStringList items;
        // Forty rows are meant to be more than the 800 pixel window can hold, so the card has to
        // limit its height and scroll.
        for (int i = 0; i < 40; ++i)
            items << QStringLiteral("entry %1").arg(i);
        auto* list = new ListDialog(&w.widget, "Pick", items, {"OK"});
        list->open();
        QVERIFY(list->card()->geometry().top() >= 0);
        // bottom() of a QRect is the last row inside it, so 799 is still within a height of 800
        // and the comparison is strict.
        QVERIFY(list->card()->geometry().bottom() < w.widget.height());
        // The buttons must stay on screen as well; pushed out below the rows, they could not be
        // pressed.
        QVERIFY(w.widget.rect().contains(list->buttons().at(0)->mapTo(&w.widget, list->buttons().at(0)->rect().center())));
    }

    void progressWithCancel() {
        Window w;
        auto* progress = new ProgressDialog(&w.widget, ProgressDialog::Mode::Bar, "Upload", "Sending", "cancel");
        QSignalSpy canceled(progress, &ModalPopup::canceled);
        QSignalSpy closed(progress, &ModalPopup::closed);
        progress->open();
        progress->setValue(40);
        QCOMPARE(progress->value(), 40);
        // Values are capped at the top of the range: 250 is stored as 100.
        progress->setValue(250);
        QCOMPARE(progress->value(), 100);
        progress->setMessage("Almost");
        QCOMPARE(progress->message(), QString("Almost"));
        clickAt(&w.widget, QPoint(5, 5));   // a press outside does not cancel progress
        QCOMPARE(canceled.count(), 0);
        click(&w.widget, progress->cancelButton());
        QCOMPARE(canceled.count(), 1);
        // A cancel is also a close, so both signals come, once each.
        QCOMPARE(closed.count(), 1);
    }

    void spinnerWithoutCancelTextTakesNoCancel() {
        Window w;
        // No cancel text is passed, which leaves cancelButton() null and makes Escape do nothing.
        // Such a dialog ends only when the code dismisses it.
        auto* spinner = new ProgressDialog(&w.widget, ProgressDialog::Mode::Spinner, {}, "Loading");
        // Must be set before the first close, or the dialog would delete itself and the second
        // open() would use a dead object.
        spinner->setDeleteOnClose(false);
        QSignalSpy canceled(spinner, &ModalPopup::canceled);
        spinner->open();
        QVERIFY(!spinner->cancelButton());
        QVERIFY(spinner->spinner()->isVisible());
        QTest::keyClick(spinner, Qt::Key_Escape);
        QCOMPARE(canceled.count(), 0);
        QVERIFY(spinner->isShowing());
        spinner->dismiss();
        QVERIFY(!spinner->isVisible());
        spinner->open();   // kept for reuse
        QVERIFY(spinner->isVisible());
        // With delete-on-close off, the test ends the dialog itself.
        delete spinner;
    }

    void toastFadesAndTimesOut() {
        Window w;
        QVERIFY(Toast::show(&w.widget, "Saved"));
        // Toasts delete themselves after fading out, so the test holds a QPointer and not a plain
        // one.
        QPointer<Toast> toast = Toast::current();
        QVERIFY(toast);
        QCOMPARE(toast->text(), QString("Saved"));
        QVERIFY(toast->isVisible());
        // The toast must not swallow presses meant for the window under it.
        QVERIFY(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The toast fades in, so full opacity is reached only after a while.
        QTRY_COMPARE(toast->opacity(), 1.0);
        QVERIFY(toast->geometry().bottom() < w.widget.height());
        QVERIFY(toast->geometry().top() > w.widget.height() / 2);
        // Still there well inside its time, gone after it and its fade.
        QTest::qWait(Toast::kShortMs / 2);
        // Tests the pointer first, because isVisible() on a deleted toast would crash.
        QVERIFY(toast && toast->isVisible());
        // The limit covers the show time and the fade, plus a second of slack for slow machines.
        QTRY_VERIFY_WITH_TIMEOUT(!toast, Toast::kShortMs + Toast::kFadeOutMs + 1000);
        QVERIFY(!Toast::current());
    }

    void toastsShowOneAtATime() {
        Window w;
        Toast::show(&w.widget, "first");
        Toast::show(&w.widget, "second", Toast::Duration::Long);
        QCOMPARE(Toast::current()->text(), QString("first"));
        // pending() counts only waiting toasts, so it is 1 while "first" is on screen.
        QCOMPARE(Toast::pending(), 1);
        // Between the two toasts there may be none, so current() is tested for null on each try.
        QTRY_VERIFY_WITH_TIMEOUT(Toast::current() && Toast::current()->text() == "second",
                                 Toast::kShortMs + Toast::kFadeInMs + Toast::kFadeOutMs + 1000);
        QCOMPARE(Toast::pending(), 0);
    }

    void toastWithoutWindowIsDropped() {
        // Without a parent window the toast is refused with false and not queued.
        QVERIFY(!Toast::show(nullptr, "nowhere"));
        QVERIFY(!Toast::current());
        auto* gone = new QWidget;
        gone->resize(100, 100);
        gone->show();
        Toast::show(gone, "one");
        // Waits behind "one", so deleting the window hits both a visible toast and a queued one
        // whose parent is gone.
        Toast::show(gone, "two");
        delete gone;   // its toasts go with it; the queue skips the rest
        QTRY_COMPARE(Toast::pending(), 0);
        QVERIFY(!Toast::current());
    }

    void pictures_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QSize>("window");
        QTest::newRow("240") << 240 << QSize(480, 800);
        QTest::newRow("480") << 480 << QSize(1080, 1920);
    }
    void pictures() {
        QFETCH(int, density);
        QFETCH(QSize, window);
        // Needs a name: a temporary would end at the semicolon, before any picture is drawn.
        Density::Override fixed(density);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/popups/%1").arg(density);
        QVERIFY(QDir().mkpath(dir));
        // Draws one picture in a fresh window. make only opens the pop-up; waiting, grabbing,
        // saving and clearing up are done here.
        const auto save = [&](const QString& name, const std::function<void(QWidget*)>& make) {
            Window w(window);
            QPalette pal = w.widget.palette();
            pal.setColor(QPalette::Window, QColor(0xE6ECF2));
            w.widget.setPalette(pal);
            w.widget.setAutoFillBackground(true);
            make(&w.widget);
            // Runs the event loop for a moment, since a toast grabbed at once would still be
            // fading in.
            QTest::qWait(250);
            const QImage image = w.widget.grab().toImage();
            // Inside a lambda this returns from the lambda only, so the test is marked failed but
            // the remaining pictures are still made.
            QVERIFY(image.save(dir + "/" + name + ".png"));
            for (ModalPopup* p : ModalPopup::openPopups(&w.widget))
                delete p;
            // Toasts wait in a static queue, so they are cleared apart from the window's pop-ups,
            // or one could affect the next picture.
            Toast::clearAll();
        };
        save("alert", [](QWidget* w) {
            (new AlertDialog(w, "Offline", "The service cannot be reached. Lessons you opened before are still here.",
                             {"Skip", "OK"}))->open();
        });
        save("list", [](QWidget* w) {
            (new ListDialog(w, "Learning mode", {"Browsing", "Self evaluation", "Multiple choice", "Retyping", "Typing"},
                            {"cancel"}, 2))->open();
        });
        save("info", [](QWidget* w) { (new AlertDialog(w, "Information", "Nothing to learn today.", {"OK"}))->open(); });
        save("progress_bar", [](QWidget* w) {
            auto* p = new ProgressDialog(w, ProgressDialog::Mode::Bar, "Reading the photo", "Recognising text", "cancel");
            p->open();
            p->setValue(45);
        });
        save("progress_spinner", [](QWidget* w) {
            (new ProgressDialog(w, ProgressDialog::Mode::Spinner, {}, "Loading"))->open();
        });
        save("toast", [](QWidget* w) { Toast::show(w, "Thank you for your message. It will be sent when you're online again."); });
    }
};

// Widgets need a full QApplication, so this is not the guiless main the other tests use.
QTEST_MAIN(TestPopups)
#include "tst_popups.moc"
