// Both native services under real input: the answer in NativeEvent "nativeDialog", cancelling,
// progress pop-ups with cancel, the shared spinner, toasts timing out; and the fallback service's
// one pop-up list.
#include "app/events/QuizEvent.h"
#include "app/native/AndNativeUtil.h"
#include "app/native/DefaultNativeUtil.h"
#include "app/native/ListCallout.h"
#include "app/native/NativeEvent.h"
#include "app/native/NativeServices.h"
#include "app/utils/Locale.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/List.h"
#include "platform/ui/popups/AlertDialog.h"
#include "platform/ui/popups/ListDialog.h"
#include "platform/ui/popups/ProgressDialog.h"
#include "platform/ui/popups/Toast.h"
#include "support/LogRecorder.h"
#include "support/ScreenInput.h"

#include <QDir>
#include <QPointer>
#include <QTest>

using namespace app;
using platform::ui::AlertDialog;
using platform::ui::ListDialog;
using platform::ui::ModalPopup;
using platform::ui::ProgressDialog;
using platform::ui::Toast;

namespace {

// The click goes to the top-level's native window at the mapped centre of w, so Qt finds the
// receiver by its usual hit testing and a pop-up lying over w would get the click. The window must
// already be shown, since windowHandle() is null before that, and w must be inside it for mapTo.
void click(QWidget* window, QWidget* w) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, w->rect().center()));
}

// Every "nativeDialog" answer a service sends, as numbers.
struct Answers {
    // Answers pile up in order of arrival, so comparing the whole list checks their number as well
    // as their values.
    QList<int> values;
    // The callback keeps the address of this object, so an Answers must stay where it was built
    // while the listener is registered. The tests declare it after the service and thereby destroy
    // it first.
    platform::ListenerHandle handle;
    explicit Answers(NativeUtilService& service) {
        handle = service.addTypedListener<NativeEvent>(NativeEvent::DIALOG, [this](NativeEvent& e) {
            // toInt() would also convert a numeric string, so the type is checked first. On a
            // mismatch QCOMPARE leaves only the callback: the test is marked failed and the value
            // is not recorded.
            QCOMPARE(e.data().typeId(), QMetaType::Int);
            values << e.data().toInt();
        });
    }
};

// Looks at the last pop-up in the window's open list. The result is null when none is open, and
// also when that last one is of another type than T.
template <typename T>
T* openPopup(QWidget* window) {
    const auto open = ModalPopup::openPopups(window);
    return open.isEmpty() ? nullptr : qobject_cast<T*>(open.last());
}

} // namespace

class TestNativeServices : public QObject {
    Q_OBJECT

    QWidget* window = nullptr;

private slots:
    void initTestCase() {
        // The tests compare English texts such as "OK" and "Loading", so the language must not
        // depend on the machine.
        Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("en")});
        Locale::reset();
        Locale::initialize();
        // Retries while running the event loop, so that strings which arrive after initialize()
        // returns still count.
        QTRY_COMPARE(Locale::getString("ok"), QString("OK"));
    }
    void init() {
        // Toast::current() is static and not tied to a window, so a toast left by one test would
        // be seen by the next.
        Toast::clearAll();
        window = new QWidget;
        window->resize(480, 800);
        window->show();
        // The simulated clicks travel through the native window, so a test may start only once it
        // is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanup() {
        // One test deletes the window itself and leaves null here, which delete accepts.
        delete window;
        Toast::clearAll();
    }

    // A tap of -1 means that no row is tapped. The expected answer is the selection at the moment
    // of closing, whether the list is closed by its button or cancelled.
    void listAnswersItsSelection_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("tap");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("answer");
        QTest::newRow("selected 2, closed by its button, no tap") << 2 << -1 << false << 2;
        // Row 0 is preselected, the tap moves the selection to 4, and Escape still sends 4 rather
        // than -1 or 0.
        QTest::newRow("tapped 4, cancelled") << 0 << 4 << true << 4;
        QTest::newRow("none, cancelled without a tap") << -1 << -1 << true << -1;
    }
    void listAnswersItsSelection() {
        QFETCH(int, initial);
        QFETCH(int, tap);
        QFETCH(bool, cancel);
        QFETCH(int, answer);
        AndNativeUtil native(window);
        Answers first(native), second(native);
        native.createNativeListDialog({"OK"}, "Mode", {"a", "b", "c", "d", "e"}, initial);
        // A QPointer turns null when the dialog is deleted, which the last check of this test
        // waits for.
        QPointer<ListDialog> list = openPopup<ListDialog>(window);
        QVERIFY(list);
        if (tap >= 0)
            click(window, list->row(tap));
        if (cancel)
            QTest::keyClick(list.data(), Qt::Key_Escape);
        else
            click(window, list->buttons().at(0));
        // Two listeners both hear the one answer; the pop-up is gone.
        QCOMPARE(first.values, QList<int>{answer});
        QCOMPARE(second.values, QList<int>{answer});
        // Retried because the deletion may happen only when control is back in the event loop.
        QTRY_VERIFY(!list);
    }

    // The answer is the index of the pressed button in the list of labels, so "skip", the second
    // one, gives 1. The same listener stays registered for all three dialogs and its list grows
    // from {1} to {1, 0, -1}.
    void alertAnswersThePressedButton() {
        AndNativeUtil native(window);
        Answers answers(native);
        native.createNativeAlertDialog({Locale::getString("ok"), Locale::getString("skip")}, "Title", "Message");
        auto* alert = openPopup<AlertDialog>(window);
        QVERIFY(alert);
        QCOMPARE(alert->buttons().size(), 2);
        click(window, alert->buttons().at(1));
        QCOMPARE(answers.values, QList<int>{1});

        native.createNativeInfoDialog("Info", "Nothing today");
        alert = openPopup<AlertDialog>(window);
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().at(0)->text(), QString("OK"));
        click(window, alert->buttons().at(0));
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // comma inside the braces.
        QCOMPARE(answers.values, (QList<int>{1, 0}));

        // Dismissed without a button: -1, which matches none.
        native.createNativeAlertDialog({"OK"}, "Title", "Message");
        QTest::keyClick(openPopup<AlertDialog>(window), Qt::Key_Escape);
        QCOMPARE(answers.values, (QList<int>{1, 0, -1}));
    }

    void popupOutlivingItsServiceAnswersNoOne() {
        auto native = std::make_unique<AndNativeUtil>(window);
        native->createNativeAlertDialog({"OK"}, "Title", "Message");
        auto* alert = openPopup<AlertDialog>(window);
        // Destroys the service while its dialog is still open. The click that follows must neither
        // reach the dead service nor keep the dialog from closing.
        native.reset();
        click(window, alert->buttons().at(0));
        QVERIFY(ModalPopup::openPopups(window).isEmpty());
    }

    // Two requests share one pop-up and one dismiss ends both, so requests are not counted.
    void sharedSpinnerShowsOnce() {
        AndNativeUtil native(window);
        QVERIFY(native.isDialogSupported());
        native.createNativeProgressDialog();
        native.createNativeProgressDialog();
        QCOMPARE(ModalPopup::openPopups(window).size(), 1);
        QPointer<ProgressDialog> spinner = native.spinner();
        QVERIFY(spinner && spinner->isVisible());
        QCOMPARE(spinner->message(), QString("Loading"));
        QTest::keyClick(spinner.data(), Qt::Key_Escape);   // the busy spinner takes no cancel
        QVERIFY(spinner->isShowing());
        native.dismissNativeProgressDialog();
        QVERIFY(!spinner->isVisible());
        QVERIFY(ModalPopup::openPopups(window).isEmpty());
        // Gives a deferred deletion the chance to run. The pointer comparison below then proves
        // that dismissing only hides the spinner and that the next request shows the same object
        // again.
        QTest::qWait(10);
        native.createNativeProgressDialog();
        QCOMPARE(native.spinner(), spinner.data());
        QVERIFY(spinner->isVisible());
        native.dismissNativeProgressDialog();
        // A second dismiss with nothing on show must do no harm.
        native.dismissNativeProgressDialog();
    }

    // Covers both kinds of progress pop-up. Where listenerDisposes is set, the handle is disposed
    // from inside its own cancel event, so dispose() has to cope with being called during
    // dispatch.
    void progressCancelledByTheUser_data() {
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("listenerDisposes");
        QTest::newRow("bar") << true << false;
        QTest::newRow("bar, listener disposes") << true << true;
        QTest::newRow("spinner with message, listener disposes") << false << true;
    }
    void progressCancelledByTheUser() {
        QFETCH(bool, bar);
        QFETCH(bool, listenerDisposes);
        AndNativeUtil native(window);
        std::shared_ptr<Progress> progress = bar ? native.createNativeHorizontalProgressDialog("camera_progress_canceled", "working")
                                                 : native.createProgressDialogWithMessage("working");
        QVERIFY(progress);
        auto* dialog = openPopup<ProgressDialog>(window);
        QVERIFY(dialog);
        QCOMPARE(dialog->mode(), bar ? ProgressDialog::Mode::Bar : ProgressDialog::Mode::Spinner);
        // The dialog starts with the text "Loading", not with the literal argument "working".
        QCOMPARE(dialog->message(), QString("Loading"));
        progress->setValue(30);
        QCOMPARE(dialog->value(), 30);
        progress->setMessage("Page 2");
        QCOMPARE(dialog->message(), QString("Page 2"));
        // The listener captures the counter by reference, so the counter is declared before the
        // handle and outlives it.
        int cancels = 0;
        auto handle = progress->addEventListener(QuizEvent::CANCELED_EVENT, [&](platform::Event& e) {
            ++cancels;
            QVERIFY(!e.bubbles());
            if (listenerDisposes)
                progress->dispose();
        });
        click(window, dialog->cancelButton());
        // Exactly one event is expected even when the listener disposes the handle in the middle
        // of it.
        QCOMPARE(cancels, 1);
        QVERIFY(ModalPopup::openPopups(window).isEmpty());
        QVERIFY(Toast::current());
        // The spinner was given no cancel text, yet it is expected to show the same toast as the
        // bar, which was passed this key.
        QCOMPARE(Toast::current()->text(), Locale::getString("camera_progress_canceled"));
        // With one toast on show and none waiting, the cancel message was queued once only.
        QCOMPARE(Toast::pending(), 0);
        // Disposed for good: nothing more happens.
        progress->setValue(80);
        progress->setMessage("x");
        progress->dispose();
        QCOMPARE(cancels, 1);
    }

    void disposedProgressClosesItsPopup() {
        AndNativeUtil native(window);
        auto progress = native.createNativeHorizontalProgressDialog("working", "working");
        QCOMPARE(ModalPopup::openPopups(window).size(), 1);
        progress->dispose();
        // Disposing twice has to be harmless, because a listener and the owner may both do it.
        progress->dispose();
        QVERIFY(ModalPopup::openPopups(window).isEmpty());
        // A handle dropped without dispose does not leave its pop-up over the window.
        native.createProgressDialogWithMessage("working");
        QVERIFY(ModalPopup::openPopups(window).isEmpty());
    }

    void toastsTimeOut() {
        AndNativeUtil native(window);
        native.toast("short one");
        QPointer<Toast> shortToast = Toast::current();
        QVERIFY(shortToast);
        QTRY_VERIFY_WITH_TIMEOUT(!shortToast, Toast::kShortMs + Toast::kFadeInMs + Toast::kFadeOutMs + 1000);
        native.toast("long one", true);
        QPointer<Toast> longToast = Toast::current();
        // Waits 200 ms beyond the whole life of a short toast. If the long one is still visible
        // then, the second argument really chose the longer time.
        QTest::qWait(Toast::kShortMs + Toast::kFadeInMs + Toast::kFadeOutMs + 200);
        QVERIFY(longToast && longToast->isVisible());
        // Most of the waiting is already done above, so kLongMs more is ample without a further
        // margin for the fades.
        QTRY_VERIFY_WITH_TIMEOUT(!longToast, Toast::kLongMs);
        native.vibrate(200);   // nothing on this platform, and no failure
    }

    void withoutAWindowNothingOpens() {
        delete window;
        // Without this, cleanup() would delete the same window a second time.
        window = nullptr;
        AndNativeUtil native;
        native.toast("x");
        native.createNativeAlertDialog({"OK"}, "t", "m");
        native.createNativeProgressDialog();
        // With no window to open over, the caller gets a null handle and has to test for it.
        QVERIFY(!native.createNativeHorizontalProgressDialog("working", "working"));
        QVERIFY(!Toast::current());
    }

    void fallbackToastOnlyLogs() {
        testsupport::LogRecorder log({QStringLiteral("DefaultNativeUtil")}, platform::LogLevel::Info);
        DefaultNativeUtil native(window);
        native.toast("Saved {0}", true);
        // The placeholder must come through as it is, so the message is logged as plain text and
        // not used as a pattern.
        QCOMPARE(log.messages(platform::LogLevel::Info), QStringList{"Saved {0}"});
        QVERIFY(!Toast::current());
        QVERIFY(!native.isDialogSupported());
        QVERIFY(!native.createNativeHorizontalProgressDialog("working", "working"));
        QVERIFY(!native.createProgressDialogWithMessage("working"));
        native.createNativeProgressDialog();
        native.dismissNativeProgressDialog();
        native.vibrate(100);
        // None of the calls above needs a list, so the shared callout has not been created yet.
        QVERIFY(!native.callout());
    }

    void fallbackListAnswersATappedRowOnly() {
        DefaultNativeUtil native(window);
        Answers answers(native);
        // The fallback shows an alert as a list of its button labels, so the tapped row number
        // serves as the button index.
        native.createNativeAlertDialog({"OK", "Skip"}, "Title", "Message");
        ListCallout* callout = native.callout();
        QVERIFY(callout && callout->isOpen());
        QCOMPARE(callout->dataProvider(), (QStringList{"OK", "Skip"}));
        // Centred over the window.
        QVERIFY(qAbs(callout->geometry().center().x() - window->width() / 2) <= 1);
        QVERIFY(qAbs(callout->geometry().center().y() - window->height() / 2) <= 1);
        platform::ui::List* list = callout->list();
        // visualRect() answers in viewport coordinates, which is why the click goes to the
        // viewport and not to the list.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        testsupport::click(list->viewport(), second.center());
        QCOMPARE(answers.values, QList<int>{1});
        QVERIFY(!callout->isOpen());

        // The cancel button closes it without an answer: the waiting listener hears the next one.
        native.createNativeListDialog({"OK"}, "Pick", {"a", "b", "c"}, 2);
        QCOMPARE(native.callout(), callout);   // one shared pop-up list
        QCOMPARE(callout->dataProvider(), (QStringList{"a", "b", "c"}));
        // Neither the requested initial row 2 nor row 1 tapped in the previous use may show as
        // current.
        QVERIFY(!list->currentIndex().isValid());
        click(window, callout->cancelButton());
        QVERIFY(!callout->isOpen());
        QCOMPARE(answers.values, QList<int>{1});

        // An info dialog becomes a list with the message as its single row, so tapping it answers
        // 0 like the one button of a real alert.
        native.createNativeInfoDialog("Title", "Nothing today");
        QCOMPARE(callout->dataProvider(), QStringList{"Nothing today"});
        testsupport::click(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(answers.values, (QList<int>{1, 0}));
    }

    void fallbackListPictures_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("160") << 160;
        QTest::newRow("240") << 240;
    }
    void fallbackListPictures() {
        QFETCH(int, density);
        // Set before the service builds its list and kept until the end of the function, so layout
        // and picture use the same density.
        platform::ui::Density::Override fixed(density);
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/native/%1").arg(density);
        QVERIFY(QDir().mkpath(dir));
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, QColor(0xE6ECF2));
        window->setPalette(pal);
        window->setAutoFillBackground(true);
        DefaultNativeUtil native(window);
        native.createNativeListDialog({}, {}, {"Browsing", "Self evaluation", "Multiple choice", "Retyping", "Typing"});
        // Lets pending layout and paint events run before the window is grabbed.
        QTest::qWait(50);
        QVERIFY(window->grab().save(dir + "/fallback_list.png"));
        // The button's place is mapped to window coordinates. It must lie wholly inside the window
        // at both densities, or a long list could not be closed by it.
        const QRect cancel(native.callout()->cancelButton()->mapTo(window, QPoint(0, 0)),
                           native.callout()->cancelButton()->size());
        QVERIFY(window->rect().contains(cancel));
    }

    // The two casts are compared with opposite values, so exactly one service type must come back
    // whichever way the program was built.
    void buildChoosesTheService() {
        auto service = createNativeUtilService(window);
        QCOMPARE(bool(std::dynamic_pointer_cast<AndNativeUtil>(service)), nativePopupsBuilt());
        QCOMPARE(bool(std::dynamic_pointer_cast<DefaultNativeUtil>(service)), !nativePopupsBuilt());
        QCOMPARE(service->isDialogSupported(), nativePopupsBuilt());
    }
};

QTEST_MAIN(TestNativeServices)
#include "tst_nativeservices.moc"
