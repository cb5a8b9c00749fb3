/*
 * Drives the registration form from typing to the service's answer and checks where each outcome
 * shows: at an input, on the general label, as a toast, or passed on to the application. A click
 * records a call in the host's facade, and RecordedReplies sends it and plays the answer. An
 * accepted registration signs the user in from the form's own values and goes on to load the
 * server configuration; a refused one leaves the form filled and the context without credentials.
 * Events are also dispatched directly on the facade, to show that the form handles faults its own
 * call did not cause.
 */
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/views/account/RegisterUserView.h"
#include "client/api/call/AccountCalls.h"
#include "platform/ui/Button.h"
#include "support/RecordedReplies.h"
#include "support/ScreenHost.h"
#include "support/ScreenInput.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QtTest>

using namespace app;
using testsupport::RecordedReplies;
using testsupport::ScreenHost;
using testsupport::click;
using testsupport::text;
using testsupport::type;

namespace {

// Types into the three inputs without submitting; the tests click the button themselves.
void fill(RegisterUserView* view, const QString& name, const QString& email, const QString& password) {
    type(view->usernameField().input, name);
    type(view->emailField().input, email);
    type(view->passwordField().input, password);
}

// Puts data in place as the value of error_data, unescaped, so it must be a complete JSON object:
// {"email":"Exists."} gives a fault with one message, for the e-mail.
QByteArray validation(const QByteArray& data) {
    return R"({"error":"validation_error","error_code":7,"error_text":"Check the form.","error_data":)" + data + "}";
}

} // namespace

// Receives the addresses the screen hands to the system browser.
class BrowserProbe : public QObject {
    Q_OBJECT
public:
    // Keeps every address in order, so a test can also tell how often the browser was asked.
    QList<QUrl> opened;
public slots:
    // Has to stay a slot with this name and a QUrl parameter, because setUrlHandler finds it by
    // the string "open" at run time and not through the compiler.
    void open(const QUrl& url) { opened << url; }
};

// Every test opens the form on a ScreenHost of its own, once per data row, so messages and
// recorded calls do not carry over.
class TestRegisterUserView : public QObject {
    Q_OBJECT
private slots:
    // Follows an accepted registration: addUser, then serverConfig, then the learn screen. Between
    // the two calls the context takes over the new user without a login request.
    void registersTheTrimmedNameAndSignsIn() {
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        fill(view, QStringLiteral(" nowy "), QStringLiteral("nowy@example.com"), QStringLiteral(" tajne1 "));
        click(view->registerButton());
        QCOMPARE(host.shell.facade->calls.size(), size_t(1));
        QCOMPARE(host.shell.facade->calls[0].mode, uint(client::CallMode::REQUIRED));
        QVERIFY(!host.shell.context->credentials()); // nothing held before the service accepts
        RecordedReplies service(host.shell);
        QCOMPARE(service.send(), QStringLiteral("addUser"));
        // The arguments are checked by position, so a change in their order shows up here even
        // where the types still fit.
        const QVariantList sent = service.api.last().arguments;
        QCOMPARE(sent.at(0).toString(), QStringLiteral("nowy")); // sign-in trims it too
        QCOMPARE(sent.at(1).toString(), QStringLiteral("nowy@example.com"));
        // The password goes out twice although it is typed once, both times with its blanks: "
        // tajne1 " is not trimmed as the name is.
        QCOMPARE(sent.at(2).toString(), QStringLiteral(" tajne1 "));
        QCOMPARE(sent.at(3).toString(), QStringLiteral(" tajne1 "));
        QCOMPARE(sent.at(4).toBool(), false); // newsletter
        QCOMPARE(sent.at(5).toBool(), true);  // terms accepted
        // Only the start is compared: the version of Qt in use at run time and a space. What
        // follows may vary from system to system.
        QVERIFY(sent.at(6).toString().startsWith(QString::fromLatin1(qVersion()) + QLatin1Char(' ')));
        service.reply(R"({"id":77})");

        QTRY_COMPARE(host.shell.facade->calls.size(), size_t(2));
        // The reply carries just an id, so the name and password held from now on are those of the
        // form, with the name trimmed.
        QCOMPARE(host.shell.context->name(), QStringLiteral("nowy"));
        QCOMPARE(host.shell.context->credentials()->password, QStringLiteral(" tajne1 "));
        // No sign-in request: the next request that needs a token proves the new account.
        QCOMPARE(service.send(), QStringLiteral("serverConfig"));
        service.reply(R"({"actionSpeechToText":true})");
        QTRY_COMPARE(host.lastRequest(), QStringLiteral("BrowseFoldersView popAll"));
        // Looks through the whole run, so a login sent at any point fails the test, not only one
        // sent last.
        for (const auto& invocation : service.api.invocations)
            QVERIFY(invocation.method != QStringLiteral("login"));
        // The callback sets a name or an empty string; a remaining "?" would show that the read
        // never answered.
        QString stored = QStringLiteral("?");
        host.shell.context->credentialsFile().read(
            [&stored](const std::optional<client::Credentials>& c) { stored = c ? c->username : QString(); });
        QTRY_COMPARE(stored, QStringLiteral("nowy"));
    }

    // Each row lists the expected messages in the order of the inputs, with an empty string where
    // none may appear.
    void formChecksBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages"); // name, e-mail, password
        const QString required = text("validation_required");
        // Three messages at once show that checking does not stop at the first bad input.
        QTest::newRow("all empty") << "" << "" << "" << QStringList{required, required, required};
        // A filled-in address without "@" gets a message of its own, different from the one for an
        // empty input.
        QTest::newRow("no at sign") << "ala" << "ala.example.com" << "pw"
                                    << QStringList{"", text("validation_missing_at"), ""};
        QTest::newRow("no password") << "ala" << "ala@example.com" << "" << QStringList{"", "", required};
        // Two blanks are no name, in keeping with the trimming before sending.
        QTest::newRow("blank name") << "  " << "ala@example.com" << "pw" << QStringList{required, "", ""};
    }
    void formChecksBeforeSending() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        fill(view, name, email, password);
        click(view->registerButton());
        // The outer parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas into separate macro arguments.
        QCOMPARE((QStringList{view->usernameField().error(), view->emailField().error(), view->passwordField().error()}),
                 messages);
        QVERIFY(host.shell.facade->calls.empty());
    }

    // The fourth message is the general label's, which takes the texts that belong to no input.
    void serviceRefusalsShowAtTheirInputs_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("messages"); // name, e-mail, password, general
        QTest::newRow("name and e-mail taken")
            << QByteArray(R"({"username":"This user name is taken.","email":"An account with this e-mail address exists already."})")
            << QStringList{"This user name is taken.", "An account with this e-mail address exists already.", "", ""};
        // Neither acceptTerms nor zz has an input, so both are meant for the one general label:
        // "Accept the terms." is replaced by "Later one.", while "Too short." still reaches the
        // password input.
        QTest::newRow("fields without an input go to the general label, the last one winning")
            << QByteArray(R"({"acceptTerms":"Accept the terms.","zz":"Later one.","password":"Too short."})")
            << QStringList{"", "", "Too short.", "Later one."};
    }
    void serviceRefusalsShowAtTheirInputs() {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, messages);
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("ala@example.com"), QStringLiteral("secret"));
        click(view->registerButton());
        RecordedReplies service(host.shell);
        service.send();
        service.fault(validation(data));
        // Waits until the refusal has been handled; before that the messages would still be empty.
        QTRY_VERIFY(!view->isRegistering());
        QCOMPARE((QStringList{view->usernameField().error(), view->emailField().error(), view->passwordField().error(),
                              view->generalValidationLabel()->text()}),
                 messages);
        // The form keeps what was typed, the password too, and may be sent again.
        QCOMPARE(view->passwordField().input->text(), QStringLiteral("secret"));
        QCOMPARE(view->emailField().input->text(), QStringLiteral("ala@example.com"));
        // The form has shown the refusal itself, so the application must not hear of it a second
        // time.
        QVERIFY(host.faults.isEmpty());
        QVERIFY(!host.shell.context->credentials());
        QVERIFY(host.requests.empty());
    }

    // Sends the same form twice. The first refusal marks the name and the general label, the
    // second only the e-mail, so whatever remains of the first would be out of date.
    void aLaterRefusalClearsTheEarlierMessages() {
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("ala@example.com"), QStringLiteral("secret"));
        RecordedReplies service(host.shell);
        click(view->registerButton());
        service.send();
        service.fault(validation(R"({"username":"Taken.","other":"General."})"));
        QTRY_COMPARE(view->generalValidationLabel()->text(), QStringLiteral("General."));
        click(view->registerButton());
        service.send();
        service.fault(validation(R"({"email":"Exists."})"));
        // Waiting for the new message comes first. Until the second refusal is handled, this says
        // nothing about whether the old texts were cleared.
        QTRY_COMPARE(view->emailField().error(), QStringLiteral("Exists."));
        QCOMPARE(view->usernameField().error(), QString());
        QCOMPARE(view->generalValidationLabel()->text(), QString());
    }

    // dropped chooses between losing the connection and a fault reply. The rows are opposites: the
    // fault is passed on and leaves the label empty, the loss is told on the label and not passed
    // on.
    void otherFaultsAreShownAsTheApplicationShowsThem_data() {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QStringList>("passedOn");
        QTest::addColumn<QString>("general");
        QTest::newRow("obsolete client") << false << QStringList{"biz.ombrel.jsonFault"} << "";
        // Said once, at the form, not also by the application's display.
        QTest::newRow("dropped connection") << true << QStringList() << text("connection_error");
    }
    void otherFaultsAreShownAsTheApplicationShowsThem() {
        QFETCH(bool, dropped);
        QFETCH(QStringList, passedOn);
        QFETCH(QString, general);
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("ala@example.com"), QStringLiteral("secret"));
        click(view->registerButton());
        RecordedReplies service(host.shell);
        service.send();
        if (dropped)
            service.drop();
        else
            service.fault(R"({"error":"obsolete","error_code":1,"error_text":"Update."})");
        QTRY_VERIFY(view->registerButton()->isEnabled());
        QCOMPARE(host.faults, passedOn);
        QCOMPARE(view->generalValidationLabel()->text(), general);
        // A fault is still an answer from the service, so the connection counts as present; only
        // the drop marks it as gone.
        QCOMPARE(host.shell.context->hasNetConnection(), !dropped);
        QCOMPARE(view->passwordField().input->text(), QStringLiteral("secret"));
        QVERIFY(view->registerButton()->isEnabled());
    }

    // No call is sent here. The events are dispatched on the facade directly, so the form has to
    // listen there and not just to the result of its own command.
    void validationFaultsOfOtherCommandsShowOnTheForm() {
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        client::ValidationFault fault;
        fault.error = QStringLiteral("validation_error");
        fault.error_data = {{QStringLiteral("email"), QStringLiteral("Bad address.")}};
        // The message is compared right after this returns, so the form must handle the event
        // during the dispatch itself.
        host.shell.facade->dispatchEvent(std::make_shared<client::ValidationFaultEvent>(fault));
        QCOMPARE(view->emailField().error(), QStringLiteral("Bad address."));
        QVERIFY(host.faults.isEmpty()); // stopped at the form
        client::Fault other;
        other.error = QStringLiteral("internal");
        // The counterpart: a fault that is not about validation must pass the form and reach the
        // application.
        host.shell.facade->dispatchEvent(std::make_shared<client::JsonFaultEvent>(other));
        QCOMPARE(host.faults, QStringList{"biz.ombrel.jsonFault"});
    }

    // The form is filled in correctly, so only the missing connection can stop it. Registration
    // has no offline road through a cache as sign-in has; it tells the user by a toast and keeps
    // the form.
    void offlineSendsNothing() {
        ScreenHost host;
        host.shell.context->networkMonitor().setAvailable(false);
        auto* view = host.open<RegisterUserView>();
        fill(view, QStringLiteral("ala"), QStringLiteral("ala@example.com"), QStringLiteral("secret"));
        click(view->registerButton());
        QVERIFY(host.shell.facade->calls.empty());
        QCOMPARE(host.shell.native->toasts, QStringList{text("offline.function_unavailable")});
        QVERIFY(!view->isRegistering());
        QCOMPARE(view->usernameField().input->text(), QStringLiteral("ala"));
    }

    // The empty row makes sure that the link works before anything is typed.
    void signInLinkCarriesTheTypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("a name") << "ola";
    }
    void signInLinkCarriesTheTypedName() {
        QFETCH(QString, typed);
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        type(view->usernameField().input, typed);
        click(view->signInLink());
        // The sign-in screen is pushed, whereas a finished registration asks for its next screen
        // with popAll.
        QCOMPARE(host.lastRequest(), QStringLiteral("LogInUserView push"));
        QCOMPARE(host.requests.back().data.toString(), typed);
    }

    // Enter leads from the name to the e-mail to the password and then gives up the focus. On the
    // sign-in screen the last Enter submits; here the button has to be used.
    void enterMovesThroughTheForm() {
        ScreenHost host;
        auto* view = host.open<RegisterUserView>();
        view->usernameField().input->lineEdit()->setFocus();
        QTest::keyClick(view->usernameField().input->lineEdit(), Qt::Key_Return);
        // The input handles Enter through a queued event, so the focus moves only once events are
        // processed.
        QCoreApplication::processEvents();
        QVERIFY(view->emailField().input->lineEdit()->hasFocus());
        QTest::keyClick(view->emailField().input->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(view->passwordField().input->lineEdit()->hasFocus());
        QTest::keyClick(view->passwordField().input->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(!view->passwordField().input->lineEdit()->hasFocus());
        QVERIFY(host.shell.facade->calls.empty()); // Enter does not send the form
    }

    void termsOpenInTheBrowser() {
        ScreenHost host;
        BrowserProbe browser;
        // URL handlers are global to the process and take the place of the system browser. Both
        // schemes are caught, so the test does not depend on which one the terms address uses.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        auto* view = host.open<RegisterUserView>();
        click(view->termsLink());
        // The handlers are removed before the checks, because a failing QCOMPARE returns from the
        // test at once and would skip any cleanup after it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(browser.opened.size(), 1);
        // Only the end of the address is compared, so the host it points to may change without
        // breaking the test.
        QVERIFY(browser.opened.first().toString().endsWith(QStringLiteral("/regulamin")));
    }
};

// The main() made here runs the tests. The .moc include below supplies the meta-object code for
// both classes declared in this source file, the probe as well as the test.
QTEST_MAIN(TestRegisterUserView)
#include "tst_registeruserview.moc"
