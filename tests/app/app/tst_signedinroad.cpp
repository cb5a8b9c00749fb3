// The one road after a sign-in, through the whole application with its real screens, for every
// way in (a restored user, --user, the sign-in screen, the registration screen, the offline
// screen's retry) and every way the service answers (online, a refused connection, a refused
// certificate, a refused password, offline with nothing cached, offline with the configuration
// cached): the screen reached, the texts the learner reads (in the learner's language, each said
// once, never the raw fault) and whether the bootstrap ran.
#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/events/NavigationEvent.h"
#include "app/events/NetworkEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/Locale.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterUserView.h"
#include "app/views/shell/OfflineView.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/model/ModelTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "support/RecordedReplies.h"
#include "support/ScreenInput.h"
#include "support/ShellWaits.h"
#include "support/ShellFixture.h"

#include <QLabel>
#include <QWindow>
#include <QtTest>

using namespace app;
using testsupport::settled;
using testsupport::ShellFixture;

namespace {

// Name and password are used for the stored user, for the typed fields and for the LogIn call
// whose answer is cached, so all of them must go on using the same pair.
const QString kUser = QStringLiteral("ala");
const QString kPassword = QStringLiteral("pw");
// The rows for a refused password expect error_text word for word, as the one message that does
// not come from Locale. Changing it here means changing "wrong" in road_data() too.
const QByteArray kWrongPassword = R"({"error":"invalid_password","error_code":401,"error_text":"The password is wrong."})";

// A finger on the window at the control's place: the window's hit-testing decides what it meets.
void press(QWidget* control) {
    // The click goes to the native window and not to the control, so the point is first mapped
    // from the control to its window. The window handle exists only once the window was created,
    // which is why the tests wait for exposure before the first press.
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, control->rect().center()));
}

QString text(const char* key) { return Locale::getString(QString::fromLatin1(key)); }

// Lists the screens from the bottom up, so the last name is the screen the learner sees: the
// sign-in screen opened from the home screen gives HOME, LOG_IN_USER.
QStringList stackOf(const MiraboApp& app) {
    QStringList out;
    for (int i = 0; i < app.navigator().length(); ++i)
        out << QuarnViews::nameOf(app.navigator().viewClassAt(i));
    return out;
}

// What the learner reads as messages: the toasts, then the messages of the screen on top.
QStringList messages(MiraboApp& app, ShellFixture& f) {
    // The order is part of the result, because road() compares the whole list: toasts, long
    // toasts, then the screen from top to bottom. A text said both in a toast and on the screen
    // appears twice and fails the row. On a screen not named below, such as Learn, only the toasts
    // count.
    QStringList out = f.native->toasts + f.native->longToasts;
    QWidget* top = app.navigator().activeView();
    auto add = [&out](const QString& t) {
        if (!t.isEmpty())
            out << t;
    };
    if (auto* signIn = qobject_cast<LogInUserView*>(top)) {
        add(signIn->generalLabel()->text());
        add(signIn->usernameField().error());
        add(signIn->passwordField().error());
    } else if (auto* registration = qobject_cast<RegisterUserView*>(top)) {
        add(registration->generalValidationLabel()->text());
        for (const FormField* field : {&registration->usernameField(), &registration->emailField(),
                                       &registration->passwordField()})
            add(field->error());
    } else if (auto* offline = qobject_cast<OfflineView*>(top)) {
        add(offline->infoLabel()->text());
        // A hidden message may still hold a text the learner cannot see, so it counts only while
        // visible. isVisible() also needs the parents to be shown, so the application window must
        // be up.
        if (offline->messageLabel()->isVisible())
            add(offline->messageLabel()->text());
    }
    return out;
}

} // namespace

// Each row of road() builds its own fixture and application, brings it to the start the row names,
// then lets serve() play the service until the traffic stops. What is left is read back as the
// stack, the messages, the requests and the configuration. serve() stands outside the slots
// section because Qt Test would run a private slot without arguments as a test and takes the
// others for helpers at best.
class TestSignedInRoad : public QObject {
    Q_OBJECT

    // Answers what the application hands to the service, as the case wants, until nothing new
    // comes; the methods asked for, in order.
    QStringList serve(ShellFixture& f, testsupport::RecordedReplies& service, const QString& kase, size_t& answered) {
        QStringList asked;
        // Ends after a quiet stretch and not after a fixed number of requests, since one answer
        // can lead to the next request. Fifteen rounds of 20 ms make about 300 ms; a request sets
        // the count back to 0 and the loop raises it to 1, so at least fourteen more rounds follow
        // the last answer.
        for (int quiet = 0; quiet < 15; ++quiet) {
            QTest::qWait(20);
            // The caller owns the position and it only moves forward, so a second serve() goes on
            // with the first request not yet answered and answers none twice.
            while (answered < f.facade->calls.size()) {
                const QString method = service.send(int(answered));
                ++answered;
                asked << method;
                quiet = 0;
                if (method == "login" || method == "addUser" || method == "serverConfig") {
                    // The offline cases drop the connection too. It matters for the retry, where
                    // the monitor says the service is back, the request goes out and fails, and
                    // only the cache can still help.
                    if (kase == "refused" || kase == "nothingCached" || kase == "configCached")
                        service.drop();
                    else if (kase == "tls")
                        service.refuseCertificate(QStringLiteral("unknown issuer"));
                    else if (kase == "password" && method != "addUser")
                        service.fault(kWrongPassword, 401);
                    else if (method == "serverConfig")
                        service.reply(R"({"actionSpeechToText":true})");
                    else if (method == "addUser")
                        service.reply(R"({"id":77})");
                    else
                        service.reply("{}");
                }
                // Anything else (the Learn screen's folders) stays unanswered.
            }
        }
        return asked;
    }

private slots:
    // Qt Test runs this once before the first data function and the first test. The views, skins
    // and types must be registered before an application is built, and the profile must be set
    // because the tests size the window by its resolution.
    void initTestCase() {
        client::RegisterClassAliasses::touch();
        client::registerModelTypes();
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(QStringLiteral("phone")));
        registerSkins();
        registerViews();
    }

    void road_data() {
        QTest::addColumn<QString>("start");   // restored, user, signIn, register, retry
        QTest::addColumn<QString>("kase");    // online, refused, tls, password, nothingCached, configCached
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QStringList>("shown"); // the messages, each once
        QTest::addColumn<bool>("asked");      // the service was asked for ServerConfig
        QTest::addColumn<QString>("config");  // what the bootstrap put into the context ("" none)

        // The four places a road can end, bottom screen first as stackOf() gives them. The sign-in
        // and registration screens lie on HOME, while LEARN and OFFLINE stand alone.
        const QStringList learn{QuarnViews::LEARN};
        const QStringList offline{QuarnViews::OFFLINE};
        const QStringList signIn{QuarnViews::HOME, QuarnViews::LOG_IN_USER};
        const QStringList registration{QuarnViews::HOME, QuarnViews::REGISTER_USER};
        const QString wrong = QStringLiteral("The password is wrong.");
        const QString unreachable = text("offline.unreachable");
        const QString still = text("offline.still_unreachable");

        // A user stored on the device.
        QTest::newRow("restored, online") << "restored" << "online" << learn << QStringList() << true << "true";
        // A stored user goes straight to the bootstrap, so serverConfig is asked for even though
        // the connection is refused, and the road ends on the offline screen. With --user or the
        // sign-in screen the login fails first, so those rows end on the sign-in screen with
        // nothing asked.
        QTest::newRow("restored, refused connection") << "restored" << "refused" << offline << QStringList{unreachable}
                                                      << true << "";
        QTest::newRow("restored, TLS failure") << "restored" << "tls" << offline << QStringList{text("certificate_error")}
                                               << true << "";
        QTest::newRow("restored, password refused") << "restored" << "password" << signIn << QStringList{wrong} << true
                                                    << "";
        // Here the monitor already says offline, so no request is tried: the screen and the text
        // are those of the refused connection, but asked is false.
        QTest::newRow("restored, nothing cached") << "restored" << "nothingCached" << offline
                                                  << QStringList{unreachable} << false << "";
        QTest::newRow("restored, configuration cached") << "restored" << "configCached" << learn << QStringList()
                                                        << false << "false";
        // --user.
        QTest::newRow("user, online") << "user" << "online" << learn << QStringList() << true << "true";
        QTest::newRow("user, refused connection") << "user" << "refused" << signIn << QStringList{text("connection_error")}
                                                  << false << "";
        QTest::newRow("user, TLS failure") << "user" << "tls" << signIn << QStringList{text("certificate_error")} << false
                                           << "";
        QTest::newRow("user, password refused") << "user" << "password" << signIn << QStringList{wrong} << false << "";
        QTest::newRow("user, nothing cached") << "user" << "nothingCached" << signIn
                                              << QStringList{text("offline.no_login_data")} << false << "";
        QTest::newRow("user, configuration cached") << "user" << "configCached" << learn << QStringList() << false
                                                    << "false";
        // The sign-in screen.
        QTest::newRow("sign-in, online") << "signIn" << "online" << learn << QStringList() << true << "true";
        QTest::newRow("sign-in, refused connection") << "signIn" << "refused" << signIn
                                                     << QStringList{text("connection_error")} << false << "";
        QTest::newRow("sign-in, TLS failure") << "signIn" << "tls" << signIn << QStringList{text("certificate_error")}
                                              << false << "";
        QTest::newRow("sign-in, password refused") << "signIn" << "password" << signIn << QStringList{wrong} << false
                                                   << "";
        QTest::newRow("sign-in, nothing cached") << "signIn" << "nothingCached" << signIn
                                                 << QStringList{text("offline.no_login_data")} << false << "";
        QTest::newRow("sign-in, configuration cached") << "signIn" << "configCached" << learn << QStringList() << false
                                                       << "false";
        // The registration screen (offline it sends nothing).
        QTest::newRow("registration, online") << "register" << "online" << learn << QStringList() << true << "true";
        QTest::newRow("registration, refused connection") << "register" << "refused" << registration
                                                          << QStringList{text("connection_error")} << false << "";
        QTest::newRow("registration, TLS failure") << "register" << "tls" << registration
                                                   << QStringList{text("certificate_error")} << false << "";
        // The one registration failure that leaves the registration screen: the account exists by
        // then, so the learner is sent to sign in, and serverConfig was asked for.
        QTest::newRow("registration, password refused") << "register" << "password" << signIn << QStringList{wrong}
                                                        << true << "";
        QTest::newRow("registration, nothing cached") << "register" << "nothingCached" << registration
                                                      << QStringList{text("offline.function_unavailable")} << false << "";
        QTest::newRow("registration, configuration cached") << "register" << "configCached" << registration
                                                            << QStringList{text("offline.function_unavailable")} << false
                                                            << "";
        // The offline screen's retry, once the probe says the service answers again (a refused
        // connection: it does not).
        QTest::newRow("retry, online") << "retry" << "online" << learn << QStringList() << true << "true";
        QTest::newRow("retry, refused connection") << "retry" << "refused" << offline
                                                   << QStringList{unreachable, still} << false << "";
        QTest::newRow("retry, TLS failure") << "retry" << "tls" << offline
                                            << QStringList{text("certificate_error"), still} << true << "";
        QTest::newRow("retry, password refused") << "retry" << "password" << signIn << QStringList{wrong} << true << "";
        QTest::newRow("retry, nothing cached") << "retry" << "nothingCached" << offline
                                               << QStringList{unreachable, still} << true << "";
        // The request is made and dropped, then the cached configuration is used, so asked is true
        // and the value is still "false".
        QTest::newRow("retry, configuration cached") << "retry" << "configCached" << learn << QStringList() << true
                                                     << "false";
    }
    void road() {
        QFETCH(QString, start);
        QFETCH(QString, kase);
        QFETCH(QStringList, stack);
        QFETCH(QStringList, shown);
        QFETCH(bool, asked);
        QFETCH(QString, config);

        ShellFixture f;
        NetworkMonitor& monitor = f.context->networkMonitor();
        // Stores an answer for the login and one for the configuration, so that both steps of an
        // offline sign-in find theirs. The cached value is false while serve() answers true, so
        // the config column tells which source the bootstrap used.
        auto cacheForOffline = [&] {
            client::userResponseCache(kUser)->put(QVariantMap{}, client::LogIn(kUser, kPassword));
            client::userResponseCache(kUser)->put(QVariantMap{{"actionSpeechToText", false}}, client::ServerConfig());
        };
        const bool offlineCase = kase == "nothingCached" || kase == "configCached";
        // Signs in on a first context, stores the user, then makes a new context that has to read
        // it back, as a restart would. Without the wait the new context could start before the
        // credentials are written and find no user.
        if (start == "restored" || start == "retry") {
            f.context->logIn(client::Credentials(kUser, kPassword));
            f.context->storeCurrentSettings();
            QVERIFY(QTest::qWaitFor([&f] { return !f.context->credentialsFile().pending(); }, 5000));
            f.makeContext();
        }
        // Taken after makeContext(), so that it belongs to the context the application will use;
        // availability set on the monitor of an earlier context would not reach it.
        NetworkMonitor& current = f.context->networkMonitor();
        Q_UNUSED(monitor);
        // The retry is left out because a cached configuration would take it straight to the Learn
        // screen, as in the restored row, and there would be no retry button to press.
        if (kase == "configCached" && start != "retry")
            cacheForOffline();
        // The retry starts on the offline screen: offline, nothing cached.
        if (start == "retry" || (offlineCase && start != "register"))
            current.setAvailable(false);

        // No splash to wait for and no monitor of its own: the row alone decides when the service
        // counts as available, so a real network cannot change the result.
        MiraboApp::Options options;
        options.splashMs = 0;
        options.startMonitor = false;
        if (start == "user")
            options.signIn = client::Credentials(kUser, kPassword);
        MiraboApp app(options);
        app.resize(platform::ui::DeviceProfile::current().resolution);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        testsupport::RecordedReplies service(f);
        // Counts from the first request the facade ever received, so one sent during start() is
        // still answered by the first serve().
        size_t answered = 0;
        app.start();
        QStringList methods;
        if (start == "signIn" || start == "register") {
            QVERIFY(settled(app));
            QCOMPARE(stackOf(app), QStringList{QuarnViews::HOME});
            auto* home = qobject_cast<HomeView*>(app.navigator().activeView());
            press(start == "signIn" ? home->loginButton() : home->registerButton());
            QVERIFY(settled(app));
            // For the registration this is the moment the connection goes: the screen is reached
            // online and the button pressed offline. For the sign-in screen the monitor has been
            // offline since before the start.
            if (offlineCase)
                current.setAvailable(false);
            if (start == "signIn") {
                auto* view = qobject_cast<LogInUserView*>(app.navigator().activeView());
                QVERIFY(view);
                testsupport::type(view->usernameInput(), kUser);
                testsupport::type(view->passwordInput(), kPassword);
                press(view->loginButton());
            } else {
                auto* view = qobject_cast<RegisterUserView*>(app.navigator().activeView());
                QVERIFY(view);
                testsupport::type(view->usernameField().input, kUser);
                testsupport::type(view->emailField().input, QStringLiteral("ala@example.com"));
                testsupport::type(view->passwordField().input, kPassword);
                press(view->registerButton());
            }
        } else if (start == "retry") {
            QVERIFY(settled(app));
            QCOMPARE(stackOf(app), QStringList{QuarnViews::OFFLINE});
            auto* view = qobject_cast<OfflineView*>(app.navigator().activeView());
            // Cached only now that the offline screen is up, so the retry is what finds the
            // configuration.
            if (kase == "configCached")
                cacheForOffline();
            press(view->retryButton());
            // The probe's answer. A refused connection changes nothing, so no event comes: the
            // screen decides by the state once the probe had its time.
            current.stop();
            // In the refused case the monitor stays offline and the test waits until the screen
            // gives up by itself, with 2000 ms to spare beyond its deadline. No request is made,
            // which is why that row expects asked to be false.
            if (kase == "refused") {
                QTRY_VERIFY_WITH_TIMEOUT(!view->isWaiting(), OfflineView::RETRY_DEADLINE_MS + 2000);
            } else {
                // The state is set before the event goes out, so whoever handles CONNECTED and
                // looks at the monitor already finds it available.
                current.setAvailable(true);
                current.dispatchEvent(std::make_shared<NetworkEvent>(NetworkEvent::CONNECTED));
            }
        }
        // Serving and settling are done twice because a screen that has just come up may send
        // requests of its own. The second round answers those, and both lists together are
        // searched for serverConfig.
        methods += serve(f, service, kase, answered);
        QVERIFY2(settled(app), qPrintable(stackOf(app).join(", ")));
        methods += serve(f, service, kase, answered);
        QVERIFY2(settled(app), qPrintable(stackOf(app).join(", ")));

        QCOMPARE(stackOf(app), stack);
        // Compared as a whole list, so a missing, repeated, additional or misplaced message fails
        // the row, and the failure prints what was read.
        const QStringList read = messages(app, f);
        QVERIFY2(read == shown, qPrintable(read.join(" | ")));
        // The expected texts come from Locale as well, so the comparison above would pass if a
        // translation itself held a raw fault or an address. This looks at the words themselves.
        for (const QString& message : read)
            QVERIFY2(!message.contains("fault") && !message.contains("URL") && !message.contains("https://"),
                     qPrintable(message));
        QCOMPARE(methods.contains("serverConfig"), asked);
        // Three outcomes in one string: an invalid value means that no configuration arrived and
        // gives "", otherwise "true" stands for the service's answer and "false" for the cached
        // one.
        const QVariant speech = f.context->config().value("actionSpeechToText");
        QCOMPARE(speech.isValid() ? (speech.toBool() ? QStringLiteral("true") : QStringLiteral("false")) : QString(),
                 config);
        // Signed in exactly when the Learn screen was reached.
        QCOMPARE(f.context->isLogged(), stack == QStringList{QuarnViews::LEARN} || stack == QStringList{QuarnViews::OFFLINE});
    }

    // The certificate refused for its dates: the device's clock, said as such, on every road.
    void wrongClock_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("restored") << "restored";
        QTest::newRow("sign-in screen") << "signIn";
    }
    void wrongClock() {
        QFETCH(QString, start);
        ShellFixture f;
        if (start == "restored") {
            f.context->logIn(client::Credentials(kUser, kPassword));
            f.context->storeCurrentSettings();
            QVERIFY(QTest::qWaitFor([&f] { return !f.context->credentialsFile().pending(); }, 5000));
            f.makeContext();
        }
        MiraboApp::Options options;
        options.splashMs = 0;
        options.startMonitor = false;
        MiraboApp app(options);
        app.resize(platform::ui::DeviceProfile::current().resolution);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        testsupport::RecordedReplies service(f);
        app.start();
        if (start == "signIn") {
            QVERIFY(settled(app));
            press(qobject_cast<HomeView*>(app.navigator().activeView())->loginButton());
            QVERIFY(settled(app));
            auto* view = qobject_cast<LogInUserView*>(app.navigator().activeView());
            testsupport::type(view->usernameInput(), kUser);
            testsupport::type(view->passwordInput(), kPassword);
            press(view->loginButton());
        }
        // The first request differs by road, the configuration for the stored user and the login
        // for the sign-in screen, so the test waits for any request and refuses the certificate on
        // that one.
        QTRY_VERIFY(!f.facade->calls.empty());
        service.send();
        service.refuseCertificate(QStringLiteral("not yet valid"));
        QVERIFY(settled(app));
        const QStringList read = messages(app, f);
        // filter() keeps each message that contains the text, so a size of 1 means it was said
        // once, be it in a toast or on the screen. The two checks after it make sure that the
        // clock is not also reported as a lost connection or as missing login data.
        QCOMPARE(read.filter(text("certificate_date")).size(), 1);
        QVERIFY(!read.contains(text("connection_error")));
        QVERIFY(!read.contains(text("offline.no_login_data")));
    }
};

// Real widgets and windows are used here, so the test needs the full application object and a
// platform that can show a window.
QTEST_MAIN(TestSignedInRoad)
#include "tst_signedinroad.moc"
