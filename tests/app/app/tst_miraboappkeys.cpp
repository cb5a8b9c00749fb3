// BACK and SEARCH over hooks that record what the application would do.
#include "app/MiraboAppKeys.h"
#include "app/utils/Locale.h"

#include <QtTest>

using namespace app;

namespace {

// Plays the application for MiraboAppKeys: a test sets menuOpen, popupOpen and screens, the hooks
// report them to the keys, and the counters and lists show afterwards what was asked for. Closing
// the menu or the pop-up changes the flag as well as the count, so a later press meets the new
// state; a pop is only counted and leaves screens as it was. The hooks hold this object's address,
// so it must outlive the keys built from it.
struct Recorder {
    bool menuOpen = false;
    bool popupOpen = false;
    int popupCancels = 0;
    int screens = 1;
    int menuCloses = 0, pops = 0, tokens = 0, exits = 0, searches = 0;
    QStringList toasts;
    QStringList handled;

    // The list is filled by position, so its order must follow the members of Hooks. Pop, token,
    // exit and search have the same shape, so two of them swapped would still compile and raise
    // the wrong counter.
    MiraboAppKeys::Hooks hooks() {
        return {[this] { return menuOpen; },
                [this] {
                    menuOpen = false;
                    ++menuCloses;
                },
                [this] { return screens; },
                [this] { ++pops; },
                [this](const QString& t) { toasts << t; },
                [this] { ++tokens; },
                [this] { ++exits; },
                [this] { ++searches; },
                [this] {
                    // The result tells whether a pop-up was there to cancel: false lets BACK go on
                    // to the menu and the screens, true ends the press here.
                    if (!popupOpen)
                        return false;
                    popupOpen = false;
                    ++popupCancels;
                    return true;
                }};
    }
};

} // namespace

class TestMiraboAppKeys : public QObject {
    Q_OBJECT
private slots:
    void back_data() {
        QTest::addColumn<int>("screens");
        QTest::addColumn<bool>("menuOpen");
        QTest::addColumn<bool>("secondPress"); // a BACK came less than a second before
        QTest::addColumn<bool>("prevented");
        QTest::addColumn<QString>("handled");
        QTest::addColumn<int>("pops");
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("menuCloses");
        QTest::newRow("first screen: the toast") << 1 << false << false << true << "again_to_exit" << 0 << 0 << 0;
        QTest::newRow("first screen, second press: token back, left to the platform")
            << 1 << false << true << false << "exit" << 0 << 1 << 0;
        // One press gives two signals here: the menu closes, then the same press opens the exit
        // window, so the joined list reads "menu again_to_exit".
        QTest::newRow("first screen, menu open: closes it and counts as the first press")
            << 1 << true << false << true << "menu again_to_exit" << 0 << 0 << 1;
        QTest::newRow("first screen, menu open, second press: still prevented")
            << 1 << true << true << true << "menu exit" << 0 << 1 << 1;
        QTest::newRow("several screens: the top one goes") << 3 << false << false << true << "pop" << 1 << 0 << 0;
        QTest::newRow("several screens, menu open: only the menu closes") << 3 << true << false << true << "menu" << 0 << 0 << 1;
        QTest::newRow("no screen yet: as the first screen") << 0 << false << false << true << "again_to_exit" << 0 << 0 << 0;
    }
    void back() {
        QFETCH(int, screens);
        QFETCH(bool, menuOpen);
        QFETCH(bool, secondPress);
        QFETCH(bool, prevented);
        QFETCH(QString, handled);
        QFETCH(int, pops);
        QFETCH(int, tokens);
        QFETCH(int, menuCloses);
        Recorder r;
        r.screens = screens;
        MiraboAppKeys keys(r.hooks());
        connect(&keys, &MiraboAppKeys::backHandled, this, [&r](const QString& what) { r.handled << what; });
        // Only the second press is compared by name and toast, so both lists are emptied in
        // between. The counters run on: tokens 1 is the sum of both presses, which shows that the
        // first gave none back.
        if (secondPress) {
            keys.back();
            r.handled.clear();
            r.toasts.clear();
        }
        // Set after the first press, which would otherwise have closed the menu and left none for
        // the second to find.
        r.menuOpen = menuOpen;
        QCOMPARE(keys.back(), prevented);
        QCOMPARE(r.handled.join(' '), handled);
        QCOMPARE(r.pops, pops);
        QCOMPARE(r.tokens, tokens);
        QCOMPARE(r.menuCloses, menuCloses);
        // One toast is due when the press ends in "again_to_exit", with or without "menu" before
        // it; "exit", "pop" and "menu" alone show none.
        QCOMPARE(r.toasts, handled.endsWith("again_to_exit") ? QStringList{Locale::getString("again_to_exit")}
                                                             : QStringList());
        QCOMPARE(r.exits, 0); // never at once
    }

    // A pop-up takes BACK before everything else and is all it closes: not the menu below it, not
    // the screen, and it is no press towards the exit.
    void popUpTakesBackFirst_data() {
        QTest::addColumn<int>("screens");
        QTest::addColumn<bool>("menuOpen");
        QTest::addColumn<bool>("secondPress");
        QTest::newRow("first screen") << 1 << false << false;
        QTest::newRow("first screen, second press") << 1 << false << true;
        QTest::newRow("several screens") << 3 << false << false;
        QTest::newRow("several screens, menu open") << 3 << true << false;
    }
    void popUpTakesBackFirst() {
        QFETCH(int, screens);
        QFETCH(bool, menuOpen);
        QFETCH(bool, secondPress);
        Recorder r;
        r.screens = screens;
        MiraboAppKeys keys(r.hooks());
        connect(&keys, &MiraboAppKeys::backHandled, this, [&r](const QString& what) { r.handled << what; });
        if (secondPress) {
            keys.back();
            r.handled.clear();
            r.toasts.clear();
        }
        r.menuOpen = menuOpen;
        r.popupOpen = true;
        QVERIFY(keys.back());
        QCOMPARE(r.handled, QStringList{"popup"});
        QCOMPARE(r.popupCancels, 1);
        QCOMPARE(r.pops, 0);
        QCOMPARE(r.menuCloses, 0);
        QCOMPARE(r.tokens, 0);
        QVERIFY(r.toasts.isEmpty());
        QVERIFY(keys.listening());
        // With the pop-up gone, the next BACK is handled as before.
        keys.back();
        // The order of the choices is the order in which BACK looks. On the first screen without
        // an earlier press the result is "again_to_exit", not "exit", so the pop-up's press did
        // not count; with an earlier press it is "exit", so the pop-up did not close the window
        // either.
        QCOMPARE(r.handled.last(), menuOpen ? "menu" : screens > 1 ? "pop" : secondPress ? "exit" : "again_to_exit");
    }

    // The application ends a second after the second press, and no key counts after it.
    void exitsOneSecondAfterTheSecondPress() {
        Recorder r;
        MiraboAppKeys keys(r.hooks());
        keys.back();
        keys.back();
        QVERIFY(!keys.listening());
        keys.search();
        QCOMPARE(r.searches, 0);
        QCOMPARE(keys.back(), false);
        QCOMPARE(r.tokens, 1);
        // Must be reached before the second is over, so nothing that waits may come between the
        // second press and this line.
        QCOMPARE(r.exits, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.exits, 1, 3000);
    }

    // After the window passed, BACK shows the toast again and nothing ends.
    void laterPressShowsTheToastAgain() {
        Recorder r;
        MiraboAppKeys keys(r.hooks());
        keys.back();
        QTRY_VERIFY_WITH_TIMEOUT(!keys.exitTimer().isActive(), 3000);
        keys.back();
        QCOMPARE(r.toasts.size(), 2);
        QCOMPARE(r.tokens, 0);
        // The last press opened a new window; waiting past its end shows that a window running out
        // alone does not end the application.
        QTest::qWait(MiraboAppKeys::EXIT_WINDOW_MS + 200);
        QCOMPARE(r.exits, 0);
    }

    void search() {
        Recorder r;
        MiraboAppKeys keys(r.hooks());
        keys.search();
        QCOMPARE(r.searches, 1);
    }
};

// No widgets are needed, but the exit timer needs an event loop, which the core application
// provides.
QTEST_GUILESS_MAIN(TestMiraboAppKeys)
#include "tst_miraboappkeys.moc"
