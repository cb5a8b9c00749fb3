/*
 * Runs the settings store against real files. Values pass from the rows of the settings screen
 * through load() and save() into one file per user and into an in-memory map that getValue()
 * reads, while unmanaged values go a separate way, to memory or to a file under "values". The
 * tests of the store start with a ShellFixture and compare three places that may differ after one
 * call: the returned rows, the map and the file. The later tests hold the list splitting, the
 * brand constants, the configuration and the terms address against the build's edition or fixed
 * examples.
 */
#include "app/globals/BrandProperties.h"
#include "app/globals/Configuration.h"
#include "app/globals/Edition.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/utils/DefaultsUtils.h"
#include "platform/store/ObjectFile.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;
using testsupport::ShellFixture;

namespace {

// Rows as the settings screen builds them: a header, the check boxes with their defaults, the
// hidden version row and an action row.
SettingsRows freshRows() {
    // The order matters, because tests change rows by index: 1 is the version, 2 show_example, 6
    // use_vibration and 8 randomize. A row put in between shifts these and lets the tests change
    // the wrong setting.
    return {
        Setting("learning", "Learning"),
        Setting(Setting::VERSION, "Version", "1.0", SettingType::HIDDEN, QStringLiteral("1.0")),
        Setting(Setting::SHOW_EXAMPLE, "Examples", "show", SettingType::CHECKBOX, true),
        Setting(Setting::PLAY_EXAMPLE, "Play", "play", SettingType::CHECKBOX, true),
        Setting(Setting::AUTOPLAY, "Autoplay", "auto", SettingType::CHECKBOX, true),
        Setting(Setting::LEARN_PLAY_NATIVE, "Native", "native", SettingType::CHECKBOX, false),
        Setting(Setting::VIBRATE, "Vibrate", "vibrate", SettingType::CHECKBOX, true),
        Setting(Setting::HIDE_TUTORIAL, "Tutorial", "hide", SettingType::CHECKBOX, false),
        Setting(Setting::RANDOMIZE, "Random", "random", SettingType::CHECKBOX, false),
        Setting("about", "About", "info", SettingType::DISABLEDTEXT, QStringLiteral("x")),
        Setting("logout", "Log out", "out", SettingType::FUNCTION, QVariant::fromValue(SettingAction([] {}))),
    };
}

// A file that cannot be read comes back as an empty map, so a test that expects a key fails where
// it compares the value.
QVariantMap readFile(const QString& path) { return platform::ObjectFile::read(path).valueOr({}); }

void writeFile(const QString& path, const QVariantMap& object) { QVERIFY(platform::ObjectFile::write(path, object)); }

// The id must be among the rows, as the result of the search is dereferenced unchecked. The
// reference points into the given rows and is valid only as long as they are.
const Setting& row(const SettingsRows& rows, const QString& id) {
    return *std::find_if(rows.begin(), rows.end(), [&id](const Setting& s) { return s.id() == id; });
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without the ending, which then runs once for each row.
class TestQuarnSettings : public QObject {
    Q_OBJECT
private slots:
    void firstLoadWritesTheDefaults() {
        ShellFixture f;
        const SettingsRows rows = QuarnSettings::load(freshRows());
        const QVariantMap file = readFile(QuarnSettings::settingsFilePath(""));
        // A QVariantMap keeps its keys sorted, hence the alphabetical order. Of the eleven rows
        // eight are stored: the header "learning", the read-only "about" and the action "logout"
        // leave no key.
        QCOMPARE(file.keys(), (QStringList{"hide_tutorial", "learn_play", "learn_play_native", "play_example",
                                           "randomize", "show_example", "use_vibration", "ver"}));
        // A default of false is stored as a value of its own and not left out, so a later load can
        // tell "off" from "never written".
        QCOMPARE(file.value("learn_play_native"), QVariant(false));
        QCOMPARE(file.value("ver"), QVariant("1.0"));
        QCOMPARE(row(rows, Setting::SHOW_EXAMPLE).value, QVariant(true));
        QCOMPARE(QuarnSettings::getValue(Setting::VIBRATE), QVariant(true));
        // A setting without a row gets no default: its value is an invalid QVariant, which differs
        // from a stored false.
        QVERIFY(!QuarnSettings::getValue(Setting::REPEAT_ROUND_THRESHOLD).isValid());
    }

    // The settings are personal: the file is the owner's alone, also one an older version left
    // readable by others.
    void settingsFileIsOwnerOnly() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        const QString path = QuarnSettings::settingsFilePath("ala");
        // No file exists yet for this user, so this load creates it, and the first check covers
        // the rights of a new file. Widening them to 0644 afterwards makes save() prove that it
        // narrows an existing file too.
        QuarnSettings::load(freshRows());
        QVERIFY(QFile::exists(path));
        QCOMPARE(testsupport::permissionBits(path), 0600);
        QVERIFY(testsupport::setPermissionBits(path, 0644));
        QuarnSettings::save(freshRows());
        QCOMPARE(testsupport::permissionBits(path), 0600);
    }

    void filledFileIsReadNotWritten() {
        ShellFixture f;
        const QString path = QuarnSettings::settingsFilePath("");
        // The files here that are to count as already filled hold "learn_play". The one in
        // unfilledFileIsOverwrittenFirst() lacks it and is written over, so the key must stay in
        // this map.
        writeFile(path, {{"learn_play", true}, {"show_example", false}, {"ver", "0.9"}, {"endpoint", "x"}});
        const QDateTime before = QFileInfo(path).lastModified();
        const SettingsRows rows = QuarnSettings::load(freshRows());
        QCOMPARE(row(rows, Setting::SHOW_EXAMPLE).value, QVariant(false));
        // "ver" keeps the version under which the file was first written.
        QCOMPARE(row(rows, Setting::VERSION).value, QVariant("0.9"));
        QCOMPARE(QFileInfo(path).lastModified(), before);
        // Still the four keys written above, although eight rows could be stored. Together with
        // the unchanged time this shows that load() filled the gaps in memory and left the file
        // alone.
        QCOMPARE(readFile(path).size(), 4);
        // The defaults of the rows the file lacks are in the map.
        QCOMPARE(QuarnSettings::getValue(Setting::RANDOMIZE), QVariant(false));
        QCOMPARE(QuarnSettings::getValue(Setting::ENDPOINT), QVariant("x"));
    }

    void unfilledFileIsOverwrittenFirst() {
        ShellFixture f;
        const QString path = QuarnSettings::settingsFilePath("");
        // Without "learn_play" the file counts as unfilled. It says false for show_example and the
        // fresh row says true: after load() the row and the map hold the file's false, while the
        // file holds the row's true.
        writeFile(path, {{"show_example", false}});
        const SettingsRows rows = QuarnSettings::load(freshRows());
        // The rows and the map follow the file as read, the file the rows' values.
        QCOMPARE(row(rows, Setting::SHOW_EXAMPLE).value, QVariant(false));
        QCOMPARE(QuarnSettings::getValue(Setting::SHOW_EXAMPLE), QVariant(false));
        QCOMPARE(readFile(path).value("show_example"), QVariant(true));
        QCOMPARE(readFile(path).value("learn_play"), QVariant(true));
    }

    void forceUpdateKeepsTheRowsValue() {
        ShellFixture f;
        writeFile(QuarnSettings::settingsFilePath(""), {{"learn_play", true}, {"randomize", true}});
        SettingsRows rows = freshRows();
        // With the flag set, load() leaves the row at its own false and does not take the file's
        // true. The map still follows the file, so the row and getValue() disagree until the rows
        // are saved.
        rows[8].forceUpdate = true; // randomize
        rows = QuarnSettings::load(rows);
        QCOMPARE(row(rows, Setting::RANDOMIZE).value, QVariant(false));
        QCOMPARE(QuarnSettings::getValue(Setting::RANDOMIZE), QVariant(true));
    }

    void saveWritesWritableRowsAndKeepsOtherKeys() {
        ShellFixture f;
        const QString path = QuarnSettings::settingsFilePath("");
        // The file mixes the kinds of key that save() must tell apart: "endpoint" and "rec-gain"
        // have no row, and "about" has a read-only row whose value "x" must not replace "old".
        writeFile(path, {{"learn_play", true}, {"endpoint", "https://x"}, {"rec-gain", 3}, {"about", "old"}});
        SettingsRows rows = QuarnSettings::load(freshRows());
        rows[2].value = false; // show_example
        // An invalid QVariant stands for "no value", and save() takes the key out of the file
        // where a valid value would be written.
        rows[1].value = QVariant(); // ver: absent removes it
        QuarnSettings::save(rows);
        const QVariantMap file = readFile(path);
        QCOMPARE(file.value("show_example"), QVariant(false));
        QVERIFY(!file.contains("ver"));
        QCOMPARE(file.value("endpoint"), QVariant("https://x"));
        // Compared as a number, so the check does not depend on the numeric type in which the file
        // gives the 3 back.
        QCOMPARE(file.value("rec-gain").toInt(), 3);
        // Read-only and action rows are never stored.
        QCOMPARE(file.value("about"), QVariant("old"));
        QVERIFY(!file.contains("logout"));
        QVERIFY(!file.contains("learning"));
    }

    void setValueIsInMemoryOnly() {
        ShellFixture f;
        QuarnSettings::load(freshRows());
        QuarnSettings::setValue("NETWORK_STATUS", false);
        QCOMPARE(QuarnSettings::getValue("NETWORK_STATUS"), QVariant(false));
        // Saving replaces what is in memory by what belongs to the settings, so a value put there
        // by setValue() alone is gone afterwards, from the map as well as from the file.
        QuarnSettings::save(freshRows());
        QVERIFY(!QuarnSettings::getValue("NETWORK_STATUS").isValid());
        QVERIFY(!readFile(QuarnSettings::settingsFilePath("")).contains("NETWORK_STATUS"));
    }

    void getValueBeforeAnyLoadReadsTheFile() {
        ShellFixture f;
        writeFile(QuarnSettings::settingsFilePath(""), {{"adv_logging", true}});
        // No load() comes first, so getValue() has to fetch the file itself. No rows are known at
        // this point either, which is why show_example has no default and stays invalid.
        QCOMPARE(QuarnSettings::getValue(Setting::ADVANCED_LOGGING), QVariant(true));
        QVERIFY(!QuarnSettings::getValue(Setting::SHOW_EXAMPLE).isValid());
    }

    void eachUserHasAFile() {
        ShellFixture f;
        // Writes the file of the anonymous user with use_vibration on. The change made after the
        // login must not reach it.
        QuarnSettings::load(freshRows());
        f.context->logIn(client::Credentials(" ala ", "pw"));
        SettingsRows rows = QuarnSettings::load(freshRows());
        rows[6].value = false; // use_vibration
        QuarnSettings::save(rows);
        // The blanks around " ala " are cut off before the name becomes a folder. The anonymous
        // user's file lies directly in "quarn".
        QCOMPARE(readFile(f.path("quarn/ala/usetting.so")).value("use_vibration"), QVariant(false));
        QCOMPARE(readFile(f.path("quarn/usetting.so")).value("use_vibration"), QVariant(true));
    }

    void userNameCannotLeaveItsFolder_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("file");
        // Escaping the separators is enough here: "../../x" becomes the single folder name
        // "..%2F..%2Fx". A bare ".." has no separator, so its dots are escaped instead, giving
        // "%2E%2E".
        QTest::newRow("climbing") << "../../x" << "quarn/..%2F..%2Fx/usetting.so";
        QTest::newRow("dot dot") << ".." << "quarn/%2E%2E/usetting.so";
        QTest::newRow("separator") << "a/b" << "quarn/a%2Fb/usetting.so";
    }
    void userNameCannotLeaveItsFolder() {
        QFETCH(QString, user);
        QFETCH(QString, file);
        ShellFixture f;
        f.context->logIn(client::Credentials(user, "pw"));
        QuarnSettings::load(freshRows());
        QVERIFY2(QFile::exists(f.path(file)), qPrintable(testsupport::folderEntries(f.path("quarn")).join(',')));
        // The fixture's folder may hold "quarn" and no more. An unescaped ".." would put
        // usetting.so beside it, and the list would show that.
        QCOMPARE(testsupport::folderEntries(f.dir.path()), (QStringList{"quarn"}));
    }

    void unreadableFileCountsAsEmpty() {
        ShellFixture f;
        const QString path = QuarnSettings::settingsFilePath("");
        // No load() has run, so the folder has to be made by hand before the file can be opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("garbage!");
        file.close();
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.QuarnSettings")});
        QVERIFY(!QuarnSettings::getValue(Setting::AUTOPLAY).isValid());
        // Counted before load() runs, so the one message belongs to the read done by getValue().
        // The load that follows finds no "learn_play" and writes the defaults over the garbage.
        QCOMPARE(log.messages(platform::LogLevel::Error).size(), 1);
        QuarnSettings::load(freshRows());
        QCOMPARE(readFile(path).value("learn_play"), QVariant(true));
    }

    void failedWriteIsLogged() {
        ShellFixture f;
        // A file where the user's folder should be.
        QDir().mkpath(f.path("quarn"));
        // A plain file named "ala" makes it impossible to create the folder of that name, so the
        // write fails whatever rights the test runs with. The rows must come back with their
        // defaults all the same.
        QFile blocker(f.path("quarn/ala"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.context->logIn(client::Credentials("ala", "pw"));
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.QuarnSettings")});
        const SettingsRows rows = QuarnSettings::load(freshRows());
        QCOMPARE(row(rows, Setting::AUTOPLAY).value, QVariant(true));
        QCOMPARE(log.messages(platform::LogLevel::Error).size(), 1);
        QVERIFY(log.messages(platform::LogLevel::Error)[0].startsWith("The settings cannot be saved"));
    }

    void unmanagedValuesOfTheAnonymousUserStayInMemory() {
        ShellFixture f;
        QuarnSettings::setUnmanagedValue("scroll-learn", 12);
        QCOMPARE(QuarnSettings::getUnmanagedValue("scroll-learn"), QVariant(12));
        // The value was readable just before, yet no folder was made: for the anonymous user it
        // lives in memory and never reaches the disk.
        QVERIFY(!QDir(f.path("values")).exists());
        f.context->logIn(client::Credentials("ala", "pw"));
        QVERIFY(!QuarnSettings::getUnmanagedValue("scroll-learn").isValid());
        f.context->logOut();
        // Shared by every anonymous session of the process, gone with it.
        QCOMPARE(QuarnSettings::getUnmanagedValue("scroll-learn"), QVariant(12));
        QuarnSettings::reset();
        QVERIFY(!QuarnSettings::getUnmanagedValue("scroll-learn").isValid());
    }

    void unmanagedValuesOfASignedInUserPersist() {
        ShellFixture f;
        f.context->logIn(client::Credentials(" jan  kowalski ", "pw"));
        QuarnSettings::setUnmanagedValue("tryb-s12", QStringLiteral("QUIZ_CHOOSE"));
        QuarnSettings::setUnmanagedValue("qnas12", true);
        // The outer blanks are trimmed and each inner blank turns into "_", so the two blanks in "
        // jan  kowalski " give "jan__kowalski".
        QVERIFY(QFile::exists(f.path("values/jan__kowalski")));
        QCOMPARE(testsupport::permissionBits(f.path("values/jan__kowalski")), 0600);
        // Drops what is held in memory, so the next read can succeed only from the file. The login
        // stays in force.
        QuarnSettings::reset();
        QCOMPARE(QuarnSettings::getUnmanagedValue("tryb-s12"), QVariant("QUIZ_CHOOSE"));
        // A blank and "_" lead to the same store.
        f.context->logIn(client::Credentials("jan_ kowalski", "pw"));
        QCOMPARE(QuarnSettings::getUnmanagedValue("qnas12"), QVariant(true));
        // An invalid QVariant removes the key, as it does in a row given to save().
        QuarnSettings::setUnmanagedValue("qnas12", QVariant());
        QVERIFY(!QuarnSettings::getUnmanagedValue("qnas12").isValid());
    }

    void unmanagedStoreFailureIsLogged() {
        ShellFixture f;
        QDir().mkpath(f.path("values/ala")); // a folder where the store's file belongs
        f.context->logIn(client::Credentials("ala", "pw"));
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.QuarnSettings")});
        QuarnSettings::setUnmanagedValue("k", 1);
        QVERIFY(!QuarnSettings::getUnmanagedValue("k").isValid());
        // One message from the failed write and one from the failed read. Neither call stops the
        // program, and the read gives an invalid value.
        QCOMPARE(log.messages(platform::LogLevel::Error).size(), 2);
    }

    void commaSeparatedToArray_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("edition") << "pl,en,es" << QStringList{"pl", "en", "es"};
        // Each item is trimmed but an empty one is kept, so the positions stay as in the text.
        // Empty text gives a list of one empty item, not an empty list.
        QTest::newRow("blanks and empty item") << " pl , en,, es " << QStringList{"pl", "en", "", "es"};
        QTest::newRow("one") << "pl" << QStringList{"pl"};
        QTest::newRow("empty") << "" << QStringList{""};
    }
    void commaSeparatedToArray() {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(DefaultsUtils::commaSeparatedToArray(text), items);
    }

    // The names the shell reads carry this build's edition, whatever it is.
    void editionConstants() {
        const Edition& edition = Edition::current();
        QCOMPARE(BrandProperties::LANGUAGES, DefaultsUtils::commaSeparatedToArray(edition.languages));
        QVERIFY(!BrandProperties::LANGUAGES.isEmpty());
        QCOMPARE(BrandProperties::FROM_LANG, edition.fromLang);
        QCOMPARE(BrandProperties::TO_LANG, edition.toLang);
        QCOMPARE(BrandProperties::HIDE_WHATS_NEW, edition.hideWhatsNew);
        QCOMPARE(BrandProperties::INCLUDE_POWERED, edition.includePowered);
        QCOMPARE(BrandProperties::POWERED_NAME, edition.poweredName);
        QCOMPARE(BrandProperties::SHOW_PROPOSAL, edition.showProposal);
        QCOMPARE(BrandProperties::THIN_VERSION, edition.thinVersion);
        QCOMPARE(BrandProperties::SHOW_SEARCH, edition.showSearch);
        QCOMPARE(BrandProperties::SHOW_ANONYMOUS, edition.showAnonymous);
        QCOMPARE(BrandProperties::SHOW_CREATE_ACCOUNT, edition.showCreateAccount);
        QCOMPARE(BrandProperties::CONTENT_PADDING_LEFT, edition.contentPaddingLeft);
        QCOMPARE(BrandProperties::BORDERLESS_SCALE, edition.borderlessScale);
        QCOMPARE(BrandProperties::LOGO_SCALE, edition.logoScale);
        // This one is a call and is held against the device, not against the edition.
        QCOMPARE(BrandProperties::IOS_ACTIONBAR_BUTTON_STYLE(), Device::isIOS());
    }

    // The configuration starts from the build's values; a key is never built in unless given.
    void configurationStartsFromTheEdition() {
        const Edition& edition = Edition::current();
        // A new object and not Configuration::current(), which is shared and which termsPage()
        // changes for a while.
        const Configuration fresh;
        QCOMPARE(fresh.endpoint, edition.endpoint);
        QCOMPARE(fresh.siteUrl, edition.siteUrl);
        QCOMPARE(fresh.websiteUrl, edition.websiteUrl);
        QCOMPARE(fresh.credentialsKey, edition.credentialsKey);
    }

    void termsPage_data() {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("terms");
        QTest::newRow("plain") << "https://example.org" << "https://example.org/regulamin";
        // Every trailing slash is dropped before "/regulamin" is added, so the address never gets
        // a double slash there.
        QTest::newRow("trailing slashes") << "https://example.org//" << "https://example.org/regulamin";
        QTest::newRow("with a path") << "https://example.org/pl/" << "https://example.org/pl/regulamin";
    }
    void termsPage() {
        QFETCH(QString, website);
        QFETCH(QString, terms);
        const QString before = Configuration::current().websiteUrl;
        Configuration::current().websiteUrl = website;
        const QString made = BrandProperties::TERMS();
        // Put back before the comparison: QCOMPARE leaves the function when it fails, and the
        // changed address would stay for the tests that follow.
        Configuration::current().websiteUrl = before;
        QCOMPARE(made, terms);
    }
};

// Runs with a QCoreApplication and no GUI, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestQuarnSettings)
#include "tst_quarnsettings.moc"
