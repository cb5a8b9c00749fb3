// The offline screen: a retry that leads on once the service answers, its message when it does
// not, and BACK that never pops it.
#include "ShellScreens.h"
#include "app/events/NetworkEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/shell/OfflineView.h"
#include "platform/ui/Button.h"
#include "support/RecordedReplies.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QtTest>

using namespace app;

class TestOfflineView : public QObject {
    Q_OBJECT

    QList<int> exits;

private slots:
    // The replacement records the exit code, so the test process survives a BACK that ends the
    // application. It is set once and serves all tests of this class.
    void initTestCase() {
        shelltest::useEnglish();
        OfflineView::setExitFunction([this](int code) { exits << code; });
    }
    // Qt Test calls this before each test function and each data row, so an exit recorded by one
    // row is not counted in the next.
    void init() { exits.clear(); }

    // The answer is used twice: as the type of the dispatched event and, compared with
    // "connected", as the monitor's new state. An empty request means that no navigation is
    // expected, since Root::last() is then empty.
    void retryAnswered_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("request");
        QTest::newRow("connected, credentials stored") << true << "connected" << "BrowseFoldersView popAll";
        QTest::newRow("connected, no credentials") << false << "connected" << "HomeView popAll";
        QTest::newRow("disconnected") << true << "disconnected" << "";
    }
    void retryAnswered() {
        QFETCH(bool, signedIn);
        QFETCH(QString, answer);
        QFETCH(QString, request);
        shelltest::EnglishShell shell;
        if (signedIn)
            shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        shelltest::Screen<OfflineView> screen;
        OfflineView* view = screen.view;
        // Offline as the screen is shown: the probe's refusal agrees and sends nothing, so only the
        // test's event answers the retry.
        shell.context->networkMonitor().setAvailable(false);
        QVERIFY(!view->messageLabel()->isVisible());
        // Counted before the press, so that a listener the retry adds and leaves behind would show
        // in the comparison at the end.
        const int listeners = shell.context->networkMonitor().listenerCount(NetworkEvent::CONNECTED);
        shelltest::click(view->retryButton());
        QVERIFY(view->isWaiting());
        QVERIFY(view->isBusy());
        QVERIFY(shell.context->networkMonitor().isRunning());
        // The monitor takes the probe's outcome before it tells.
        shell.context->networkMonitor().setAvailable(answer == "connected");
        shell.context->networkMonitor().dispatchEvent(std::make_shared<NetworkEvent>(answer));
        // The retry started the monitor; stopping it leaves the dispatched event as the only
        // answer the checks below depend on.
        shell.context->networkMonitor().stop();
        QVERIFY(!view->isWaiting());
        QVERIFY(!view->isBusy());
        // Only a signed-in user needs the configuration first. A guest is sent to HomeView during
        // the event itself, which is why the final comparison of the request does not wait.
        if (signedIn && answer == "connected") {
            // The road after a sign-in: the configuration first, then the Learn screen.
            QVERIFY(root.navigations.isEmpty());
            testsupport::RecordedReplies service(shell);
            QCOMPARE(service.send(), QStringLiteral("serverConfig"));
            service.reply(R"({"actionSpeechToText":true})");
            QTRY_COMPARE(root.last(), request);
            QCOMPARE(shell.context->config().value("actionSpeechToText"), QVariant(true));
        }
        // For "disconnected" both sides are empty: the screen stays and shows its message instead.
        QCOMPARE(root.last(), request);
        QCOMPARE(view->messageLabel()->isVisible(), answer == "disconnected");
        // Listening ended with the answer.
        QCOMPARE(shell.context->networkMonitor().listenerCount(NetworkEvent::CONNECTED), listeners);
    }

    // With no event to end the wait, the view has to give up by its own deadline and then go by
    // the monitor's state, which is still unavailable: message shown, no navigation. The two
    // seconds on top of the deadline are slack for a slow machine.
    void retryWithoutAnyChangeDecidesByTheState() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shell.context->networkMonitor().setAvailable(false);   // the probe fails again: no change, no event
        shelltest::Root root;
        shelltest::Screen<OfflineView> screen;
        shelltest::click(screen.view->retryButton());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view->isWaiting(), OfflineView::RETRY_DEADLINE_MS + 2000);
        shell.context->networkMonitor().stop();
        QVERIFY(screen.view->messageLabel()->isVisible());
        QVERIFY(root.navigations.isEmpty());
        QVERIFY(!screen.view->isBusy());
    }

    // A gap of 300 ms gives one toast, then exit code 0. After 1500 ms the first press has
    // expired, so the second counts as a first one again: two toasts and no exit.
    void backNeverPops_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QList<int>>("exitCodes");
        QTest::addColumn<int>("toasts");
        QTest::newRow("twice within a second ends the application") << 300 << QList<int>{0} << 1;
        QTest::newRow("1500 ms apart: the toast twice") << 1500 << QList<int>{} << 2;
    }
    void backNeverPops() {
        QFETCH(int, gapMs);
        QFETCH(QList<int>, exitCodes);
        QFETCH(int, toasts);
        shelltest::EnglishShell shell;
        shelltest::Root root;
        shelltest::Screen<OfflineView> screen;
        screen.view->setFocus();
        QTest::keyClick(screen.view, Qt::Key_Escape);
        QTest::qWait(gapMs);
        // Escape came first and Alt+Left follows: different keys, yet both must count as the same
        // BACK for the pair to end the application.
        QTest::keyClick(screen.view, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(exits, exitCodes);
        QCOMPARE(shell.native->toasts.size(), toasts);
        // first() needs a non-empty list; the size comparison above returns from the test before
        // this line if no toast was shown.
        QCOMPARE(shell.native->toasts.first(), Locale::getString("again_to_exit"));
        QVERIFY(root.navigations.isEmpty());
    }

    // Unlike the BACK keys, the button on the screen does ask for a pop. The request names no
    // view, so Root::last() yields an empty name, the space and "pop".
    void backButtonPops() {
        shelltest::EnglishShell shell;
        shelltest::Root root;
        shelltest::Screen<OfflineView> screen;
        shelltest::click(screen.view->backButton());
        QCOMPARE(root.last(), QString(" pop"));
    }

    void pictures_data() { shelltest::densityRows(); }
    void pictures() {
        QFETCH(int, density);
        // The message is hidden until a retry fails, so it is shown by hand to get it into the
        // picture without running one.
        shelltest::savePicture<OfflineView>("offline", density, {}, [](OfflineView* v) { v->messageLabel()->show(); });
    }
};

QTEST_MAIN(TestOfflineView)
#include "tst_offlineview.moc"
