// The what's-new screen: due once per version label and user where the edition shows it; its
// button marks the version seen and moves on.
#include "ShellScreens.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/model/Setting.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/shell/WhatsNewView.h"
#include "client/api/AppVersion.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichText.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;

namespace {

// Checks when the news screen is put in front of the view a user asked for, and what its button
// does then. WhatsNewHelper returns an event that leads either straight to the wanted view or to
// the news with that view in its data; the button marks the version label as seen and goes on to
// it. The marks are a map in the settings of the logged-in user, so the cases that depend on them
// log in first. The label comes from g_label, and the reader must be registered again after it
// changes.
QString g_label = QStringLiteral("2.0.1");
QString label() { return g_label; }

// The same form as Root::last(), for events that the helper returns and nobody dispatches.
QString target(const std::shared_ptr<NavigationEvent>& e) { return e->view() + QLatin1Char(' ') + e->action(); }

} // namespace

class TestWhatsNew : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        shelltest::useEnglish();
        client::AppVersion::setDescriptorReader(&label);
    }
    // oncePerVersionAndUser leaves the label at "2.1.0", so it is set back before each case and
    // the order of the cases does not matter.
    void init() {
        g_label = QStringLiteral("2.0.1");
        client::AppVersion::setDescriptorReader(&label);   // forgets the label read before
    }

    void hiddenEditionGoesStraightOn() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        // The order matters: the first round runs with the version unseen, the second after
        // marking it. A hidden edition must give the same event both times, without a transition.
        for (bool seenBefore : {false, true}) {
            if (seenBefore)
                WhatsNewHelper::markSeen("2.0.1");
            const auto e = WhatsNewHelper::navigationIfNeeded(true, QuarnViews::LEARN, {}, NavigatorAction::POP_ALL);
            QCOMPARE(target(e), QString("BrowseFoldersView popAll"));
            QVERIFY(!e->transition());
        }
        // This edition's own switch, with the version seen already: straight on either way.
        QCOMPARE(WhatsNewHelper::getWhatsNewNavigationIfNeeded(QuarnViews::LEARN)->view(), QuarnViews::LEARN);
    }

    void oncePerVersionAndUser() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        auto first = WhatsNewHelper::navigationIfNeeded(false, QuarnViews::LEARN, {}, NavigatorAction::POP_ALL);
        QCOMPARE(target(first), QString("WhatsNewView popAll"));
        QVERIFY(first->transition());
        // The wanted view travels inside the data of the news event; without it the button would
        // not know where to go on to.
        auto data = viewDataAs<WhatsNewViewData>(first->data());
        QVERIFY(data);
        QCOMPARE(data->followingView(), QuarnViews::LEARN);

        // The button on the screen: the map gets the one entry, the Learn screen takes its place.
        {
            shelltest::Root root;
            // The screen gets the data of the very event checked above, as it would through real
            // navigation.
            shelltest::Screen<WhatsNewView> screen(first->data());
            shelltest::click(screen.view->button());
            // The action is replace and not push, so going back from the folders does not lead to
            // the news again.
            QCOMPARE(root.last(), QString("BrowseFoldersView replace"));
            QVERIFY(root.navigations.last()->transition());
        }
        // The whole map is compared, so an extra entry would fail as well as a missing one.
        QCOMPARE(QuarnSettings::getUnmanagedValue(Setting::SEEN_WHATSNEW).toMap(), (QVariantMap{{"2.0.1", true}}));
        QCOMPARE(WhatsNewHelper::navigationIfNeeded(false, QuarnViews::LEARN, {}, "popAll")->view(), QuarnViews::LEARN);

        // Another version label: due once more; both labels kept.
        g_label = QStringLiteral("2.1.0");
        // Changing g_label is not enough, because the label read earlier is remembered until a
        // reader is registered.
        client::AppVersion::setDescriptorReader(&label);
        QCOMPARE(WhatsNewHelper::navigationIfNeeded(false, QuarnViews::LEARN, {}, "popAll")->view(), QuarnViews::WHATS_NEW);
        WhatsNewHelper::markSeen(client::AppVersion::version());
        // QMap gives its keys in sorted order, so the list can be compared as it stands.
        QCOMPARE(QuarnSettings::getUnmanagedValue(Setting::SEEN_WHATSNEW).toMap().keys(),
                 (QStringList{"2.0.1", "2.1.0"}));

        // A second user on the device has a map of their own.
        shell.context->logOut();
        shell.context->logIn(client::Credentials("bob", "pw"));
        // anna has seen "2.1.0" by now, so the news can be due here only if her marks do not count
        // for bob.
        QCOMPARE(WhatsNewHelper::navigationIfNeeded(false, QuarnViews::LEARN, {}, "popAll")->view(), QuarnViews::WHATS_NEW);
    }

    // Opened without data the screen has no view to go on to, so its button pops back to where it
    // came from. The version is marked as seen all the same.
    void openedFromTheSettingsPopsAndMarks() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        shelltest::Root root;
        shelltest::Screen<WhatsNewView> screen;
        shelltest::click(screen.view->button());
        QCOMPARE(root.last(), QString(" pop"));
        QVERIFY(WhatsNewHelper::seen("2.0.1"));
    }

    void leavingOtherwiseLeavesItDue() {
        shelltest::EnglishShell shell;
        shell.context->logIn(client::Credentials("anna", "pw"));
        {
            // The block opens the screen and destroys it without a tap on the button. Neither
            // showing nor closing it may mark the version.
            shelltest::Screen<WhatsNewView> screen;
        }
        QVERIFY(!WhatsNewHelper::seen("2.0.1"));
    }

    void showsTheBuiltInText() {
        shelltest::EnglishShell shell;
        shelltest::Screen<WhatsNewView> screen;
        const QString text = AssetUtil::octetStreamToString(WhatsNewView::TEXT_ASSET);
        // The text is expected to hold two lists and two bold parts, so the counts change together
        // with the asset.
        QVERIFY(text.count("<ul>") == 2);
        QVERIFY(text.count("<b>") == 2);
        QVERIFY(screen.view->text()->html().contains("<li>"));
        // A file that does not exist gives an empty string rather than an error.
        QCOMPARE(AssetUtil::octetStreamToString(":/assets/none.html"), QString());
    }

    void pictures_data() { shelltest::densityRows(); }
    void pictures() {
        QFETCH(int, density);
        shelltest::savePicture<WhatsNewView>("whatsnew", density);
    }
};

QTEST_MAIN(TestWhatsNew)
#include "tst_whatsnew.moc"
