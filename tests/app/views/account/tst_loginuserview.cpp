/*
 * Drives the sign-in screen through its inputs, links and keys inside a ScreenHost, then checks
 * the traces an attempt leaves: messages on the form, calls recorded by the host's facade, screen
 * requests, and the credentials in the context. A click only records a call; RecordedReplies then
 * takes it with send() and answers with a reply, a fault or a dropped connection, so send() has to
 * come before the answer. What follows an answer is awaited with the QTRY macros, while checks
 * made before sending are compared at once. The offline tests use no service and seed the user's
 * response cache instead.
 */
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/shell/OfflineView.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "platform/ui/Button.h"
#include "support/LogRecorder.h"
#include "support/RecordedReplies.h"
#include "support/ScreenHost.h"
#include "support/ScreenInput.h"

#include <QLineEdit>
#include <QtTest>

using namespace app;
using testsupport::RecordedReplies;
using testsupport::ScreenHost;
using testsupport::click;
using testsupport::text;
using testsupport::type;

namespace {

// Only types the two values. The test itself submits them, by the button or by Enter, so both ways
// can be covered.
void fill(LogInUserView* view, const QString& name, const QString& password) {
    type(view->usernameInput(), name);
    type(view->passwordInput(), password);
}

// Unwraps the newest call: the screen hands over a caching wrapper with the LogIn inside. The
// result is null when either cast fails, so check it before use. At least one call must have been
// recorded, because back() on an empty container is undefined.
std::shared_ptr<client::LogIn> handedLogIn(ScreenHost& host) {
    auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(host.shell.facade->calls.back().command);
    return wrapper ? std::dynamic_pointer_cast<client::LogIn>(wrapper->command()) : nullptr;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot the rows of its namesake ending in
// _data. Every test builds its own ScreenHost, once per row, so recorded calls and requests start
// from nothing.
class TestLogInUserView : public QObject {
    Q_OBJECT
private slots:
    // The road after a sign-in may end on the offline screen.
    void initTestCase() { QuarnViews::add<OfflineView>(); }
    // Follows an online sign-in through its two calls: the login, then the server configuration
    // that its reply sets off. The learn screen is requested after the second reply.
    void signInTrimsTheNameAndOpensTheLearnScreen() {
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        fill(view, QStringLiteral("  ala "), QStringLiteral(" pw "));
        click(view->loginButton());

        // The trimmed name is written back to the input, while blanks in a password count: "  ala
        // " becomes "ala", but " pw " stays as typed in the context and in the command.
        QCOMPARE(view->usernameInput()->text(), QStringLiteral("ala"));
        QCOMPARE(host.shell.context->name(), QStringLiteral("ala"));
        // No reply has been played yet, so the credentials are held from the click on. The fault
        // tests below check that they are taken back when the sign-in fails.
        QCOMPARE(host.shell.context->credentials()->password, QStringLiteral(" pw "));
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));
        QCOMPARE(host.shell.facade->calls[0].mode, uint(client::CallMode::REQUIRED));
        auto login = handedLogIn(host);
        QVERIFY(login);
        QCOMPARE(login->username(), QStringLiteral("ala"));
        QCOMPARE(login->password(), QStringLiteral(" pw "));
        QVERIFY(view->isSigningIn());
        click(view->loginButton()); // a second tap while waiting sends nothing more
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));

        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("login"));
        service.reply("{}");
        QTRY_COMPARE(host.shell.facade->calls.size(), size_t(2)); // the server configuration
        // The login reply alone must not leave the form, as the configuration is still
        // outstanding.
        QVERIFY(host.requests.empty());
        QCOMPARE(service.send(), QStringLiteral("serverConfig"));
        service.reply(R"({"actionSpeechToText":true})");
        QTRY_COMPARE(host.lastRequest(), QStringLiteral("BrowseFoldersView popAll"));
        QCOMPARE(host.requests.size(), size_t(1));
        QVERIFY(host.shell.context->isLogged());
        // The callback writes either a name or an empty string, so "?" can only mean that it has
        // not run. It holds a reference to this local, which the wait below keeps alive until the
        // name arrives.
        QString stored = QStringLiteral("?");
        host.shell.context->credentialsFile().read(
            [&stored](const std::optional<client::Credentials>& c) { stored = c ? c->username : QString(); });
        QTRY_COMPARE(stored, QStringLiteral("ala"));
        // The reply is kept for an offline sign-in later.
        QVERIFY(client::userResponseCache("ala")->contains(client::LogIn("ala", " pw ")));
    }

    // Both inputs are checked in one go: "neither" expects two messages, not just the first. A
    // name of blanks counts as empty, which agrees with the trimming.
    void emptyInputsSendNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("nameMessage");
        QTest::addColumn<bool>("passwordMessage");
        QTest::newRow("no name") << "" << "pw" << true << false;
        QTest::newRow("blanks only") << "   " << "pw" << true << false;
        QTest::newRow("no password") << "ala" << "" << false << true;
        QTest::newRow("neither") << "" << "" << true << true;
    }
    void emptyInputsSendNothing() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, nameMessage);
        QFETCH(bool, passwordMessage);
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        fill(view, name, password);
        // Submits by Enter in the password input, so the checks are shown to guard this way in as
        // well as the button.
        QTest::keyClick(view->passwordInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(view->usernameField().error(), nameMessage ? text("validation_required") : QString());
        QCOMPARE(view->passwordField().error(), passwordMessage ? text("validation_required") : QString());
        QVERIFY(host.shell.facade->calls.empty());
        // A refused form must not leave credentials behind, or the context would hold a user who
        // never sent anything.
        QVERIFY(!host.shell.context->credentials());
    }

    // The message columns give the text expected at each input. passwordEmptied tells whether the
    // typed password is cleared, and passedOn lists the events that go past the form to the
    // application, as collected in host.faults.
    void faultsShowWhereTheLearnerLooks_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("nameMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<bool>("passwordEmptied");
        QTest::addColumn<QStringList>("passedOn");
        QTest::newRow("wrong password")
            << 401 << QByteArray(R"({"error":"invalid_password","error_code":3,"error_text":"The password is wrong."})")
            << "" << "The password is wrong." << true << QStringList();
        QTest::newRow("unknown user")
            << 400 << QByteArray(R"({"error":"invalid_user","error_code":4,"error_text":"No such account."})")
            << "No such account." << "" << true << QStringList();
        // The text in error_data wins over error_text: the password input shows "Wait 30 s.", not
        // "general".
        QTest::newRow("validation message from its data")
            << 429
            << QByteArray(R"({"error":"validation_error","error_code":7,"error_text":"general","error_data":{"password":"Wait 30 s."}})")
            << "" << "Wait 30 s." << true << QStringList();
        // With an empty error_data no input gets a message, yet the password is still cleared.
        QTest::newRow("validation without data")
            << 400 << QByteArray(R"({"error":"validation_error","error_code":7,"error_text":"general","error_data":{}})")
            << "" << "" << true << QStringList();
        QTest::newRow("code without a mapping")
            << 400 << QByteArray(R"({"error":"locked","error_code":9,"error_text":"Locked."})") << "" << "" << true
            << QStringList();
        // The only row that leaves the form: the event is passed on to the application, and the
        // typed password stays.
        QTest::newRow("obsolete client")
            << 400 << QByteArray(R"({"error":"obsolete","error_code":1,"error_text":"Update."})") << "" << "" << false
            << QStringList{"biz.ombrel.jsonFault"};
    }
    void faultsShowWhereTheLearnerLooks() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, nameMessage);
        QFETCH(QString, passwordMessage);
        QFETCH(bool, passwordEmptied);
        QFETCH(QStringList, passedOn);
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("secret"));
        click(view->loginButton());
        RecordedReplies service(host.shell);
        // Takes the call recorded by the click; the fault on the next line is the answer to it.
        service.send();
        service.fault(body, status);
        // The answer is handled through the event loop. Once the screen has stopped signing in,
        // the remaining checks can compare directly.
        QTRY_VERIFY(!view->isSigningIn());
        QCOMPARE(view->usernameField().error(), nameMessage);
        QCOMPARE(view->passwordField().error(), passwordMessage);
        QCOMPARE(view->usernameInput()->text(), QStringLiteral("ala"));
        QCOMPARE(view->passwordInput()->text(), passwordEmptied ? QString() : QStringLiteral("secret"));
        QCOMPARE(host.faults, passedOn);
        QVERIFY(!host.shell.context->credentials());
        QVERIFY(host.requests.empty());
        // The learner must be able to try again on the same form.
        QVERIFY(view->loginButton()->isEnabled());
    }

    // A lost connection is not a refusal of the credentials, so the password stays typed and the
    // message goes to the general label.
    void aDroppedConnectionKeepsTheFormAndSaysSo() {
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("secret"));
        click(view->loginButton());
        RecordedReplies service(host.shell);
        service.send();
        service.drop();
        QTRY_VERIFY(!view->isSigningIn());
        QCOMPARE(view->passwordInput()->text(), QStringLiteral("secret"));
        QCOMPARE(view->generalLabel()->text(), text("connection_error"));
        QVERIFY(view->generalLabel()->isVisible());
        // Said once, at the form: no toast of the application's display besides; the service
        // counts as unreachable until the monitor's next probe.
        QVERIFY(host.faults.isEmpty());
        QVERIFY(host.shell.native->toasts.isEmpty());
        QVERIFY(!host.shell.context->hasNetConnection());
        QVERIFY(!host.shell.context->credentials());
        // Brings the connection back by hand. Without it the next click would take the offline
        // road through the cache, since the drop left the context offline.
        host.shell.context->networkMonitor().setAvailable(true);
        // The next try clears the message.
        click(view->loginButton());
        // Checked straight after the click with no answer played, so it is the new attempt that
        // clears the message, not its result.
        QVERIFY(view->generalLabel()->text().isEmpty());
    }

    // configCached decides where a successful sign-in leads, signedIn whether it succeeds at all.
    // The request column is empty for the refused row, where it is not compared.
    void offlineOnlyAnEarlierSignInSucceeds_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("configCached");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("request");
        QTest::newRow("same credentials") << "pw" << true << true << "BrowseFoldersView popAll";
        // Nothing could load the configuration: the offline screen, no waiting.
        QTest::newRow("same credentials, no stored configuration") << "pw" << false << true << "OfflineView popAll";
        // The stored reply belongs to the pair "ala" and "pw". With "other" nothing is found, even
        // though the configuration is there.
        QTest::newRow("another password") << "other" << true << false << "";
    }
    void offlineOnlyAnEarlierSignInSucceeds() {
        QFETCH(QString, password);
        QFETCH(bool, configCached);
        QFETCH(bool, signedIn);
        QFETCH(QString, request);
        ScreenHost host;
        // Leaves what an earlier online sign-in would have stored: a reply kept under the user's
        // cache, with the command including its password as the key.
        client::userResponseCache("ala")->put(QVariantMap{}, client::LogIn("ala", "pw"));
        if (configCached)
            client::userResponseCache("ala")->put(QVariantMap{{"actionSpeechToText", false}}, client::ServerConfig());
        host.shell.context->networkMonitor().setAvailable(false);
        auto* view = host.open<LogInUserView>();
        fill(view, QStringLiteral("ala"), password);
        click(view->loginButton());
        // Successful rows send nothing either. The cache answers within the click, which is why
        // the checks below need no waiting.
        QVERIFY(host.shell.facade->calls.empty());
        if (signedIn) {
            QCOMPARE(host.lastRequest(), request);
            QCOMPARE(host.shell.context->name(), QStringLiteral("ala"));
            QVERIFY(host.shell.native->toasts.isEmpty());
        } else {
            QVERIFY(host.requests.empty());
            QCOMPARE(host.shell.native->toasts, QStringList{text("offline.no_login_data")});
            QVERIFY(!host.shell.context->credentials());
            // Unlike a refusal by the service, the offline one keeps the typed password.
            QCOMPARE(view->passwordInput()->text(), password);
            QVERIFY(!view->isSigningIn());
        }
    }

    // The name comes as the opening data, the way the registration screen's sign-in link passes
    // it. The password still has to be typed.
    void openedWithANameFillsItIn() {
        ScreenHost host;
        auto* view = host.open<LogInUserView>(QStringLiteral("ola"));
        QCOMPARE(view->usernameInput()->text(), QStringLiteral("ola"));
        QVERIFY(view->passwordInput()->text().isEmpty());
    }

    // Enter means two things here: in the name input it moves the focus and sends nothing, in the
    // password input it signs in.
    void enterMovesOnThenSignsIn() {
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        view->usernameInput()->lineEdit()->setFocus();
        QTest::keyClicks(view->usernameInput()->lineEdit(), QStringLiteral("ala"));
        QTest::keyClick(view->usernameInput()->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents(); // the input's own Enter handling comes queued
        QVERIFY(view->passwordInput()->lineEdit()->hasFocus());
        QVERIFY(host.shell.facade->calls.empty());
        QTest::keyClicks(view->passwordInput()->lineEdit(), QStringLiteral("pw"));
        QTest::keyClick(view->passwordInput()->lineEdit(), Qt::Key_Return);
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));
    }

    // Recovery needs the name alone. The first click, with no name, shows the required message and
    // sends nothing; the second clears that message and trims " ala " to "ala".
    void passwordRecovery() {
        ScreenHost host;
        auto* view = host.open<LogInUserView>();
        click(view->recoveryLink());
        QCOMPARE(view->usernameField().error(), text("validation_required"));
        QVERIFY(host.shell.facade->calls.empty());

        type(view->usernameInput(), QStringLiteral(" ala "));
        type(view->passwordInput(), QStringLiteral("typed"));
        click(view->recoveryLink());
        QCOMPARE(view->usernameField().error(), QString());
        QCOMPARE(view->usernameInput()->text(), QStringLiteral("ala"));
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("recoverPassword"));
        // The list holds the trimmed name and nothing else, so the typed password does not go out
        // with the request.
        QCOMPARE(service.api.last().arguments, QVariantList{QStringLiteral("ala")});
        // Status 204 carries no body, so success has to be recognised without any JSON to read.
        service.reply("", 204);
        QTRY_COMPARE(host.shell.native->toasts, QStringList{text("password_recovery")});
        QCOMPARE(view->passwordInput()->text(), QStringLiteral("typed"));
        QVERIFY(host.requests.empty());
    }

    // The name is filled in, so it is the missing connection and not the empty-name check that
    // stops the request.
    void recoveryOfflineIsDroppedQuietly() {
        ScreenHost host;
        host.shell.context->networkMonitor().setAvailable(false);
        auto* view = host.open<LogInUserView>();
        type(view->usernameInput(), QStringLiteral("ala"));
        click(view->recoveryLink());
        QVERIFY(host.shell.facade->calls.empty());
        QVERIFY(host.shell.native->toasts.isEmpty());
    }
};

// Generates main(), which runs the slots. The .moc include after it is needed because a class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(TestLogInUserView)
#include "tst_loginuserview.moc"
