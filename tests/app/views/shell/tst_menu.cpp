// The main menu under real input: who gets it, its rows, where each row leads.
#include "ShellScreens.h"
#include "app/comps/EmptyAwareList.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/MenuCallout.h"
#include "platform/ui/Button.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QtTest>

using namespace app;

namespace {

// Clicks the centre of the row as the list currently lays it out. visualRect() answers in viewport
// coordinates, so the click goes to the viewport and not to the list itself, and the menu must
// already be open with that row in it.
void tapRow(MenuCallout& menu, int row) {
    EmptyAwareList* list = menu.list();
    testsupport::click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
}

// One menu serves repeated calls of open(), so a test can see what it keeps from one user to the
// next. No root dispatcher is installed here: a test that looks at navigation creates a
// shelltest::Root first.
struct Window {
    QWidget widget;
    platform::ui::Button* logo;
    MenuCallout* menu;
    Window() {
        widget.resize(480, 800);
        logo = new platform::ui::Button(QStringLiteral("logo"), &widget);
        // The button covers y 0 to 69. QRect::bottom() is the last line inside, 69, so a menu
        // directly below it has its top at 70.
        logo->setGeometry(0, 0, 120, 70);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        menu = new MenuCallout(&widget);
    }
    // The width is int(374.4) = 374; the height is passed as 0, which leaves it to the menu to
    // make room for its rows. An empty name stands for a guest.
    void open(const QString& user) {
        menu->resize(int(1.3 * 288), 0);
        menu->setMyAccount(user);
        menu->open(logo, true);
    }
};

} // namespace

class TestMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { shelltest::useEnglish(); }

    void rowsOfTheEdition_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("powered");
        QTest::addColumn<QString>("poweredText");
        QTest::addColumn<QStringList>("rows");
        // The report text is looked up, so this needs the English texts from initTestCase(), which
        // Qt Test runs before the data functions.
        const QStringList four{"Learn (anna)", "Settings", Locale::getString("report"), "Sign out"};
        QTest::newRow("with the powered row") << "Learn (anna)" << true << "powered by Mirabo"
                                              << (four + QStringList{"powered by Mirabo"});
        QTest::newRow("edition without it: four rows") << "Learn (anna)" << false << "powered by Mirabo" << four;
        QTest::newRow("empty powered text: four rows") << "Learn (anna)" << true << "" << four;
        // The account text decides first: without it even the powered row is dropped, although
        // powered is true and its text is set.
        QTest::newRow("no user name yet: no rows") << "" << true << "powered by Mirabo" << QStringList{};
    }
    void rowsOfTheEdition() {
        QFETCH(QString, account);
        QFETCH(bool, powered);
        QFETCH(QString, poweredText);
        QFETCH(QStringList, rows);
        QCOMPARE(MenuCallout::menuRows(account, powered, poweredText), rows);
    }

    void guestGetsTheWelcomeScreenInstead() {
        shelltest::EnglishShell shell;
        shelltest::Root root;
        Window w;
        w.open({});
        QVERIFY(!w.menu->isOpen());
        QCOMPARE(root.last(), QString("HomeView popAll"));
    }

    // The request is spelled as Root::last() builds it: view name, a space, action.
    void rowsLeadWhereTheyShould_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("request");
        QTest::newRow("my account") << 0 << "BrowseFoldersView popAll";
        QTest::newRow("settings") << 1 << "SettingsView push";
        QTest::newRow("report") << 2 << "ReportErrorView push";
        QTest::newRow("sign out") << 3 << "HomeView popAll";
    }
    void rowsLeadWhereTheyShould() {
        QFETCH(int, row);
        QFETCH(QString, request);
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        // Created after the shell and before the window, so on return the window is destroyed
        // first, then the root unregisters itself, and the services go last.
        shelltest::Root root;
        Window w;
        w.open("anna");
        QVERIFY(w.menu->isOpen());
        QCOMPARE(w.menu->rows().first(), QString("Learn (anna)"));
        // The powered row comes last, so rows 0 to 3 keep their positions with or without it.
        QCOMPARE(w.menu->rows().size(), BrandProperties::INCLUDE_POWERED ? 5 : 4);
        // Just below the logo button, as wide as asked.
        QCOMPARE(w.menu->geometry().top(), w.logo->geometry().bottom() + 1);
        QCOMPARE(w.menu->width(), int(1.3 * 288));
        tapRow(*w.menu, row);
        // Checked without waiting: the request must be sent, and the menu closed, before the click
        // returns.
        QCOMPARE(root.navigations.size(), 1);
        QCOMPARE(root.last(), request);
        QVERIFY(!root.navigations.last()->data().isValid());
        QVERIFY(!w.menu->isOpen());
    }

    void poweredRowDoesNothing() {
        if (!BrandProperties::INCLUDE_POWERED)
            QSKIP("this edition has no powered row");
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        Window w;
        w.open("anna");
        QCOMPARE(w.menu->rows().last(), QString("powered by ") + BrandProperties::POWERED_NAME);
        // Index 4 is the fifth row, which exists only with the powered row; hence the skip above.
        tapRow(*w.menu, 4);
        QVERIFY(root.navigations.isEmpty());
        QVERIFY(w.menu->isOpen());
    }

    void pressOutsideClosesOnly() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        Window w;
        w.open("anna");
        // The press goes to the native window, not to a chosen widget, so Qt finds the receiver as
        // it does for a real one. The point is ten pixels from the right and bottom edges.
        QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, QPoint(470, 790));
        QTRY_VERIFY(!w.menu->isVisible());
        QVERIFY(root.navigations.isEmpty());
    }

    void nextUserSeesTheirName() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        Window w;
        w.open("anna");
        w.menu->close();
        // Closing may take a moment to hide the menu, so the user is changed only once it is gone.
        QTRY_VERIFY(!w.menu->isVisible());
        shell.context->logOut();
        shell.context->logIn(client::Credentials("bob", "pw"));
        w.open("bob");
        QCOMPARE(w.menu->rows().first(), QString("Learn (bob)"));
        // An empty name keeps the text that was there.
        w.menu->setMyAccount({});
        QCOMPARE(w.menu->myAccountText(), QString("Learn (bob)"));
        tapRow(*w.menu, 0);
        QCOMPARE(root.last(), QString("BrowseFoldersView popAll"));
    }

    void pictures_data() { shelltest::densityRows(); }
    void pictures() {
        QFETCH(int, density);
        // Set before the shell and the window are built and kept until the test returns, so both
        // are created and drawn at this density.
        platform::ui::Density::Override fixed(density);
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        Window w;
        w.widget.resize(480 * density / 240, 800 * density / 240);
        w.logo->setGeometry(0, 0, 120 * density / 240, 70 * density / 240);
        // Sizes are scaled from 240: at 320 the window is 640 x 1066 and the menu int(499.2) = 499
        // wide. Window::open() is not used because it would set the width back to 374.
        w.menu->resize(int(1.3 * 288 * density / 240), 0);
        w.menu->setMyAccount("anna");
        w.menu->open(w.logo, true);
        QTest::qWait(100);
        QVERIFY(w.widget.grab().save(shelltest::galleryDir(density) + "/menu.png"));
        // Every row fits: the last one ends inside the menu.
        EmptyAwareList* list = w.menu->list();
        const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
        QVERIFY(last.bottom() <= list->viewport()->height());
    }
};

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
