/*
 * Opens HomeView in a ScreenHost and checks what its buttons and link set off, by reading what the
 * host recorded: navigation requests, toasts and the facade's log. A request reads as the target
 * view and the way it is opened, such as "LogInUserView push". Two further tests look at the
 * screen itself: its arrangement when turned and its labels when texts arrive late. Hosts are
 * built afresh, so nothing recorded carries over.
 */
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picture.h"
#include "support/ScreenHost.h"
#include "support/ScreenInput.h"

#include <QtTest>

using namespace app;
using testsupport::ScreenHost;
using testsupport::click;
using testsupport::text;
using testsupport::type;

namespace {

// Also keeps the information pop-ups it is asked to open.
class InfoRecordingNative : public testsupport::RecordingNativeUtil {
public:
    // One "title | message" entry for each pop-up, in the order they were asked for.
    QStringList infos;
    void createNativeInfoDialog(const QString& title, const QString& message) override {
        infos << title + QStringLiteral(" | ") + message;
    }
};

} // namespace

class TestHomeView : public QObject {
    Q_OBJECT
private slots:
    // Signing in leads on even offline, because an earlier sign-in can be accepted from its stored
    // reply. Creating an account needs the service, so offline it gives a toast and no request,
    // which lastRequest() reports as an empty string.
    void buttonsLeadOn_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("sign in") << "loginButton" << true << "LogInUserView push" << QStringList();
        QTest::newRow("sign in offline") << "loginButton" << false << "LogInUserView push" << QStringList();
        QTest::newRow("create account") << "registerButton" << true << "RegisterUserView push" << QStringList();
        QTest::newRow("create account offline")
            << "registerButton" << false << "" << QStringList{text("offline.function_unavailable")};
        QTest::newRow("guest access") << "anonymousButton" << true << "BrowseFoldersView push" << QStringList();
    }
    void buttonsLeadOn() {
        QFETCH(QString, button);
        QFETCH(bool, online);
        QFETCH(QString, request);
        QFETCH(QStringList, toasts);
        ScreenHost host;
        // Set before the view opens, so that it starts out in this state.
        host.shell.context->networkMonitor().setAvailable(online);
        auto* view = host.open<HomeView>();
        // The column holds the button's object name; renaming the object makes this null.
        click(view->findChild<platform::ui::Button*>(button));
        QCOMPARE(host.lastRequest(), request);
        QVERIFY(host.requests.size() <= 1);
        QCOMPARE(host.shell.native->toasts, toasts);
        // The next screen gets no data from here. back() needs a request, hence the condition.
        if (!request.isEmpty())
            QVERIFY(!host.requests.back().data.isValid());
    }

    void guestAccessKeepsNobodySignedIn() {
        ScreenHost host;
        auto* view = host.open<HomeView>();
        // Drops what opening the screen logged, so the entry found below comes from the click.
        host.shell.facade->log.clear();
        click(view->anonymousButton());
        // The anonymous user's postponed requests are saved, and nobody is signed in.
        QVERIFY(host.shell.facade->log.contains(QStringLiteral("persist  0")));
        QVERIFY(!host.shell.context->credentials());
        QVERIFY(!host.shell.context->isLogged());
        QCOMPARE(host.lastRequest(), QStringLiteral("BrowseFoldersView push"));
    }

    void informationLinkOpensThePopUpOnlineAndOffline() {
        for (const bool online : {true, false}) {
            ScreenHost host;
            auto native = std::make_shared<InfoRecordingNative>();
            // Put in place before the click, so that the pop-up goes to this recorder, whose list
            // the test reads.
            NativeUtilFactory::setInstance(native);
            host.shell.context->networkMonitor().setAvailable(online);
            auto* view = host.open<HomeView>();
            click(view->informationLink());
            QCOMPARE(native->infos, QStringList{text("why_register") + " | " + text("why_register_details")});
            QVERIFY(host.requests.empty());
        }
    }

    void turningSwitchesTheArrangementAndTheGradientFillsTheScreen() {
        ScreenHost host;
        auto* view = host.open<HomeView>();
        QCOMPARE(view->currentState(), QStringLiteral("portrait"));
        // Mapped to the view, because the two may sit in different parents.
        QVERIFY(view->loginButton()->mapTo(view, QPoint()).y() > view->logo()->mapTo(view, QPoint()).y());
        host.navigator->resize(host.navigator->size().transposed());
        QTRY_COMPARE(view->currentState(), QStringLiteral("landscape"));
        // The state's name may change before the widgets have moved, so the layout gets time to
        // settle.
        QTest::qWait(20);
        // Side by side: the buttons right of the logo.
        QVERIFY(view->loginButton()->mapTo(view, QPoint()).x() > view->logo()->mapTo(view, QPoint()).x() +
                                                                   view->logo()->width() / 2);
        const QImage picture = view->grab().toImage();
        // Two pixels in from opposite corners. Both must be opaque, which shows that the gradient
        // reaches them.
        const QColor top = picture.pixelColor(2, 2);
        const QColor bottom = picture.pixelColor(picture.width() - 3, picture.height() - 3);
        QVERIFY2(top != bottom, "the gradient runs from top to bottom");
        QVERIFY(top.alpha() == 255 && bottom.alpha() == 255);
        host.navigator->resize(host.navigator->size().transposed());
        QTRY_COMPARE(view->currentState(), QStringLiteral("portrait"));
    }

    void labelsFollowTextsLoadedLater() {
        ScreenHost host;
        auto* view = host.open<HomeView>();
        // A marker tells a label written again from one that kept its first text.
        view->loginButton()->setText(QStringLiteral("?"));
        view->registerButton()->setText(QStringLiteral("?"));
        view->anonymousButton()->setText(QStringLiteral("?"));
        // The labels are compared with no event loop in between, so the view has to update them
        // during the dispatch.
        Locale::dispatcher().dispatchEvent(std::make_shared<platform::Event>(Locale::CREATION_COMPLETE));
        QCOMPARE(view->loginButton()->text(), text("log_in"));
        QCOMPARE(view->registerButton()->text(), text("create_account"));
        QCOMPARE(view->anonymousButton()->text(), text("try_app"));
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
