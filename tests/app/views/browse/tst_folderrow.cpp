/*
 * Checks a folder row without any list widget around it. FolderRowRules is tested as plain
 * functions fed from data tables, while FolderItemRenderer is given an item, a row size and a
 * point directly. Its taps come out as events on a small dispatcher that turns them into strings
 * to compare. The later tests change what the row depends on, namely the density, the network
 * state and the user's cache, and end with items that are not folders.
 */
#include "BrowseHarness.h"

#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnIcons.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/browse/FolderItemRenderer.h"
#include "client/api/call/LearningCalls.h"
#include "client/model/ResultLists.h"
#include "platform/ui/DeviceProfile.h"
#include "support/LogRecorder.h"

#include <cmath>

using namespace app;

namespace {

// All four counts have the same type, so swapped arguments compile silently: remaining comes
// before newToday. The fixed id 4 is the number at the end of the expected events and the key of
// the cached flashcards.
client::Folder folder(quint32 all, quint32 inLearning, quint32 remaining, quint32 newToday) {
    client::Folder f;
    f.id = 4;
    f.name = QStringLiteral("Folder");
    f.type = client::Folder::TYPE_FOLDER;
    f.all = all;
    f.inLearning = inLearning;
    f.remainingToday = remaining;
    f.newToday = newToday;
    return f;
}

// Writes each tap as event type and folder id, such as "studyButtonFolder:4", so one list
// comparison checks kind, folder, order and number of taps. An element that held no Folder would
// show up as a default one's id.
struct Taps : platform::EventDispatcher {
    QStringList events;
    std::vector<platform::ListenerHandle> handles;
    Taps() {
        for (const QString& type : {StudyButtonClickedEvent::FOLDER, StudyButtonClickedEvent::LIST_SETS_IN_FOLDER})
            handles.push_back(addEventListener(type, [this](platform::Event& e) {
                events << e.type() + ":" +
                              QString::number(static_cast<StudyButtonClickedEvent&>(e).element().value<client::Folder>().id);
            }));
    }
};

} // namespace

class TestFolderRow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { browsetest::setUpOnce(); }

    void progress_data() {
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("inLearning");
        QTest::addColumn<QString>("text");
        QTest::newRow("quarter") << 120 << 30 << "25% z 120";
        // A total of zero has no ratio to compute and must give 100% instead of a division by
        // zero.
        QTest::newRow("nothing in the folder is full") << 0 << 0 << "100% z 0";
        // 1 of 8 is 12.5%, which must become 13 and not be cut to 12.
        QTest::newRow("half rounds up") << 8 << 1 << "13% z 8";
        QTest::newRow("all") << 3 << 3 << "100% z 3";
    }
    void progress() {
        QFETCH(int, all);
        QFETCH(int, inLearning);
        QFETCH(QString, text);
        QCOMPARE(FolderRowRules::progressText(folder(quint32(all), quint32(inLearning), 0, 0)), text);
    }

    void countsLine_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("newToday");
        QTest::addColumn<QString>("text"); // "#done", "#offline" for the keys
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("picture");
        // The remaining count includes the new cards, so the first number is the difference: 17 -
        // 5 = 12.
        QTest::newRow("due and new") << true << 50 << 17 << 5 << "12 + 5" << true << true;
        // The counts are unsigned in the folder, so the subtraction has to be signed: 3 - 5 must
        // give -2, where 32-bit unsigned arithmetic would wrap to 4294967294.
        QTest::newRow("more new than due") << true << 50 << 3 << 5 << "-2 + 5" << true << true;
        QTest::newRow("all done today") << true << 50 << 0 << 0 << "#done" << true << true;
        // Nothing remains here either, but a total of zero takes the button away instead of
        // reporting the day as done.
        QTest::newRow("empty folder") << true << 0 << 0 << 0 << "" << false << false;
        // Being offline is decided before the counts are looked at, which is why the empty folder
        // in the next row keeps its label and picture too.
        QTest::newRow("offline, whatever the counts") << false << 50 << 17 << 5 << "#offline" << true << true;
        QTest::newRow("offline, empty folder") << false << 0 << 0 << 0 << "#offline" << true << true;
    }
    void countsLine() {
        QFETCH(bool, active);
        QFETCH(int, all);
        QFETCH(int, remaining);
        QFETCH(int, newToday);
        QFETCH(QString, text);
        QFETCH(bool, label);
        QFETCH(bool, picture);
        // The table holds markers for the translated texts, and they are looked up here when the
        // row runs.
        if (text == "#done")
            text = Locale::getString("nothing_more");
        else if (text == "#offline")
            text = Locale::getString("offline.inactive_learn_button");
        const auto counts = FolderRowRules::counts(folder(quint32(all), 0, quint32(remaining), quint32(newToday)), active);
        QCOMPARE(counts.text, text);
        QCOMPARE(counts.learnLabel, label);
        QCOMPARE(counts.learnPicture, picture);
    }

    // The learn zone is the button's width and twice the right padding from the right edge; a tap
    // exactly at that distance is outside it. Without a button the row takes no tap.
    void tapZonesAtTwoDensities_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("240") << 240;
        QTest::newRow("480") << 480;
    }
    void tapZonesAtTwoDensities() {
        QFETCH(int, density);
        testsupport::ShellFixture shell;
        platform::ui::Density::Override override(density);
        FolderItemRenderer row;
        Taps taps;
        // The row grows with the density, so the scaled zone leaves room for the name at both
        // settings.
        const QSize size(density * 2, 100);
        const QVariant item = QVariant::fromValue(folder(10, 2, 3, 1));
        // Works out the zone from the same icon and padding, so the test follows a change in
        // either. With a zone of 100 in a row 480 wide, x = 381 learns and x = 380 lists the
        // lessons.
        const int zone = int(std::trunc(QuarnIcons::instance().LIST_BUTTON.width() + 2 * row.scaled("paddingRight", 10)));
        row.tap(item, size, QPoint(size.width() - zone + 1, 50), taps);
        row.tap(item, size, QPoint(size.width() - zone, 50), taps);
        row.tap(QVariant::fromValue(folder(0, 0, 0, 0)), size, QPoint(size.width() - 2, 50), taps);
        row.tap(QVariant::fromValue(folder(0, 0, 0, 0)), size, QPoint(10, 50), taps);
        // Four taps but two events: both taps on the empty folder, at the right edge and on the
        // name, must stay silent.
        QCOMPARE(taps.events, (QStringList{"studyButtonFolder:4", "listFolderSets:4"}));
    }

    // Offline the row tells what the cache can serve: the learn button grey and silent without the
    // day's flashcards, the name grey and silent without a lesson in detail.
    void offlineRow() {
        testsupport::ShellFixture shell;
        // The name matters: the flashcards are stored below in the cache of this same user.
        shell.context->logIn(client::Credentials("ala", "pw"));
        shell.context->networkMonitor().setAvailable(false);
        FolderItemRenderer row;
        Taps taps;
        const QVariant item = QVariant::fromValue(folder(10, 2, 3, 1));
        const QSize size(480, 100);
        // Comparing cache keys tells which icon was chosen without comparing pixels.
        QCOMPARE(row.decoratorFor(item).cacheKey(), QuarnIcons::instance().LIST_BUTTON_INACTIVE.cacheKey());
        QVERIFY(!row.partsOf(item).messageEnabled);
        row.tap(item, size, QPoint(478, 50), taps);
        row.tap(item, size, QPoint(10, 50), taps);
        QVERIFY(taps.events.isEmpty());

        // An empty set of flashcards is enough, since what counts is an entry for folder 4 and not
        // its content.
        client::userResponseCache("ala")->put(QVariant::fromValue(client::Flashcards()), client::GetFlashcardsForToday(4));
        // Makes the row ask the cache again, as it was already asked about this folder before the
        // entry was stored.
        row.forgetAvailability();
        QCOMPARE(row.decoratorFor(item).cacheKey(), QuarnIcons::instance().LIST_BUTTON.cacheKey());
        QCOMPARE(row.partsOf(item).count, QStringLiteral("2 + 1"));
        row.tap(item, size, QPoint(478, 50), taps);
        QCOMPARE(taps.events, QStringList{"studyButtonFolder:4"});
        // Back online everything is offered again.
        shell.context->networkMonitor().setAvailable(true);
        // No lesson was ever cached, so the name can only be active again because of the network
        // state, and this time without a call to forgetAvailability().
        QVERIFY(row.partsOf(item).messageEnabled);
    }

    void anythingButAFolder() {
        // The recorder is created ahead of the renderer, so a warning logged at any point of the
        // test is caught.
        testsupport::LogRecorder log({"pl.tolvern.comps.renderer.FolderItemRenderer"});
        FolderItemRenderer row;
        Taps taps;
        const auto parts = row.partsOf(QVariant(QStringLiteral("not a folder")));
        QVERIFY(!parts.learnButton);
        QVERIFY(!parts.progress);
        QVERIFY(row.messageOf(QVariant(42)).isEmpty());
        row.tap(QVariant(42), QSize(480, 100), QPoint(10, 50), taps);
        QVERIFY(taps.events.isEmpty());
        // The warning has to name the type actually received. It comes from the string item above;
        // the taps and text of the number 42 are checked only for having no effect.
        QVERIFY(log.messages(platform::LogLevel::Warn)
                    .contains("WARNING!!! Folder renderer initialized with an object of type QString"));
    }
};

QTEST_MAIN(TestFolderRow)
#include "tst_folderrow.moc"
