// The whole application with its real screens: the offline screen's own double BACK, the action
// bar's buttons on each screen for a guest, a signed-in learner and a refused sign-in, and a guest
// after a signed-in learner reading the guest's own settings.
#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/events/NavigationEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/skins/RegisterSkins.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/account/HomeView.h"
#include "app/views/shell/MenuCallout.h"
#include "app/views/shell/OfflineView.h"
#include "app/views/shell/SettingsView.h"
#include "client/RegisterClassAliasses.h"
#include "client/event/FaultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/store/ObjectFile.h"
#include "platform/ui/ActionBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "support/RecordedReplies.h"
#include "support/ShellWaits.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QWindow>
#include <QtTest>

using namespace app;
using testsupport::settled;
using testsupport::ShellFixture;
using testsupport::storeUser;

namespace {

// A finger on the window at the control's place: the window's hit-testing decides what it meets.
void press(QWidget* control) {
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, control->rect().center()));
}

MiraboApp::Options quick() {
    MiraboApp::Options o;
    o.splashMs = 0;
    o.startMonitor = false;
    return o;
}

void showApp(MiraboApp& app) {
    app.resize(platform::ui::DeviceProfile::current().resolution);
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app));
}

// A stored user started online: the configuration answered, the Learn screen up.
void startSignedIn(ShellFixture& f, MiraboApp& app) {
    storeUser(f, "ala");
    showApp(app);
    app.start();
    QTRY_VERIFY(!f.facade->calls.empty());
    testsupport::RecordedReplies service(f);
    QCOMPARE(service.send(), QStringLiteral("serverConfig"));
    service.reply(R"({"actionSpeechToText":true})");
    QVERIFY(settled(app));
    QCOMPARE(app.navigation().topName(), QuarnViews::LEARN);
}

// The application's action-bar buttons the learner sees: "+" and the menu.
QString buttons(MiraboApp& app) {
    QStringList out;
    if (app.addButton->isVisible())
        out << "+";
    if (app.menuButton->isVisible())
        out << "menu";
    return out.join(' ');
}

} // namespace

class TestApplicationScreens : public QObject {
    Q_OBJECT

    QList<int> exits;

private slots:
    void initTestCase() {
        client::RegisterClassAliasses::touch();
        client::registerModelTypes();
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(QStringLiteral("phone")));
        registerSkins();
        registerViews();
        OfflineView::setExitFunction([this](int code) { exits << code; });
    }
    void init() { exits.clear(); }

    // The offline screen's rule wins over the application's: two presses within a second end
    // the application at once; presses further apart only say how to leave.
    void offlineDoubleBack_data() {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QList<int>>("exitCodes");
        QTest::addColumn<int>("toasts");
        QTest::newRow("within a second") << 300 << QList<int>{0} << 1;
        QTest::newRow("1500 ms apart") << 1500 << QList<int>{} << 2;
    }
    void offlineDoubleBack() {
        QFETCH(int, gapMs);
        QFETCH(QList<int>, exitCodes);
        QFETCH(int, toasts);
        ShellFixture f;
        storeUser(f, "ala");
        f.context->networkMonitor().setAvailable(false); // nothing cached: the offline screen
        MiraboApp app(quick());
        showApp(app);
        QSignalSpy handled(&app.keys(), &MiraboAppKeys::backHandled);
        app.start();
        QVERIFY(settled(app));
        QCOMPARE(app.navigation().topName(), QuarnViews::OFFLINE);
        QTest::keyClick(&app, Qt::Key_Escape);
        QTest::qWait(gapMs);
        QTest::keyClick(&app, Qt::Key_Escape);
        QCOMPARE(exits, exitCodes);
        QCOMPARE(f.native->toasts.size(), toasts);
        QCOMPARE(handled.count(), 2);
        QCOMPARE(handled.first().first().toString(), QStringLiteral("screen"));
        // The application's own exit did not start: the token stays, the screen too.
        QCOMPARE(f.facade->logOuts, 0);
        QVERIFY(!app.keys().exitTimer().isActive());
        QCOMPARE(app.navigator().length(), 1);
    }

    // The "+" and the menu only where they belong: the Learn screen and the screens of browsing;
    // never on the account, settings, report and offline screens; "+" never for a guest or after
    // the password was refused.
    void actionBar_data() {
        QTest::addColumn<QString>("who"); // guest, signedIn, refused
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("expected");
        const QString screens[] = {QuarnViews::SETTINGS, QuarnViews::REPORT_ERROR, QuarnViews::LOG_IN_USER,
                                   QuarnViews::REGISTER_USER, QuarnViews::OFFLINE};
        for (const QString who : {"guest", "signedIn"}) {
            QTest::addRow("%s on the Learn screen", qPrintable(who))
                << who << QuarnViews::LEARN << (who == "guest" ? QStringLiteral("menu") : QStringLiteral("+ menu"));
            for (const QString& view : screens)
                QTest::addRow("%s on %s", qPrintable(who), qPrintable(view)) << who << view << "";
        }
        QTest::newRow("refused sign-in") << "refused" << QuarnViews::LOG_IN_USER << "";
    }
    void actionBar() {
        QFETCH(QString, who);
        QFETCH(QString, view);
        QFETCH(QString, expected);
        ShellFixture f;
        MiraboApp app(quick());
        if (who == "guest") {
            showApp(app);
            app.start();
            QVERIFY(settled(app));
            press(qobject_cast<HomeView*>(app.navigator().activeView())->anonymousButton());
            QVERIFY(settled(app));
            QCOMPARE(app.navigation().topName(), QuarnViews::LEARN);
        } else {
            startSignedIn(f, app);
        }
        if (who == "refused") {
            // The service refuses the password of a later request.
            client::Fault fault;
            fault.error = client::Fault::INVALID_PASSWORD;
            fault.error_text = QStringLiteral("The password is wrong.");
            f.facade->dispatchEvent(std::make_shared<client::JsonFaultEvent>(fault));
            QVERIFY(settled(app));
            QVERIFY(!app.signedIn());
        } else if (view != QuarnViews::LEARN) {
            app.dispatchEvent(std::make_shared<NavigationEvent>(view, QVariant(), NavigatorAction::PUSH));
            QVERIFY(settled(app));
        }
        QCOMPARE(app.navigation().topName(), view);
        QCOMPARE(buttons(app), expected);
        if (who == "refused") {
            // Nothing opens the lesson form for a refused sign-in.
            const int before = app.navigator().length();
            QMetaObject::invokeMethod(app.addButton, "clicked");
            QVERIFY(settled(app));
            QCOMPARE(app.navigator().length(), before);
            QCOMPARE(app.navigation().topName(), QuarnViews::LOG_IN_USER);
        }
    }

    // The menu's top edge one pixel above the action bar's lower edge, at each density.
    void menuOpensAtTheActionBarsHeight_data() {
        QTest::addColumn<QString>("device");
        QTest::newRow("240 dpi") << "phone";
        QTest::newRow("480 dpi") << "phone-hd";
    }
    void menuOpensAtTheActionBarsHeight() {
        QFETCH(QString, device);
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(device));
        const platform::ui::Density::Override density(
            platform::ui::Density::classOf(platform::ui::DeviceProfile::current().dpi));
        ShellFixture f;
        MiraboApp app(quick());
        startSignedIn(f, app);
        press(app.logoButton);
        QTRY_VERIFY(app.menu()->isOpen());
        const QWidget* bar = app.navigator().actionBar();
        QCOMPARE(app.menu()->y(), bar->mapTo(&app, QPoint(0, 0)).y() + bar->height() - 1);
        QTest::qWait(300);
        QDir().mkpath("gallery/screens");
        app.grab().save(QStringLiteral("gallery/screens/menu-%1.png").arg(device));
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(QStringLiteral("phone")));
    }

    // A guest after a signed-in learner who hid the tutorial: the guest's own rows, and the
    // guest's file never takes the learner's values.
    void guestReadsOwnSettings() {
        ShellFixture f;
        MiraboApp app(quick());
        startSignedIn(f, app);
        for (Setting& row : SettingsView::SETTINGS_ARRAY())
            if (row.id() == Setting::HIDE_TUTORIAL)
                row.value = true;
        QuarnSettings::save(SettingsView::SETTINGS_ARRAY());
        QCOMPARE(QuarnSettings::getValue(Setting::HIDE_TUTORIAL), QVariant(true));
        // Signing out, as the menu does.
        app.dispatchEvent(std::make_shared<NavigationEvent>(QuarnViews::HOME, QVariant(), NavigatorAction::POP_ALL));
        QVERIFY(settled(app));
        press(qobject_cast<HomeView*>(app.navigator().activeView())->anonymousButton());
        QVERIFY(settled(app));
        QCOMPARE(app.navigation().topName(), QuarnViews::LEARN);
        QVERIFY(!f.context->isLogged());
        for (const Setting& row : SettingsView::SETTINGS_ARRAY())
            if (row.id() == Setting::HIDE_TUTORIAL)
                QCOMPARE(row.value, QVariant(false));
        QCOMPARE(QuarnSettings::getValue(Setting::HIDE_TUTORIAL).toBool(), false);
        const auto guestFile = platform::ObjectFile::read(QuarnSettings::settingsFilePath(QString()));
        if (guestFile)
            QVERIFY(!guestFile.value().value(Setting::HIDE_TUTORIAL).toBool());
        // The learner's own file keeps the learner's choice.
        const auto own = platform::ObjectFile::read(QuarnSettings::settingsFilePath(QStringLiteral("ala")));
        QVERIFY(own);
        QCOMPARE(own.value().value(Setting::HIDE_TUTORIAL), QVariant(true));
    }
};

QTEST_MAIN(TestApplicationScreens)
#include "tst_applicationscreens.moc"
