// The application's navigation rules, carried out on a real navigator with screens of the test's
// own registered under the registry's names.
#include "app/MiraboAppNavigation.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "support/LogRecorder.h"

#include <QtTest>

using namespace app;
using platform::ui::Transition;

namespace testviews {

// The constructor is Q_INVOKABLE because screens are pushed by meta-object, and Qt can construct
// through one only with an invokable constructor.
#define TEST_VIEW(Name)                                                                                                \
    class Name : public platform::ui::View {                                                                           \
        Q_OBJECT                                                                                                       \
    public:                                                                                                            \
        Q_INVOKABLE explicit Name(QWidget* parent = nullptr) : platform::ui::View(parent) {}                           \
    };

TEST_VIEW(HomeView)
TEST_VIEW(BrowseFoldersView)
TEST_VIEW(BrowseCoursesView)
TEST_VIEW(LogInUserView)

// Hands an object back to the screen below when it is popped.
class SearchView : public platform::ui::View {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SearchView(QWidget* parent = nullptr) : platform::ui::View(parent) {}
    // Built from the data the screen was opened with, so the test can tell that the object came
    // from this very screen.
    QVariant createReturnObject() override { return QStringLiteral("picked: %1").arg(data().toString()); }
};

} // namespace testviews

namespace {

// The table below uses these short names. "Create" has an entry here but initTestCase() registers
// no class for it, which the row about an unregistered screen relies on.
const QMap<QString, QString> kShort{{"Home", QuarnViews::HOME},       {"Learn", QuarnViews::LEARN},
                                    {"Courses", QuarnViews::COURSES}, {"Search", QuarnViews::SEARCH},
                                    {"LogIn", QuarnViews::LOG_IN_USER}, {"Create", QuarnViews::CREATE}};

// An empty name stays empty, as a pop names no screen; a name without an entry passes through
// unchanged.
QString name(const QString& shortName) { return shortName.isEmpty() ? QString() : kShort.value(shortName, shortName); }

// Looks the map up backwards, so two short names must not share a full name. A full name without
// an entry is shown as it is.
QString shortOf(const QString& full) { return kShort.key(full, full); }

// What a transition came to, as text: "slide left 300", "fade 300", "none".
QString describe(const std::optional<Transition>& t) {
    // "-" means that the outcome holds no transition at all, while "none" is a change carried out
    // at once.
    if (!t)
        return QStringLiteral("-");
    switch (t->kind) {
    case Transition::Kind::None:
        return QStringLiteral("none");
    case Transition::Kind::Slide:
        return QStringLiteral("slide %1 %2")
            .arg(t->direction == Transition::Direction::Left ? "left" : "right")
            .arg(t->durationMs);
    case Transition::Kind::CrossFade:
        return QStringLiteral("fade %1").arg(t->durationMs);
    }
    // A kind the switch does not name ends as an empty string, which matches no row of the table.
    return {};
}

QString kindOf(MiraboAppNavigation::Outcome::Kind k) {
    using K = MiraboAppNavigation::Outcome::Kind;
    switch (k) {
    case K::Carried: return "carried";
    case K::Ignored: return "ignored";
    case K::Reloaded: return "reloaded";
    case K::Dropped: return "dropped";
    case K::Unknown: return "unknown";
    case K::Nothing: return "nothing";
    }
    return {};
}

// A navigator with the rules on top of it, and counters in place of signing out and reloading. The
// member order matters: navigation is built last, from the navigator, and destroyed first. Its
// lambdas hold this object's address, so a Rig must stay where it was made.
struct Rig {
    QuarnViewNavigator navigator;
    int signOuts = 0;
    QList<platform::ui::View*> reloaded;
    MiraboAppNavigation navigation{navigator, {[this] { ++signOuts; }, [this](platform::ui::View* v) { reloaded << v; }}};

    Rig() {
        navigator.resize(480, 800);
        navigator.setDefaultPushTransition(Transition::slide(Transition::Direction::Left));
        // The default for a pop is a slide to the right, yet the table expects "fade 300" for one,
        // so that row shows the rule's own choice winning over the default.
        navigator.setDefaultPopTransition(Transition::slide(Transition::Direction::Right));
        // A change requested during another is discarded, not queued. The "dropped" outcomes
        // depend on this, and so does the waiting in build().
        navigator.setBusyPolicy(platform::ui::ViewNavigator::BusyPolicy::Drop);
        // Shown, so that changes run their transitions as in the window.
        navigator.show();
    }
    // Runs the event loop until the change under way ends; false means it was still running after
    // five seconds.
    bool settle() { return QTest::qWaitFor([this] { return !navigator.isChanging(); }, 5000); }
    // Pushes straight onto the navigator, past the rules, so preparing a stack signs nobody out: a
    // row that starts with Home still begins with signOuts at 0. The names must be registered, as
    // the push needs their meta-objects.
    void build(const QStringList& stack) {
        for (const QString& s : stack) {
            navigator.pushView(QuarnViews::metaObject(name(s)), {}, Transition::none());
            // The next push would be dropped if it came while this one was still changing.
            settle();
        }
    }
    // Lists the screens from the bottom up, so the last entry is the one on top.
    QStringList stack() const {
        QStringList out;
        for (int i = 0; i < navigator.length(); ++i)
            out << shortOf(QuarnViews::nameOf(navigator.viewClassAt(i)));
        return out;
    }
};

} // namespace

class TestNavigationRules : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests and fills the registry that both build() and the rules look
    // screens up in.
    void initTestCase() {
        QuarnViews::add<testviews::HomeView>();
        QuarnViews::add<testviews::BrowseFoldersView>();
        QuarnViews::add<testviews::BrowseCoursesView>();
        QuarnViews::add<testviews::SearchView>();
        QuarnViews::add<testviews::LogInUserView>();
    }

    // The stacks are written bottom first. The transition column holds the text from describe(),
    // and signOuts counts the calls of the sign-out hook during the one request.
    void rules_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ownTransition"); // the request carries a fade of 77 ms
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("transition");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("signOuts");
        QTest::addColumn<bool>("freshTop"); // another object than before is on top

        const QStringList L{"Learn"}, LS{"Learn", "Search"}, LSC{"Learn", "Search", "Courses"};
        // Learn is the exception to the rule that a request for the class on top is ignored: the
        // same screen object stays, hence freshTop is false, and the reload hook gets it once.
        QTest::newRow("Learn on top reloads") << L << "Learn" << "push" << false << "reloaded" << "-" << L << 0 << false;
        QTest::newRow("Learn on top, popAll reloads") << L << "Learn" << "popAll" << false << "reloaded" << "-" << L << 0 << false;
        QTest::newRow("same class on top ignored") << LS << "Search" << "replace" << false << "ignored" << "-" << LS << 0 << false;
        // The action "none" still changes the screen: it replaces the top one even with its own
        // class, so the stack reads the same but holds a new object. Its fade is 120 ms unless the
        // request brings its own transition.
        QTest::newRow("none replaces even the same class") << LS << "Search" << "none" << false << "carried" << "fade 120"
                                                            << LS << 0 << true;
        QTest::newRow("none with its own transition") << LS << "Courses" << "none" << true << "carried" << "fade 77"
                                                       << QStringList{"Learn", "Courses"} << 0 << true;
        // A push keeps its slide even when the request carries a fade; "none" and "replace" take
        // the request's transition instead.
        QTest::newRow("push slides, own transition unused") << L << "Search" << "push" << true << "carried"
                                                            << "slide left 300" << LS << 0 << true;
        QTest::newRow("replace cross-fades") << LS << "Courses" << "replace" << false << "carried" << "fade 300"
                                             << QStringList{"Learn", "Courses"} << 0 << true;
        QTest::newRow("replace with its own transition") << LS << "Courses" << "replace" << true << "carried" << "fade 77"
                                                         << QStringList{"Learn", "Courses"} << 0 << true;
        // freshTop is true because the Learn screen below comes up in place of the Search object.
        QTest::newRow("pop without a class cross-fades") << LS << "" << "pop" << false << "carried" << "fade 300" << L << 0
                                                         << true;
        QTest::newRow("popAll ends with the one screen") << LSC << "Learn" << "popAll" << false << "carried" << "fade 300"
                                                         << L << 0 << true;
        QTest::newRow("popAll to the class on top") << LSC << "Courses" << "popAll" << false << "ignored" << "-" << LSC << 0
                                                 << false;
        QTest::newRow("popAll to a class not on top") << LS << "Courses" << "popAll" << false << "carried" << "fade 300"
                                                      << QStringList{"Courses"} << 0 << true;
        QTest::newRow("welcome with push signs out") << L << "Home" << "push" << false << "carried" << "slide left 300"
                                                     << QStringList{"Learn", "Home"} << 1 << true;
        QTest::newRow("welcome with popAll signs out") << LSC << "Home" << "popAll" << false << "carried" << "fade 300"
                                                       << QStringList{"Home"} << 1 << true;
        // Signing out follows the change and not the request: an ignored or dropped request for
        // Home leaves the count at 0, while the next row replaces Home with a new Home and counts
        // 1.
        QTest::newRow("welcome on top signs nobody out") << QStringList{"Home"} << "Home" << "replace" << false << "ignored"
                                                         << "-" << QStringList{"Home"} << 0 << false;
        QTest::newRow("welcome on top with none signs out") << QStringList{"Home"} << "Home" << "none" << false << "carried"
                                                            << "fade 120" << QStringList{"Home"} << 1 << true;
        // The pop to the first screen starts a change, and the request's own screen then meets a
        // busy navigator and is dropped with a warning. So Learn, Search, Courses ends as Learn
        // alone, and Home never shows, which is why nobody is signed out.
        QTest::newRow("popToFirst with several screens: the pop, then the warning")
            << LSC << "Home" << "popToFirst" << false << "dropped" << "-" << L << 0 << true;
        // There is nothing to pop, and the screen named in the request is not opened either.
        QTest::newRow("popToFirst with one screen does nothing more")
            << QStringList{"Search"} << "Learn" << "popToFirst" << false << "nothing" << "-" << QStringList{"Search"} << 0
            << false;
        QTest::newRow("cover is not carried out") << L << "Search" << "cover" << false << "nothing" << "-" << L << 0 << false;
        QTest::newRow("an unregistered screen changes nothing") << L << "Create" << "push" << false << "unknown" << "-" << L
                                                                << 0 << false;
        // With no screen to leave there is nothing to animate from, so the first one appears
        // without a transition under popAll and push alike.
        QTest::newRow("first screen on an empty navigator, at once")
            << QStringList{} << "Learn" << "popAll" << false << "carried" << "none" << L << 0 << true;
        QTest::newRow("first screen pushed, at once") << QStringList{} << "Learn" << "push" << false << "carried" << "none"
                                                      << L << 0 << true;
    }
    void rules() {
        QFETCH(QStringList, before);
        QFETCH(QString, view);
        QFETCH(QString, action);
        QFETCH(bool, ownTransition);
        QFETCH(QString, outcome);
        QFETCH(QString, transition);
        QFETCH(QStringList, after);
        QFETCH(int, signOuts);
        QFETCH(bool, freshTop);

        Rig rig;
        rig.build(before);
        QCOMPARE(rig.stack(), before);
        // The change may delete the old screen. The QPointer then turns null, so a new screen that
        // happens to be allocated at the same address is not taken for the old one.
        QPointer<platform::ui::View> top = rig.navigator.activeView();
        std::optional<Transition> own;
        // No other transition in the table lasts 77 ms, so "fade 77" in the outcome can only come
        // from the request.
        if (ownTransition)
            own = Transition::crossFade(77);
        // Created after build(), so the messages checked below do not include those of preparing
        // the stack.
        testsupport::LogRecorder log;
        const auto done = rig.navigation.handle(NavigationEvent(name(view), {}, action, own), "Sender");
        QCOMPARE(kindOf(done.kind), outcome);
        QCOMPARE(describe(done.transition), transition);
        // Compared before the change settles: the sign-out has to happen inside handle(), not at
        // the end of the transition.
        QCOMPARE(rig.signOuts, signOuts);
        QVERIFY(rig.settle());
        QCOMPARE(rig.stack(), after);
        if (!after.isEmpty())
            QCOMPARE(rig.navigator.activeView() != top.data(), freshTop);
        QCOMPARE(rig.reloaded.size(), outcome == "reloaded" ? 1 : 0);
        QCOMPARE(log.messages(platform::LogLevel::Warn).contains("view change already requested. ignoring."),
                 outcome == "dropped");
        // This line is expected for every row, so a request is logged even when it is then
        // ignored, dropped or unknown. A pop without a class leaves the name empty.
        QVERIFY(log.messages(platform::LogLevel::Debug)
                    .contains(QStringLiteral("navigating to: %1 action: %2 from: Sender").arg(name(view), action)));
    }

    // Two requests in one turn of a populated navigator: the second is dropped while the first
    // is under way.
    void secondRequestWhileChangingIsDropped() {
        Rig rig;
        rig.build({"Learn"});
        // The first change now waits for stepTransition(), so it is certain to be under way when
        // the second request arrives, however slow the machine.
        rig.navigator.setManualTransitions(true);
        rig.navigation.handle(NavigationEvent(QuarnViews::SEARCH));
        QVERIFY(rig.navigator.isChanging());
        const auto second = rig.navigation.handle(NavigationEvent(QuarnViews::HOME, {}, NavigatorAction::REPLACE));
        QCOMPARE(kindOf(second.kind), QStringLiteral("dropped"));
        // The dropped request was for Home, which would have signed out had it been carried out.
        QCOMPARE(rig.signOuts, 0);
        // Takes the held change to its end; without it settle() would wait in vain.
        rig.navigator.stepTransition(1);
        QVERIFY(rig.settle());
        QCOMPARE(rig.stack(), (QStringList{"Learn", "Search"}));
    }

    // A pop hands the popped screen's object back to the screen below, before it is active again.
    void popHandsTheObjectBack() {
        Rig rig;
        rig.build({"Learn"});
        rig.navigation.handle(NavigationEvent(QuarnViews::SEARCH, QStringLiteral("word")));
        QVERIFY(rig.settle());
        rig.navigation.handle(NavigationEvent(QString(), {}, NavigatorAction::POP));
        QVERIFY(rig.settle());
        QCOMPARE(rig.stack(), QStringList{"Learn"});
        // "word" travelled as the request's data into SearchView, createReturnObject() turned it
        // into "picked: word", and the Learn screen holds that after the pop.
        QCOMPARE(rig.navigator.activeView()->returnedObject().toString(), QStringLiteral("picked: word"));
    }

    // Every new screen gets the request's data.
    void dataReachesTheNewScreen() {
        Rig rig;
        rig.build({"Learn"});
        // The Learn screen was built without data, so "ala" on the top screen can only have come
        // with this request.
        rig.navigation.handle(NavigationEvent(QuarnViews::LOG_IN_USER, QStringLiteral("ala"), NavigatorAction::REPLACE));
        QVERIFY(rig.settle());
        QCOMPARE(rig.stack(), QStringList{"LogIn"});
        QCOMPARE(rig.navigator.activeView()->data().toString(), QStringLiteral("ala"));
    }
};

// Unlike the key tests, these show widgets, so they need the full QApplication that this macro
// creates.
QTEST_MAIN(TestNavigationRules)
#include "tst_navigationrules.moc"
