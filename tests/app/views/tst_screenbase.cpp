/*
 * Checks what screens derived from MiraboViewBase share: the QuarnViews tables that turn page
 * names and learning modes into classes, the navigation requests they send out, the busy indicator
 * and the lifetime of their commands and listeners. FirstView is a bare screen for these checks,
 * and Root stands where the application would, copying each navigation request that bubbles up to
 * it. The root dispatcher and the busy indicator are static, so tests in this process share them;
 * Root takes its registration back when it goes.
 */
#include "app/events/NavigationEvent.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/NotYetImplementedView.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/ViewData.h"
#include "client/api/call/LearningCalls.h"
#include "client/model/FlashcardAnswer.h"
#include "support/CommandProbe.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"

#include <QtTest>

#include <stdexcept>

using namespace app;

namespace {

// Q_OBJECT gives this screen its own staticMetaObject, which the registry test compares by
// address; without it the inherited one would be used.
class FirstView : public MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit FirstView(QWidget* parent = nullptr) : MiraboViewBase(parent) {}
};

// One correct answer given at 12500 ms. Seconds are rounded in the payload, so it reads 7_13, the
// key that the reply in goneScreenIsNeverCalledBack carries.
std::shared_ptr<client::RespondToFlashcardsBatch> batch() {
    return std::make_shared<client::RespondToFlashcardsBatch>(QList<client::FlashcardAnswer>{client::FlashcardAnswer(
        7, client::LearnAnswer::CORRECT, client::LearnMode::TEXT, 900, QDateTime::fromMSecsSinceEpoch(12500, Qt::UTC))});
}

// Catches what bubbles out of the screens.
struct Root : platform::EventDispatcher {
    QList<std::shared_ptr<NavigationEvent>> navigations;
    // The listener captures this, so a Root must stay where it was built. The event belongs to
    // whoever dispatches it, hence the clone. The handle is declared after the list and is
    // therefore destroyed before it.
    platform::ListenerHandle handle = addEventListener(NavigationEvent::NAVIGATE, [this](platform::Event& e) {
        navigations << std::static_pointer_cast<NavigationEvent>(
            static_cast<NavigationEvent&>(e).clone());
    });
    Root() { MiraboViewBase::setRootDispatcher(this); }
    ~Root() { MiraboViewBase::setRootDispatcher(nullptr); }
};

} // namespace

class TestScreenBase : public QObject {
    Q_OBJECT
private slots:
    // A page without a screen is answered with an empty name and not with an exception, unlike an
    // unknown mode or class below.
    void registryNamesTheScreens_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("view");
        QTest::newRow("multiple choice") << "QUIZ_CHOOSE" << "ChooseQuizView";
        QTest::newRow("learn") << "LEARN" << "BrowseFoldersView";
        QTest::newRow("what's new") << "WHATS_NEW" << "WhatsNewView";
        QTest::newRow("no such constant") << "LOG_IN_USER" << "";
        QTest::newRow("empty") << "" << "";
    }
    void registryNamesTheScreens() {
        QFETCH(QString, page);
        QFETCH(QString, view);
        QCOMPARE(QuarnViews::getViewForPage(page), view);
    }

    // A learning screen remembers its mode by name and finds its class again from it.
    void learningModesRoundTrip() {
        // The position in this list is the mode number: mode 2 is QUIZ_CHOOSE, so both lookups
        // must lead to the same class.
        const QStringList names{"QUIZ_LOOKING", "QUIZ_TRUE_FALSE", "QUIZ_CHOOSE", "QUIZ_COPY", "QUIZ_TEXT"};
        for (int mode = 0; mode < 5; ++mode) {
            const QString view = QuarnViews::getViewForMode(mode);
            QCOMPARE(QuarnViews::getViewNameForClass(view), names[mode]);
            QCOMPARE(QuarnViews::getViewForPage(names[mode]), view);
        }
        // Modes 5 and 6 are accepted but lead to the placeholder; the first numbers outside the
        // range, 7 and -1, throw.
        QCOMPARE(QuarnViews::getViewForMode(5), QuarnViews::NOT_YET_IMPLEMENTED);
        QCOMPARE(QuarnViews::getViewForMode(6), QuarnViews::NOT_YET_IMPLEMENTED);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, QuarnViews::getViewForMode(7));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, QuarnViews::getViewForMode(-1));
        // Written as a try block because the text of the exception is compared too, which the
        // macro cannot do.
        try {
            QuarnViews::getViewNameForClass(QuarnViews::NOT_YET_IMPLEMENTED);
            QFAIL("the placeholder has no name");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("unknown view: NotYetImplementedView"));
        }
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, QuarnViews::getViewNameForClass(QuarnViews::LEARN));
    }

    void registeredClassesAreFoundByName() {
        registerViews();
        QCOMPARE(QuarnViews::metaObject(QuarnViews::NOT_YET_IMPLEMENTED), &NotYetImplementedView::staticMetaObject);
        QuarnViews::add<FirstView>();
        QCOMPARE(QuarnViews::metaObject("FirstView"), &FirstView::staticMetaObject);
        QCOMPARE(QuarnViews::metaObject("NoSuchView"), nullptr);
    }

    void navigationRequestDefaults() {
        NavigationEvent only(QuarnViews::SETTINGS);
        QCOMPARE(only.type(), QStringLiteral("navigate"));
        QCOMPARE(only.action(), QStringLiteral("push"));
        QVERIFY(!only.data().isValid());
        QVERIFY(!only.transition().has_value());
        QVERIFY(only.bubbles());
        QVERIFY(!only.cancelable());
        // The original is a temporary that dies with this statement, so the checks below read
        // values the clone holds by itself.
        auto copy = std::static_pointer_cast<NavigationEvent>(
            NavigationEvent(QuarnViews::LEARN, 5, NavigatorAction::POP_ALL, platform::ui::Transition::crossFade(100))
                .clone());
        QCOMPARE(copy->view(), QuarnViews::LEARN);
        QCOMPARE(copy->data(), QVariant(5));
        QCOMPARE(copy->action(), QStringLiteral("popAll"));
        QVERIFY(copy->transition().has_value());
    }

    // A request dispatched on a screen inside other widgets reaches the application.
    void requestsBubbleToTheApplication() {
        // Declared before the window so that the screen, a child of the window, is destroyed while
        // the root still exists.
        Root root;
        QWidget window;
        auto* screen = new FirstView(&window);
        auto data = ViewData::forWhatsNew();
        data->navigateTo(QuarnViews::LEARN).usingData(3);
        screen->navigate(QuarnViews::WHATS_NEW, ViewData::wrap(data), NavigatorAction::REPLACE);
        QCOMPARE(root.navigations.size(), 1);
        const auto& request = *root.navigations.first();
        QCOMPARE(request.view(), QuarnViews::WHATS_NEW);
        QCOMPARE(request.action(), NavigatorAction::REPLACE);
        auto handed = viewDataAs<WhatsNewViewData>(request.data());
        QVERIFY(handed);
        // The same address on both sides: the QVariant hands over the shared object, not a copy. A
        // QVariant of another type, as in the last check, gives an empty pointer.
        QCOMPARE(handed.get(), data.get());
        QCOMPARE(handed->followingView(), QuarnViews::LEARN);
        QCOMPARE(handed->followingViewData(), QVariant(3));
        QVERIFY(!viewDataAs<WhatsNewViewData>(QVariant(3)));
    }

    void newestScreenHoldsTheBusyIndicator() {
        auto first = std::make_unique<FirstView>();
        auto second = std::make_unique<FirstView>();
        second->resize(481, 800);
        QWidget* busy = MiraboViewBase::busyIndicator();
        QCOMPARE(busy->parentWidget(), second.get());
        QVERIFY(!first->isBusy());
        // The older screen asks, but the indicator stays with the newest one, so it is the newest
        // that reports being busy.
        first->setBusy(true);
        QCOMPARE(busy->parentWidget(), second.get());
        QVERIFY(second->isBusy());
        // Centred with whole-number division: (481 - 240) / 2 = 120 across and (800 - 240) / 2 =
        // 280 down.
        QCOMPARE(busy->geometry(), QRect(120, 280, 240, 240));
        second->setBusy(false);
        QVERIFY(!first->isBusy());

        // The holder is gone: the indicator outlives it, and the next screen that is busy takes it.
        second.reset();
        QCOMPARE(MiraboViewBase::busyIndicator(), busy);
        QVERIFY(!busy->parentWidget());
        first->setBusy(true);
        QCOMPARE(busy->parentWidget(), first.get());
        first->setBusy(false);
    }

    // A screen destroyed while its request is out is never called back; the reply still ends the
    // command for the queues.
    void goneScreenIsNeverCalledBack() {
        testsupport::ShellFixture shell;
        shell.context->networkMonitor().setAvailable(true);
        int called = 0;
        auto command = batch();
        // Registered before the screen sends the command, so a count of 0 at the end shows that
        // destroying the screen also silences callbacks added earlier.
        command->addCallback([&called](platform::Event&) { ++called; });
        auto screen = std::make_unique<FirstView>();
        screen->call(command);
        QCOMPARE(screen->commands().size(), std::size_t(1));
        screen.reset();

        testsupport::RecordingMiraboApi api;
        // Attached after the screen is gone, as a queue would be, so it still hears the end of the
        // command.
        testsupport::CommandProbe probe(*command);
        command->call(api, client::CallMode::REQUIRED);
        client::RpcResultEvent reply;
        reply.statusCode = 200;
        reply.body = R"({"7_13":"ok"})";
        api.last().responder->result(reply);
        QTRY_VERIFY(probe.answered());
        QCOMPARE(called, 0);
    }

    void keptListenersGoWithTheScreen() {
        platform::EventDispatcher source;
        int heard = 0;
        auto screen = std::make_unique<FirstView>();
        // The screen takes over the listener handle. Only the first of the two dispatches is
        // heard, and the source is left with no listener.
        screen->keep(source.addEventListener("connected", [&heard](platform::Event&) { ++heard; }));
        source.dispatchEvent(platform::Event("connected"));
        screen.reset();
        source.dispatchEvent(platform::Event("connected"));
        QCOMPARE(heard, 1);
        QCOMPARE(source.listenerCount("connected"), 0);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless variant.
QTEST_MAIN(TestScreenBase)
#include "tst_screenbase.moc"
