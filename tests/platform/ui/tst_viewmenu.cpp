/*
 * Checks how a grid of cells is computed, how a menu opens along the bottom of a window and
 * reports a tapped entry, and how an entry's state follows focus and mouse. The first test calls
 * tileLayout alone. The second drives one menu through open, tap, close and reopen, so its steps
 * depend on their order. The third uses entries without a menu.
 */
#include "platform/ui/ViewMenu.h"

#include <QSignalSpy>
#include <QTest>

using namespace platform::ui;

class TestViewMenu : public QObject {
    Q_OBJECT

private slots:
    void tiles() {
        // Ten entries in five columns: two rows of five, justified to the width, 4 px apart.
        const QList<QRect> cells = tileLayout(10, 5, QRect(0, 6, 496, 196), 4, 4);
        QCOMPARE(cells.size(), 10);
        // Four gaps of 4 leave 496 - 16 = 480 for five columns, so each is 96 wide and starts 100
        // after the last; the rows get (196 - 4) / 2 = 96.
        QCOMPARE(cells[0], QRect(0, 6, 96, 96));
        QCOMPARE(cells[4], QRect(400, 6, 96, 96));
        QCOMPARE(cells[5], QRect(0, 106, 96, 96));
        // QRect's right() and bottom() are the last pixel inside: 400 + 96 - 1 = 495 and 106 + 96
        // - 1 = 201.
        QCOMPARE(cells[9].right(), 495);
        QCOMPARE(cells[9].bottom(), 201);
        // Uneven widths still fill the row; nothing for no entries.
        const QList<QRect> odd = tileLayout(3, 3, QRect(0, 0, 100, 10), 0, 0);
        QCOMPARE(odd[0].width() + odd[1].width() + odd[2].width(), 100);
        QVERIFY(tileLayout(0, 5, QRect(0, 0, 100, 100), 1, 1).isEmpty());
    }

    void opensAtTheBottomAndReportsTheTappedEntry() {
        QWidget window;
        window.resize(480, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ViewMenu menu;
        QList<ViewMenuItem*> items;
        for (int i = 0; i < 10; ++i)
            items << new ViewMenuItem(QStringLiteral("Mode %1").arg(i));
        items[2]->setEnabled(false);
        menu.setItems(items);
        QCOMPARE(menu.state(), QStringLiteral("closed"));
        QSignalSpy triggered(&menu, &ViewMenu::triggered);
        menu.open(&window);
        QCOMPARE(menu.state(), QStringLiteral("normal"));
        QCOMPARE(menu.geometry().bottom(), 799);
        QCOMPARE(menu.geometry().width(), 480);
        // With five columns entry 6 lies under entry 1. As bottom() is inclusive, + 2 means a gap
        // of one pixel.
        QCOMPARE(items[6]->geometry().top(), items[1]->geometry().bottom() + 2);   // second row
        QTest::mouseClick(items[2], Qt::LeftButton);   // disabled: nothing
        QCOMPARE(triggered.count(), 0);
        QTest::mouseClick(items[7], Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(triggered[0][0].toInt(), 7);
        QVERIFY(!menu.isOpen());
        QCOMPARE(menu.state(), QStringLiteral("closed"));
        // Turned on its side, the window makes the states landscape ones.
        window.resize(800, 480);
        menu.open(&window);
        QCOMPARE(menu.state(), QStringLiteral("normalAndLandscape"));
        // Disabling the open menu replaces "normal" but keeps the landscape suffix.
        menu.setEnabled(false);
        QCOMPARE(menu.state(), QStringLiteral("disabledAndLandscape"));
        menu.close();
        QCOMPARE(menu.state(), QStringLiteral("closedAndLandscape"));
    }

    void anEntryWithTheFocusShowsTheCaret() {
        QWidget window;
        auto* a = new ViewMenuItem(QStringLiteral("A"), &window);
        auto* b = new ViewMenuItem(QStringLiteral("B"), &window);
        b->move(0, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        a->setFocus();
        // Focus arrives through the event loop once the window is active, so the state is polled.
        QTRY_COMPARE(a->state(), QStringLiteral("showsCaret"));
        b->setFocus();
        QTRY_COMPARE(a->state(), QStringLiteral("up"));
        QCOMPARE(b->state(), QStringLiteral("showsCaret"));
        QTest::mousePress(b, Qt::LeftButton);
        QCOMPARE(b->state(), QStringLiteral("down"));
        QTest::mouseRelease(b, Qt::LeftButton);
    }
};

QTEST_MAIN(TestViewMenu)
#include "tst_viewmenu.moc"
