// The settings screen under real taps: its rows, each change written at once, the version row
// and the dump that user reports carry.
#include "ShellScreens.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/SettingsView.h"
#include "client/api/AppVersion.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QtTest>

using namespace app;

namespace {

QString g_label = QStringLiteral("2.0.1.45");
QString label() { return g_label; }

// Gives the row in the list's own data, which is not the index in SETTINGS_ARRAY because the list
// leaves one row out. -1 means the id is not shown.
int rowOf(EmptyAwareList* list, const QString& id) {
    const QVariantList items = list->dataProvider();
    for (int i = 0; i < items.size(); ++i)
        if (SettingItemRenderer::settingOf(items.at(i)).value().id() == id)
            return i;
    return -1;
}

// Scrolls first because visualRect is measured in the viewport: the centre of a row further down
// would lie outside it and the click would miss.
void tap(EmptyAwareList* list, int row) {
    list->scrollTo(list->model()->index(row, 0));
    testsupport::click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center());
}

// The value stored in the user's file, read afresh.
QVariant stored(const QString& id) {
    QuarnSettings::reset();
    for (const Setting& row : SettingsView::createSettings())
        if (row.id() == id)
            return row.value;
    // An unknown id gives an invalid QVariant, whose toBool() is false. The check for true in
    // eachChangeIsWrittenAtOnce is what proves that the row was found.
    return {};
}

} // namespace

class TestSettingsView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        shelltest::useEnglish();
        // Set before any screen is built, since the version row takes its text from this reader.
        client::AppVersion::setDescriptorReader(&label);
    }

    // The last dot goes, with what follows it: "3.1.0-dev.7" becomes "3.1.0-dev". Without a dot
    // nothing is left, so "2" gives an empty text and not "2".
    void versionString_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("four numbers") << "2.0.1.45" << "2.0.1";
        QTest::newRow("two") << "2.0" << "2";
        QTest::newRow("with a tag") << "3.1.0-dev.7" << "3.1.0-dev";
        QTest::newRow("no dot") << "2" << "";
        QTest::newRow("empty") << "" << "";
    }
    void versionString() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(SettingsView::versionString(label), shown);
    }

    void rowsAndTheirOrder() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Screen<SettingsView> screen;
        QStringList ids;
        for (const Setting& row : SettingsView::SETTINGS_ARRAY())
            ids << row.id();
        QStringList expected{"ver", "version", "learn", "show_example", "play_example", "learn_play",
                             "learn_play_native", "use_vibration", "hide_tutorial", "randomize"};
        // This row depends on the edition being built, and when present it comes last.
        if (BrandProperties::SHOW_PROPOSAL)
            expected << "hide_proposal";
        QCOMPARE(ids, expected);
        // The hidden row is kept but never shown.
        EmptyAwareList* list = screen.view->list();
        QCOMPARE(rowOf(list, "ver"), -1);
        QCOMPARE(list->dataProvider().size(), expected.size() - 1);
        // With "ver" left out, "version" moves up to row 0 and "learn" to row 1.
        const Setting version = SettingItemRenderer::settingOf(list->dataProvider().at(0)).value();
        QCOMPARE(version.label(), QString("Version"));
        QCOMPARE(version.text(), QString("2.0.1"));
        QCOMPARE(SettingsView::SETTINGS_ARRAY().first().value.toString(), QString("2.0.1"));
        QCOMPARE(SettingItemRenderer::settingOf(list->dataProvider().at(1)).value().label(), Locale::getString("Learn"));
    }

    void eachChangeIsWrittenAtOnce() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Screen<SettingsView> screen;
        EmptyAwareList* list = screen.view->list();
        const int row = rowOf(list, "randomize");
        QVERIFY(row >= 0);
        tap(list, row);
        // Three places are compared: the row in the list, the current setting and the stored
        // value. stored() comes last because it resets the settings, after which getValue would no
        // longer show what the tap itself had set.
        QCOMPARE(SettingItemRenderer::settingOf(list->dataProvider().at(row)).value().value.toBool(), true);
        QCOMPARE(QuarnSettings::getValue("randomize").toBool(), true);
        QCOMPARE(stored("randomize").toBool(), true);
        tap(list, row);
        QCOMPARE(stored("randomize").toBool(), false);
        // No row stays selected.
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
    }

    void versionRow_data() {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QString>("request");
        QTest::newRow("edition hides the news") << true << "";
        QTest::newRow("edition shows them") << false << "WhatsNewView push";
    }
    // Passes the flag in directly, so both branches run whichever edition is built. The next test
    // goes through a real tap and the edition's own constant. An empty request means that the root
    // was asked for nothing.
    void versionRow() {
        QFETCH(bool, hide);
        QFETCH(QString, request);
        shelltest::EnglishShell shell;
        shelltest::Root root;
        SettingsView::versionTapped(hide);
        QCOMPARE(root.last(), request);
    }

    void tappingTheVersionRowInThisEdition() {
        shelltest::EnglishShell shell;
        shelltest::Root root;
        shelltest::Screen<SettingsView> screen;
        tap(screen.view->list(), 0);
        QCOMPARE(root.last(), BrandProperties::HIDE_WHATS_NEW ? QString() : QString("WhatsNewView push"));
    }

    void dumpOfDefaults() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Screen<SettingsView> screen;
        // One line per setting, in the order of the rows, with a line break after the last one as
        // well. "version" and "learn" have no line of their own; the version appears under "ver".
        QString expected = "ver 2.0.1\nshow_example true\nplay_example true\nlearn_play true\nlearn_play_native false\n"
                           "use_vibration true\nhide_tutorial false\nrandomize false\n";
        if (BrandProperties::SHOW_PROPOSAL)
            expected += "hide_proposal false\n";
        QCOMPARE(SettingsView::toString(), expected);
        // A change shows in the dump at once.
        tap(screen.view->list(), rowOf(screen.view->list(), "show_example"));
        QVERIFY(SettingsView::toString().contains("show_example false\n"));
    }

    void eachUserSeesTheirOwnValues() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        {
            // The inner scope destroys anna's screen before she logs out, so bob's rows come from
            // a screen built after his own login. Her tap turned hide_tutorial from false to true,
            // and bob must still get the default false.
            shelltest::Screen<SettingsView> screen;
            tap(screen.view->list(), rowOf(screen.view->list(), "hide_tutorial"));
        }
        shell.context->logOut();
        shell.context->logIn(client::Credentials("bob", "pw"));
        shelltest::Screen<SettingsView> screen;
        const QVariantList rows = screen.view->list()->dataProvider();
        QCOMPARE(SettingItemRenderer::settingOf(rows.at(rowOf(screen.view->list(), "hide_tutorial"))).value().value.toBool(), false);
    }

    void pictures_data() { shelltest::densityRows(); }
    void pictures() {
        QFETCH(int, density);
        shelltest::savePicture<SettingsView>("settings", density);
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
