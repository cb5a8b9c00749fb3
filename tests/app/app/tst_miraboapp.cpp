// The application over the shell's services with a recording facade: start-up and its branches,
// the busy state, the global fault display, BACK and SEARCH, the life cycle, uncaught errors.
#include "app/MiraboApp.h"
#include "app/comps/speech/QuarnSpeech.h"
#include "app/comps/speech/SpeechFakes.h"
#include "app/events/QuizEvent.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/media/PhotoLibraryPicker.h"
#include "app/native/AndNativeUtil.h"
#include "app/native/DefaultNativeUtil.h"
#include "app/native/ListCallout.h"
#include "app/native/NativeEvent.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/ReportCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/RemoteEvent.h"
#include "platform/events/UncaughtError.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/popups/PopupStack.h"
#include "platform/ui/popups/ProgressDialog.h"
#include "support/LogRecorder.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"
#include "support/ShellWaits.h"
#include "support/ScreenInput.h"

#include <QtTest>

#include <stdexcept>

using namespace app;
using testsupport::ShellFixture;
using testsupport::storeUser;

namespace testviews {

// Declares an empty screen. Q_INVOKABLE is what lets Qt construct an object through its
// meta-object alone. The class name matters, since the tests compare screen names such as
// "HomeView"; the namespace testviews keeps these classes apart from the application's own of the
// same name.
#define TEST_SCREEN(Name)                                                                                              \
    class Name : public app::MiraboViewBase {                                                                          \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        Q_INVOKABLE explicit Name(QWidget* parent = nullptr) : app::MiraboViewBase(parent) {}                          \
    };

TEST_SCREEN(HomeView)
TEST_SCREEN(BrowseFoldersView)
TEST_SCREEN(SearchView)
TEST_SCREEN(LogInUserView)
TEST_SCREEN(OfflineView)

} // namespace testviews

namespace {

// No splash time and no network monitor started: a test does not wait for the one, and sets the
// connection itself through networkMonitor().setAvailable instead of the other.
MiraboApp::Options quick() {
    MiraboApp::Options o;
    o.splashMs = 0;
    o.startMonitor = false;
    return o;
}

// Names from the bottom of the stack to the top, so the last entry is the screen the user sees.
// Before the first screen the list is empty.
QStringList stackOf(const MiraboApp& app) {
    QStringList out;
    for (int i = 0; i < app.navigator().length(); ++i)
        out << QuarnViews::nameOf(app.navigator().viewClassAt(i));
    return out;
}

// Both conditions are needed: before the start is over the navigator can be idle with an empty
// stack, and after it a transition may still run. The wait keeps the event loop going and gives
// false after 5 seconds, which the caller's QVERIFY turns into a failure.
bool settled(MiraboApp& app) {
    return QTest::qWaitFor([&app] { return app.isStarted() && !app.navigator().isChanging(); }, 5000);
}

// Answers the server configuration request the context handed to the facade.
void answerConfig(ShellFixture& f, const QByteArray& body = R"({"actionSpeechToText":true})") {
    // The facade only recorded the command, so this helper carries it out. It takes the latest
    // call, which means the caller must have waited until there is one. A failed QVERIFY leaves
    // only this helper; the calling test runs on.
    auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(f.facade->calls.back().command);
    QVERIFY(wrapper);
    // The cache is that of the context's present user, chosen by name in the same way as
    // startOfflineWithCachedSignIn does when it fills one beforehand.
    wrapper->setCache(client::userResponseCache(f.context->name()));
    // Static because the command receives it by reference and may be finished after this helper
    // returns. It keeps its requests between calls, so last() picks the one just made.
    static testsupport::RecordingMiraboApi api;
    wrapper->call(api, f.facade->calls.back().mode);
    client::RpcResultEvent reply;
    reply.statusCode = 200;
    reply.body = body;
    api.last().responder->result(reply);
}

// The error word selects the branch of the fault display. The plain default text makes a toast
// showing it distinguishable from a localized one.
std::shared_ptr<client::JsonFaultEvent> jsonFault(const QString& error, const QString& text = QStringLiteral("text")) {
    client::Fault fault;
    fault.error = error;
    fault.error_text = text;
    return std::make_shared<client::JsonFaultEvent>(fault);
}

} // namespace

// Each test creates its ShellFixture before its MiraboApp. Locals are destroyed in reverse order,
// so the application goes first, while the services under it still exist; keep that order in new
// tests.
class TestMiraboApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        client::RegisterClassAliasses::touch();
        QuarnViews::add<testviews::HomeView>();
        QuarnViews::add<testviews::BrowseFoldersView>();
        QuarnViews::add<testviews::SearchView>();
        QuarnViews::add<testviews::LogInUserView>();
        QuarnViews::add<testviews::OfflineView>();
    }
    // The suppression is static and outlives the application object. busySuppressed ends with it
    // switched on, and a test that fails halfway could too, so it is reset after each test.
    void cleanup() { MiraboApp::supressBusy(false); }

    // No stored user: the welcome screen, and its own request for it signs nobody out.
    void startWithoutUser() {
        ShellFixture f;
        MiraboApp app(quick());
        // Attached before start() so that the signal cannot be missed; the count below also shows
        // that it comes only once.
        QSignalSpy started(&app, &MiraboApp::started);
        app.start();
        QVERIFY(settled(app));
        QCOMPARE(stackOf(app), QStringList{QuarnViews::HOME});
        QCOMPARE(f.facade->logOuts, 0);
        QCOMPARE(started.count(), 1);
        QVERIFY(MiraboApp::bufferTarget());
    }

    // A stored user: the configuration comes first, then the user's data is saved and the Learn
    // screen opens alone on the stack.
    void startWithStoredUser() {
        ShellFixture f;
        storeUser(f, "ala");
        MiraboApp app(quick());
        app.start();
        // The start now stands still at the configuration request, which the facade has recorded
        // and nobody has answered.
        QVERIFY(QTest::qWaitFor([&f] { return !f.facade->calls.empty(); }, 5000));
        QCOMPARE(app.navigator().length(), 0); // nothing until the configuration is in
        // Forgets what was logged so far: the "persist ala" looked for below must come from the
        // save that follows the configuration, not from an earlier one.
        f.facade->log.clear();
        answerConfig(f);
        QVERIFY(settled(app));
        QCOMPARE(stackOf(app), QStringList{QuarnViews::LEARN});
        QCOMPARE(f.context->config().value("actionSpeechToText"), QVariant(true));
        // At least one save is asked for, not an exact number; on failure the whole log is
        // printed.
        QVERIFY2(f.facade->log.filter("persist ala").size() >= 1, qPrintable(f.facade->log.join(", ")));
        QCOMPARE(f.facade->logOuts, 0);
    }

    // Offline, a user whose configuration is cached starts from the cache, sending nothing.
    void startOfflineWithCachedSignIn() {
        ShellFixture f;
        storeUser(f, "ala");
        // The entry is put in under the user's name and a ServerConfig command before the
        // application exists, so the start can find the answer without a request.
        client::userResponseCache("ala")->put(QVariantMap{{"actionSpeechToText", false}}, client::ServerConfig());
        f.context->networkMonitor().setAvailable(false);
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        QCOMPARE(stackOf(app), QStringList{QuarnViews::LEARN});
        QVERIFY(f.facade->calls.empty());
        QVERIFY(f.context->isLogged());
    }

    // Offline with nothing cached the configuration call would be dropped unanswered: the start
    // takes the offline road at once, and the stored user stays.
    void startOfflineWithoutCacheNeverHangs() {
        ShellFixture f;
        storeUser(f, "ala");
        f.context->networkMonitor().setAvailable(false);
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        QCOMPARE(stackOf(app), QStringList{QuarnViews::OFFLINE});
        QVERIFY(f.context->isLogged());
    }

    // A configuration request that gets no answer at all: the deadline ends the wait.
    void startupDeadline() {
        ShellFixture f;
        storeUser(f, "ala");
        MiraboApp::Options o = quick();
        // 200 ms lies far below the 5 seconds that settled() allows. The recorded request is never
        // answered here, so a deadline that did not fire would make settled() run out and fail the
        // test.
        o.startupDeadlineMs = 200;
        MiraboApp app(o);
        // Recording begins before the start. The offline screen alone would not show that the
        // start itself chose this road; the warning does.
        testsupport::LogRecorder log;
        app.start();
        QVERIFY(settled(app));
        QCOMPARE(stackOf(app), QStringList{QuarnViews::OFFLINE});
        QVERIFY(!log.messages(platform::LogLevel::Warn).filter("start-up takes the offline road").isEmpty());
    }

    // WORKING sets the busy state, but no DONE follows. The watchdog has to end it by looking at
    // the facade's count of running requests: it keeps the state at 1 and clears it at 0.
    void busyStateAndWatchdog() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        auto* screen = qobject_cast<MiraboViewBase*>(app.navigator().activeView());
        QVERIFY(screen);
        // Set before the event, so that the watchdog finds a running request at its first tick.
        f.facade->ongoing = 1;
        f.facade->dispatchEvent(std::make_shared<client::RemoteEvent>(client::RemoteEvent::WORKING));
        QVERIFY(app.busy().isBusy());
        QVERIFY(!app.navigator().isPointerInputEnabled());
        QVERIFY(screen->isBusy()); // no native spinner here: the screen's indicator
        // A request still runs: the first tick leaves the state as it is.
        QTest::qWait(MiraboAppBusy::WATCHDOG_MS + 300);
        QVERIFY(app.busy().isBusy());
        f.facade->ongoing = 0;
        // After the count drops, the next tick comes within one WATCHDOG_MS; the extra second is
        // slack for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!app.busy().isBusy(), MiraboAppBusy::WATCHDOG_MS + 1000);
        QVERIFY(app.navigator().isPointerInputEnabled());
        QVERIFY(!screen->isBusy());
        // The watchdog stops together with the busy state and does not go on ticking in an idle
        // application.
        QVERIFY(!app.busy().watchdog().isActive());
    }

    // Suppression holds back entering the busy state, not leaving it. First WORKING is ignored
    // while suppressed, then it takes effect without suppression.
    void busySuppressed() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        MiraboApp::supressBusy(true);
        f.facade->dispatchEvent(std::make_shared<client::RemoteEvent>(client::RemoteEvent::WORKING));
        QVERIFY(!app.busy().isBusy());
        MiraboApp::supressBusy(false);
        f.facade->dispatchEvent(std::make_shared<client::RemoteEvent>(client::RemoteEvent::WORKING));
        QVERIFY(app.busy().isBusy());
        // Switched on again while the application is busy: DONE must still clear the state, or the
        // screens would stay blocked.
        MiraboApp::supressBusy(true);
        f.facade->dispatchEvent(std::make_shared<client::RemoteEvent>(client::RemoteEvent::DONE));
        QVERIFY(!app.busy().isBusy());
    }

    // Each row is one fault under one connection state. "online" is the state before the fault,
    // "markedOffline" tells whether handling the fault switches the connection off. In the offline
    // rows the connection reads as missing whichever value markedOffline has, since the check is
    // online && !markedOffline.
    void faultDisplay_data() {
        QTest::addColumn<QString>("fault");   // json error word, "validation" or "generic"
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("screen");     // a screen is shown already
        QTest::addColumn<QString>("toast");   // key of the short toast, or "" for none
        QTest::addColumn<QString>("longToast"); // key of the long toast, "=text" for the fault's own text
        QTest::addColumn<bool>("markedOffline");
        QTest::addColumn<QString>("top");
        QTest::newRow("obsolete online") << "obsolete" << true << true << "" << "obsolete" << false << "HomeView";
        QTest::newRow("obsolete offline") << "obsolete" << false << true << "" << "obsolete" << false << "HomeView";
        QTest::newRow("invalid_password") << "invalid_password" << true << true << "" << "" << false << "LogInUserView";
        QTest::newRow("validation") << "validation" << true << true << "" << "=text" << false << "HomeView";
        QTest::newRow("other json online") << "not_found" << true << true << "connection_error" << "" << true
                                           << "HomeView";
        QTest::newRow("generic online") << "generic" << true << true << "connection_error" << "" << true << "HomeView";
        QTest::newRow("generic offline") << "generic" << false << true << "" << "" << true << "HomeView";
        // Without a screen there is no toast and the connection is not marked; only the log tells
        // of the fault. The expected top is empty because the stack is.
        QTest::newRow("before the first screen") << "generic" << true << false << "" << "" << false << "";
    }
    void faultDisplay() {
        QFETCH(QString, fault);
        QFETCH(bool, online);
        QFETCH(bool, screen);
        QFETCH(QString, toast);
        QFETCH(QString, longToast);
        QFETCH(bool, markedOffline);
        QFETCH(QString, top);
        ShellFixture f;
        // The blanks around the name are deliberate: the invalid_password row expects the sign-in
        // screen to be given "ala", so the name has to be trimmed on the way.
        f.context->logIn(client::Credentials("  ala ", "pw"));
        MiraboApp app(quick());
        if (screen) {
            // With a user signed in the start would wait for the configuration. Signing out first
            // brings up the welcome screen at once, and the user is signed in again when it
            // stands.
            f.context->logOut();
            app.start();
            QVERIFY(settled(app));
            f.context->logIn(client::Credentials("  ala ", "pw"));
        } else {
            f.context->logIn(client::Credentials("  ala ", "pw"));
            app.start(); // stored nothing: the bootstrap waits; no screen yet
            QCOMPARE(app.navigator().length(), 0);
        }
        // Drops the short toasts of the set-up, so that the exact comparison below sees the
        // fault's own. The connection is changed only after the start, which therefore runs alike
        // online and offline.
        f.native->toasts.clear();
        f.context->networkMonitor().setAvailable(online);
        platform::EventPtr event;
        if (fault == "generic") {
            client::RpcFault rpc;
            rpc.faultCode = QStringLiteral("Client.Error.MessageSend");
            event = std::make_shared<client::GenericFaultEvent>(rpc, -1);
        } else if (fault == "validation") {
            client::ValidationFault v;
            v.error = client::Fault::VALIDATION_ERROR;
            v.error_text = QStringLiteral("text");
            event = std::make_shared<client::ValidationFaultEvent>(v);
        } else {
            event = jsonFault(fault);
        }
        testsupport::LogRecorder log;
        // The set-up may have signed out already, so only the difference to this count says
        // something about the fault.
        const int logOutsBefore = f.facade->logOuts;
        f.facade->dispatchEvent(event);
        QCOMPARE(f.native->toasts, toast.isEmpty() ? QStringList() : QStringList{Locale::getString(toast)});
        // "=text" is compared as the literal "text", while "obsolete" is looked up as a locale
        // key. For an empty column the looked-up value is not used, since the expected list is
        // then empty.
        const QString longText = longToast.startsWith('=') ? longToast.mid(1) : Locale::getString(longToast);
        QCOMPARE(f.native->longToasts, longToast.isEmpty() ? QStringList() : QStringList{longText});
        QCOMPARE(f.context->hasNetConnection(), online && !markedOffline);
        QVERIFY(!log.messages(platform::LogLevel::Error).filter("An error occurred: ").isEmpty());
        if (!screen)
            QVERIFY(log.messages(platform::LogLevel::Warn).contains("no net connection"));
        // A refused password opens the sign-in screen, so the stack is read only after the
        // transition has ended.
        QTRY_VERIFY(!app.navigator().isChanging());
        // Before the first screen the length is 0 and the index -1; QList::value answers an index
        // out of range with an empty string, which is what that row expects.
        QCOMPARE(stackOf(app).value(app.navigator().length() - 1), top);
        if (top == "LogInUserView") {
            QCOMPARE(app.navigator().activeView()->data().toString(), QStringLiteral("ala"));
            QCOMPARE(f.facade->logOuts, logOutsBefore); // this request signs nobody out
        }
    }

    // A screen that handles a fault stops it before the display sees it.
    void handledFaultNeverReachesTheDisplay() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        // The listener sits on the context while the fault is dispatched on the facade, so this
        // also shows that the fault passes the context before the display. "obsolete" is used
        // because unhandled it gives a long toast, as faultDisplay shows; an empty list therefore
        // means the display was not reached.
        auto handle = f.context->addEventListener(client::JsonFaultEvent::JSON_FAULT,
                                                  [](platform::Event& e) { e.stopImmediatePropagation(); });
        f.facade->dispatchEvent(jsonFault("obsolete"));
        QVERIFY(f.native->longToasts.isEmpty());
    }

    // Sent right after start(), without waiting for the first screen: unlike the toasts for
    // faults, this one does not depend on a screen being up.
    void violationToast() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        f.facade->dispatchEvent(std::make_shared<client::RemoteEvent>(client::RemoteEvent::VIOLATION));
        QCOMPARE(f.native->toasts, QStringList{Locale::getString("logged_in_only")});
    }

    // BACK from the keyboard: Escape, Alt+Left and the mouse's back button; the double press on
    // the first screen; with several screens the top one goes.
    void backKeys() {
        ShellFixture f;
        MiraboApp app(quick());
        // Shown at a fixed size because the keys and the mouse button are delivered to a real
        // window.
        app.resize(480, 800);
        app.show();
        app.start();
        QVERIFY(settled(app));
        QTest::keyClick(&app, Qt::Key_Escape);
        QCOMPARE(f.native->toasts, QStringList{Locale::getString("again_to_exit")});
        QVERIFY(app.keys().exitTimer().isActive());
        // The window for the second press passes.
        QTRY_VERIFY_WITH_TIMEOUT(!app.keys().exitTimer().isActive(), 3000);
        // The first press no longer counts once the timer has run out, so this one is a first
        // press again: a second toast, and no sign-out.
        QTest::keyClick(&app, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(f.native->toasts.size(), 2); // shown again, no exit
        QCOMPARE(f.facade->logOuts, 0);

        QTest::keyClick(&app, Qt::Key_F, Qt::ControlModifier); // SEARCH
        QVERIFY(settled(app));
        QTRY_COMPARE(stackOf(app), (QStringList{QuarnViews::HOME, QuarnViews::SEARCH}));
        QTRY_VERIFY(!app.navigator().isChanging());
        // The button is pressed on the screen, not on the window, and must still arrive as BACK.
        // With two screens it removes the top one without touching the exit rule, so the toasts
        // stay at 2.
        testsupport::press(app.navigator().activeView(), QPoint(10, 10), Qt::BackButton);
        QTRY_COMPARE(stackOf(app), QStringList{QuarnViews::HOME});
        QCOMPARE(f.native->toasts.size(), 2);
    }

    // BACK goes to the top-most pop-up first, as on a phone: it closes the pop-up as its cancel
    // would, and the screen behind, the menu and the exit rule never see that press. Each pop-up
    // is opened as its owner opens it, over the real window; BACK is pressed on the window.
    void backClosesTheTopPopUpOnly_data() {
        // Each pop-up is tried with one key only; the three ways to press BACK are spread over the
        // rows. The first column also selects the branch of the test that opens the pop-up.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("key"); // Escape, Alt+Left or the mouse's back button
        QTest::newRow("alert") << "alert" << "escape";
        QTest::newRow("information box (the guest panel's, the offline title's)") << "info" << "mouse";
        QTest::newRow("list") << "list" << "alt-left";
        QTest::newRow("progress with cancel") << "progress" << "escape";
        QTest::newRow("busy spinner: takes no cancel") << "spinner" << "escape";
        QTest::newRow("fallback pop-up list") << "fallback" << "escape";
        QTest::newRow("photo picker") << "photos" << "mouse";
        QTest::newRow("microphone") << "microphone" << "escape";
        QTest::newRow("options menu of the learning screens") << "options" << "escape";
    }
    void backClosesTheTopPopUpOnly() {
        QFETCH(QString, popup);
        QFETCH(QString, key);
        ShellFixture f;
        MiraboApp app(quick());
        app.resize(480, 800);
        app.show();
        app.start();
        QVERIFY(settled(app));
        // The second screen makes a leak visible: a BACK that got past the pop-up would take
        // SEARCH off the stack. With one screen it would only start the exit timer.
        testsupport::key(&app, Qt::Key_F, Qt::ControlModifier); // SEARCH: two screens
        QTRY_COMPARE(stackOf(app), (QStringList{QuarnViews::HOME, QuarnViews::SEARCH}));
        QTRY_VERIFY(!app.navigator().isChanging());
        // Created after the set-up, so the count below covers just the BACK under test.
        QSignalSpy handled(&app.keys(), &MiraboAppKeys::backHandled);

        auto native = std::make_shared<AndNativeUtil>(&app);
        auto fallback = std::make_shared<DefaultNativeUtil>(&app);
        // Replaces the fixture's recording service with one that opens real pop-ups over the
        // window. The factory's instance is shared, so the fixture's is put back at the end.
        NativeUtilFactory::setInstance(popup == "fallback" ? std::shared_ptr<NativeUtilService>(fallback) : native);
        QVariantList answers;
        // Subscribed after the exchange, since the listener belongs to the instance the factory
        // returns at that moment.
        auto answered = NativeUtilFactory::instance()->addEventListener(
            NativeEvent::DIALOG, [&answers](platform::Event& e) { answers << e.as<NativeEvent>()->data(); });
        // Stays empty for the kinds that add nothing below. For these, the fallback list included,
        // BACK must not produce a DIALOG event at all.
        QVariantList expected;
        std::shared_ptr<Progress> progress;
        int progressCanceled = 0;
        platform::ListenerHandle canceledHandle;
        // These objects are declared here and not in the branches using them, because the pop-up
        // has to outlive its branch: BACK is pressed and the result read further down.
        QTemporaryDir pictures;
        PhotoLibraryPicker picker;
        QStringList pickerAnswers;
        auto mic = std::make_shared<testsupport::FeedMicrophone>();
        auto sound = std::make_shared<testsupport::ManualSignalSound>();
        std::unique_ptr<QuarnSpeech> speech;
        QStringList speechEvents;
        std::vector<platform::ListenerHandle> speechHandles;
        platform::ui::ViewMenu options;

        if (popup == "alert") {
            native->createNativeAlertDialog({Locale::getString("ok"), Locale::getString("skip")}, "title", "message");
            expected << -1; // dismissed without a button
        } else if (popup == "info") {
            native->createNativeInfoDialog(Locale::getString("why_register"), Locale::getString("why_register_details"));
            expected << -1;
        } else if (popup == "list") {
            native->createNativeListDialog({Locale::getString("ok")}, "title", {"a", "b", "c"}, 2);
            expected << 2; // a cancelled list answers the entry selected then
        } else if (popup == "progress") {
            progress = native->createProgressDialogWithMessage("working");
            QVERIFY(progress);
            canceledHandle = progress->addEventListener(QuizEvent::CANCELED_EVENT,
                                                        [&progressCanceled](platform::Event&) { ++progressCanceled; });
        } else if (popup == "spinner") {
            native->createNativeProgressDialog();
        } else if (popup == "fallback") {
            fallback->createNativeAlertDialog({"one", "two"}, "title", "message");
            QVERIFY(fallback->callout() && fallback->callout()->isOpen());
        } else if (popup == "photos") {
            // One picture in a temporary folder makes the picker independent of the pictures on
            // the machine; the folder setting is shared and is reset after the check.
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            QVERIFY(image.save(pictures.filePath("one.png")));
            PhotoLibraryPicker::setPicturesFolder(pictures.path());
            connect(&picker, &MediaSource::picked, this, [&pickerAnswers](const QString& file) { pickerAnswers << file; });
            connect(&picker, &MediaSource::canceled, this, [&pickerAnswers] { pickerAnswers << "canceled"; });
            picker.open(&app);
        } else if (popup == "options") {
            options.setItems({new platform::ui::ViewMenuItem("one"), new platform::ui::ViewMenuItem("two")});
            options.open(&app);
        } else if (popup == "microphone") {
            // The start ran without a user and so received no configuration; the speech switch is
            // set by hand. The fake microphone and sound go in before QuarnSpeech is created, so
            // that no real device is used.
            f.context->setConfig(QVariantMap{{"actionSpeechToText", true}});
            Microphone::setShared(mic);
            SignalSound::setShared(sound);
            speech = std::make_unique<QuarnSpeech>();
            // Both outcomes are recorded, so a recognition reported by mistake would show up in
            // the list as well.
            for (const QString& type : {SpeechRecognitionEvent::VOICE_RECOGNIZED, SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED})
                speechHandles.push_back(
                    speech->addEventListener(type, [&speechEvents](platform::Event& e) { speechEvents << e.type(); }));
            speech->listen("en", app.navigator().activeView());
            // The signal sound is ended by hand, and only then is the capture expected to run.
            sound->finish();
            QVERIFY(speech->capturing());
            // Some sound has now been recorded, so there is something that could be sent; without
            // it the check that BACK sends nothing would prove little.
            mic->feed(std::vector<float>(1600, 0.3f));
        }
        QCoreApplication::processEvents();
        // Remembered so that the spinner's row can compare it after BACK: the very same widget
        // must still be on top.
        QWidget* shown = platform::ui::PopupStack::top(&app);
        QVERIFY2(shown, "the pop-up shows over the window");
        // The start may have made calls of its own, so the microphone's row compares with this
        // number and not with zero.
        const size_t callsBefore = f.facade->calls.size();

        if (key == "escape")
            testsupport::key(&app, Qt::Key_Escape);
        else if (key == "alt-left")
            testsupport::key(&app, Qt::Key_Left, Qt::AltModifier);
        else {
            // The middle of the 480 by 800 window. Press and release are both sent, so the button
            // is not left held down for the next BACK.
            testsupport::press(&app, QPoint(240, 400), Qt::BackButton);
            testsupport::release(&app, QPoint(240, 400), Qt::BackButton);
        }
        QCoreApplication::processEvents();

        // Only the pop-up went; nothing behind it saw the key.
        QCOMPARE(handled.count(), 1);
        // The signal's argument names who took the press. One signal with "popup" means the press
        // was neither passed on to the screen nor handled twice.
        QCOMPARE(handled.at(0).at(0).toString(), QStringLiteral("popup"));
        QCOMPARE(stackOf(app), (QStringList{QuarnViews::HOME, QuarnViews::SEARCH}));
        QVERIFY(!app.navigator().isChanging());
        QVERIFY(!app.keys().exitTimer().isActive());
        QCOMPARE(answers, expected);
        if (popup == "spinner") {
            // The busy spinner cannot be cancelled: it stays, and the key still goes no further.
            QVERIFY(native->spinner()->isShowing());
            QCOMPARE(platform::ui::PopupStack::top(&app), shown);
            // Taken away by its owner's call, since BACK cannot do it; otherwise the spinner would
            // also swallow the BACK that is meant for the screen.
            native->dismissNativeProgressDialog();
        } else {
            QVERIFY(!platform::ui::PopupStack::top(&app));
        }
        if (popup == "progress")
            QCOMPARE(progressCanceled, 1);
        if (popup == "fallback")
            QVERIFY(!fallback->callout()->isOpen());
        if (popup == "options")
            QVERIFY(!options.isOpen());
        // Closing by BACK must answer the picker's owner with one "canceled" and no file.
        if (popup == "photos") {
            QCOMPARE(pickerAnswers, QStringList{"canceled"});
            QVERIFY(picker.popup()->isHidden());
            PhotoLibraryPicker::setPicturesFolder({});
        }
        if (popup == "microphone") {
            // The recording is dropped unsent: nothing recognised, nothing asked of the service.
            QVERIFY(!speech->recording());
            QVERIFY(!mic->running);
            QVERIFY(!speech->popup()->isOpen());
            QCOMPARE(speechEvents, QStringList{SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED});
            QCOMPARE(f.facade->calls.size(), callsBefore);
            // The fakes are shared by the whole process and are withdrawn so that later tests do
            // not meet them.
            Microphone::setShared(nullptr);
            SignalSound::setShared(nullptr);
        }

        // The next BACK goes to the screen as before.
        testsupport::key(&app, Qt::Key_Escape);
        // With the pop-up gone the same key has its usual effect and removes SEARCH. This also
        // shows that no pop-up kept hold of the keys.
        QTRY_COMPARE(stackOf(app), QStringList{QuarnViews::HOME});
        NativeUtilFactory::setInstance(f.native);
    }

    // Calls backPressed() directly and reads its answer: true means the application dealt with the
    // press, false leaves it to the platform, which then ends the application. The first press
    // shows the toast and starts the timer; the second, within its time, signs out once and stops
    // listening.
    void backDoublePressGivesTheTokenBackAndExits() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        QVERIFY(app.backPressed());
        QVERIFY(app.keys().listening());
        QCOMPARE(app.backPressed(), false); // left to the platform
        QCOMPARE(f.facade->logOuts, 1);
        QVERIFY(!app.keys().listening());
        // The timer still runs, so the third press falls into the same window. It is refused
        // because listening has stopped, not because time has passed, and no second toast appears.
        QVERIFY(app.keys().exitTimer().isActive());
        // No key is handled any more.
        QCOMPARE(app.backPressed(), false);
        QCOMPARE(f.native->toasts.size(), 1);
    }

    // Deactivation saves the user's data and flushes; closing the window does the same;
    // activation restarts the monitor.
    void lifeCycle() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        MiraboApp::Options o = quick();
        MiraboApp app(o);
        app.start();
        QVERIFY(settled(app));
        // Start-up saves are forgotten here, so the counts below belong to deactivation and
        // closing alone.
        f.facade->log.clear();
        // Set by hand to show that deactivation also ends a busy state for which no DONE has come.
        app.busy().setBusy(true);
        app.deactivate();
        QVERIFY(!app.isActive());
        QVERIFY(!app.busy().isBusy());
        QCOMPARE(f.facade->log.filter("persist").size(), 1);
        QVERIFY(!f.context->networkMonitor().isRunning());
        app.deactivate(); // once per change
        QCOMPARE(f.facade->log.filter("persist").size(), 1);
        // Saving happens once per change to inactive, so the application has to be active again
        // for close() to save: one save from deactivate() and one from close() make 2.
        app.activate();
        QVERIFY(app.isActive());
        app.close();
        QCOMPARE(f.facade->log.filter("persist").size(), 2);
    }

    // An error that escapes a handler is logged, shown and reported with the user and the
    // system, never a crash.
    void uncaughtError() {
        ShellFixture f;
        MiraboApp app(quick());
        app.start();
        QVERIFY(settled(app));
        // A password no log line or temporary path can hold by chance.
        f.context->logIn(client::Credentials("ala", "Zq7-never-logged"));
        testsupport::LogRecorder log;
        // The error is handed straight to the place where errors escaping a handler arrive, so no
        // widget has to throw one.
        platform::reportUncaughtError(std::make_exception_ptr(std::runtime_error("boom")));
        QCOMPARE(f.native->toasts, QStringList{Locale::getString("application_error")});
        QVERIFY(!log.messages(platform::LogLevel::Error).filter("Error: boom").isEmpty());
        // The start had no user and sent nothing, so the report is the only call and stands at
        // index 0.
        QCOMPARE(f.facade->calls.size(), size_t(1));
        auto report = std::dynamic_pointer_cast<client::ReportError>(f.facade->calls[0].command);
        QVERIFY(report);
        QCOMPARE(report->type(), QStringLiteral("application"));
        // The beginning is compared exactly as far as it is the same everywhere; what follows "OS:
        // " depends on the machine, so the rest is only searched.
        QVERIFY(report->text().startsWith("Application exception: Error: boom\n\nUser: ala\nOS: "));
        QVERIFY(report->text().contains("\ncpu architecture: "));
        QVERIFY(!report->text().contains("Zq7-never-logged"));
        // Offline it is logged and not reported.
        f.context->networkMonitor().setAvailable(false);
        platform::reportUncaughtError(std::make_exception_ptr(std::runtime_error("again")));
        // The count is still 1: the second error added no call.
        QCOMPARE(f.facade->calls.size(), size_t(1));
    }
};

// QTEST_MAIN creates the Qt application object that widgets need before it runs the test slots.
QTEST_MAIN(TestMiraboApp)
#include "tst_miraboapp.moc"
