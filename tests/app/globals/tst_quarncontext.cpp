/*
 * Checks how the context sorts API commands into a call, a system and a postponed queue, hands
 * them to the facade in passes, and keeps postponed ones stored per user until a reply settles
 * them. Most tests build their own ShellFixture, whose recording facade lists handed-over commands
 * in calls and saved queues in stored. The facade's ongoing count acts as the throttle: a test
 * sets it to 5 or more to hold commands back, lowers it, then runs a pass with a CONNECTED event
 * or waits for the timer. Replies are played by the test, which dispatches them on the command
 * itself, and their kind decides whether a postponed command is forgotten or queued again.
 */
#include "app/events/NetworkEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/Locale.h"
#include "client/api/AbstractCommand.h"
#include "client/api/Mirabo.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/NetworkAccess.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/event/FaultEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "platform/amf/TypeRegistry.h"
#include "support/LogRecorder.h"
#include "support/ShellFixture.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QtTest>

using namespace app;
using client::CallMode;
using testsupport::ShellFixture;

namespace {

// A command that only records whether its callbacks ran. Registered under an alias, like the
// commands that may wait in the postponed queue.
class ProbeCommand : public client::AbstractCommand {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    ProbeCommand() = default;
    explicit ProbeCommand(QString text) : text(std::move(text)) {}
    // A MEMBER property can be read and written by name through the meta-object without accessors.
    // The tests see it in the offline warning, ProbeCommand{text="p"}, and on the fresh copy that
    // is queued after a request got no reply.
    QString text;
};

// The default text "p" is part of the warning that the OPTIONAL row of offline_data expects, so
// changing it breaks that row. The test shares ownership of the command and can answer it after
// the context has handed it over.
std::shared_ptr<ProbeCommand> probe(const QString& text = QStringLiteral("p")) {
    return std::make_shared<ProbeCommand>(text);
}

// A null pointer or a command of another type fails the cast and gives a null string. In the lists
// built below such a command still takes a place, so positions and counts stay right.
QString textOf(const client::CommandPtr& command) {
    auto* p = dynamic_cast<ProbeCommand*>(command.get());
    return p ? p->text : QString();
}

// Keeps the queue's order, front first, so a comparison with a list of texts checks the order as
// well as the content.
QStringList texts(const client::CallQueue& queue) {
    QStringList out;
    for (const auto& record : queue)
        out << textOf(record.command);
    return out;
}

// Lists the commands in the order of hand-over, across the three queues. Answering a command does
// not remove it here, so a request that is sent again shows up twice.
QStringList sentTexts(const testsupport::RecordingFacade& facade) {
    QStringList out;
    for (const auto& c : facade.calls)
        out << textOf(c.command);
    return out;
}

// Only dispatches the event. Whether the network counts as available is set apart from it with
// setAvailable(), and a test that needs both does both.
void sendNetworkEvent(QuarnContext& context, const QString& type) {
    context.networkMonitor().dispatchEvent(std::make_shared<NetworkEvent>(type));
}

// The reply of a request as the facade's re-dispatch sees it on the command.
// Waits until the context's pass timer has fired `count` more times.
bool waitForPasses(const QuarnContext& context, int count) {
    QSignalSpy spy(const_cast<QTimer*>(&context.passTimer()), &QTimer::timeout);
    // The spy counts from its construction, so earlier ticks are left out. Each wait() returns at
    // the next tick: two passes take two rounds, about a second at the 500 ms interval. Ten
    // seconds without a tick, as with a stopped timer, give false.
    while (spy.count() < count)
        if (!spy.wait(10000))
            return false;
    return true;
}

// Plays a reply by dispatching it on the command, with an empty result value. A NullEvent as cause
// stands for success, a fault event for failure. The pointer is taken by value, so a caller can go
// on using its own copy of the cause.
void answer(const client::CommandPtr& command, platform::EventPtr cause) {
    command->dispatchEvent(std::make_shared<client::MiraboCommandEvent>(std::move(cause), QVariant()));
}

// The status, not the fault code, tells the cases apart. With 0 or -1 the context treats the
// request as never answered and queues it again; with 503 the same fault code counts as an answer
// and the request is done.
platform::EventPtr transportFault(qint32 status = -1) {
    client::RpcFault fault;
    fault.faultCode = QStringLiteral("Client.Error.MessageSend");
    return std::make_shared<client::GenericFaultEvent>(fault, status);
}

} // namespace

// Qt Test runs each private slot as a test, except that initTestCase() runs once up front and a
// slot ending in _data fills the table for its namesake, which then runs once per row. Fixtures
// are local to a test or row, so queues and recorded calls start afresh.
class TestQuarnContext : public QObject {
    Q_OBJECT
private slots:
    // The registry is a single shared instance, so registering once, before the first test, serves
    // the tests that follow.
    void initTestCase() {
        platform::TypeRegistry::instance().registerType<ProbeCommand>(QStringLiteral("test::ProbeCommand"),
                                                                       QStringLiteral("ProbeCommand"));
    }

    // The rows fix which flag wins when several are set. FORCE_CALL and LOGOUT go out at once,
    // even with POSTPONABLE; POSTPONABLE wins over BACKGROUND; SYSTEM, BACKGROUND or OPTIONAL lead
    // to the system queue, even beside REQUIRED. A mode with none of these, 0 included, lands in
    // the call queue.
    void routing_data() {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<QString>("where");
        // Written as 0u because a cell must have exactly the type of its column; the constants
        // below are cast to uint for the same reason.
        QTest::newRow("0") << 0u << "call";
        QTest::newRow("REQUIRED") << uint(CallMode::REQUIRED) << "call";
        QTest::newRow("NEVER_FROM_CACHE") << uint(CallMode::NEVER_FROM_CACHE) << "call";
        QTest::newRow("POSTPONABLE") << uint(CallMode::POSTPONABLE) << "postponed";
        QTest::newRow("POSTPONABLE|BACKGROUND") << uint(CallMode::POSTPONABLE | CallMode::BACKGROUND) << "postponed";
        QTest::newRow("SYSTEM") << uint(CallMode::SYSTEM) << "system";
        QTest::newRow("BACKGROUND") << uint(CallMode::BACKGROUND) << "system";
        QTest::newRow("OPTIONAL") << uint(CallMode::OPTIONAL) << "system";
        QTest::newRow("SYSTEM|OPTIONAL") << uint(CallMode::SYSTEM | CallMode::OPTIONAL) << "system";
        QTest::newRow("REQUIRED|BACKGROUND") << uint(CallMode::REQUIRED | CallMode::BACKGROUND) << "system";
        QTest::newRow("FORCE_CALL") << uint(CallMode::FORCE_CALL) << "now";
        QTest::newRow("FORCE_CALL|POSTPONABLE") << uint(CallMode::FORCE_CALL | CallMode::POSTPONABLE) << "now";
        QTest::newRow("LOGOUT") << uint(CallMode::LOGOUT) << "now";
    }
    // call() runs a pass of its own before it returns. With fewer than 5 requests running the
    // command would already have left its queue when the sizes are checked.
    void routing() {
        QFETCH(uint, mode);
        QFETCH(QString, where);
        ShellFixture f;
        f.facade->ongoing = 5; // no pass hands anything over
        auto command = probe();
        f.context->call(command, mode);

        // The three sizes are checked for every row, so a command put into two queues, or queued
        // as well as sent, fails too.
        QCOMPARE(f.context->callQueue().size(), where == "call" ? 1 : 0);
        QCOMPARE(f.context->systemQueue().size(), where == "system" ? 1 : 0);
        QCOMPARE(f.context->postponedQueue().size(), where == "postponed" ? 1 : 0);
        if (where == "now") {
            QCOMPARE(f.facade->calls.size(), size_t(1));
            QCOMPARE(f.facade->calls[0].command, client::CommandPtr(command));
            // A command sent at once is handed over as SYSTEM whatever flags it came with:
            // FORCE_CALL|POSTPONABLE arrives as plain SYSTEM. A queued command, in the other
            // branch, keeps its mode unchanged.
            QCOMPARE(f.facade->calls[0].mode, uint(CallMode::SYSTEM));
        } else {
            QVERIFY(f.facade->calls.empty());
            QCOMPARE((where == "call"        ? f.context->callQueue()
                      : where == "system"    ? f.context->systemQueue()
                                             : f.context->postponedQueue())[0].mode,
                     mode);
        }
    }

    // Without a network only the POSTPONABLE command waits, while FORCE_CALL and LOGOUT still
    // reach the facade. The others are dropped with a warning, and the one for OPTIONAL names the
    // command and its properties.
    void offline_data() {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("warning");
        QTest::newRow("REQUIRED") << uint(CallMode::REQUIRED) << "dropped" << "no net connection";
        QTest::newRow("BACKGROUND") << uint(CallMode::BACKGROUND) << "dropped" << "no net connection";
        QTest::newRow("OPTIONAL") << uint(CallMode::OPTIONAL) << "dropped"
                                  << "No network, dropping command ProbeCommand{text=\"p\"}";
        QTest::newRow("POSTPONABLE") << uint(CallMode::POSTPONABLE) << "waits" << "";
        QTest::newRow("FORCE_CALL") << uint(CallMode::FORCE_CALL) << "sent" << "";
        QTest::newRow("LOGOUT") << uint(CallMode::LOGOUT) << "sent" << "";
    }
    void offline() {
        QFETCH(uint, mode);
        QFETCH(QString, outcome);
        QFETCH(QString, warning);
        ShellFixture f;
        f.context->networkMonitor().setAvailable(false);
        // Set up before call(), since the warning is logged while call() runs. Recording is
        // limited to the context's own logger, so messages of other loggers do not disturb the
        // exact comparison below.
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.QuarnContext")});
        bool ran = false;
        auto command = probe();
        // Added before call(), so that the callback is already in place when the context drops the
        // command; otherwise the check that it never runs would prove little.
        command->addCallback([&ran](platform::Event&) { ran = true; });
        f.context->call(command, mode);

        QCOMPARE(f.facade->calls.size(), size_t(outcome == "sent" ? 1 : 0));
        QVERIFY(f.context->callQueue().isEmpty());
        QVERIFY(f.context->systemQueue().isEmpty());
        QCOMPARE(f.context->postponedQueue().size(), outcome == "waits" ? 1 : 0);
        // A row without a warning must compare with an empty list. QStringList{warning} would then
        // hold one empty entry and never match a log without warnings.
        QCOMPARE(log.messages(platform::LogLevel::Warn), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (outcome == "dropped") {
            // Cancelled: an answer that would still come runs no callback.
            client::NullEvent event;
            command->doProcessCallbacks(event);
            QVERIFY(!ran);
        }
    }

    // Of two commands called offline only the postponable one is remembered. The REQUIRED one was
    // dropped at the call and does not come back with the network.
    void postponedGoesOutAfterConnected() {
        ShellFixture f;
        f.context->networkMonitor().setAvailable(false);
        f.context->call(probe("report"), CallMode::POSTPONABLE);
        f.context->call(probe("dropped"), CallMode::REQUIRED);
        QVERIFY(f.facade->calls.empty());

        // Made available before the event, because a pass that runs while the network is
        // unavailable sends nothing.
        f.context->networkMonitor().setAvailable(true);
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(sentTexts(*f.facade), QStringList{"report"});
        // Leaving a queue does not change the mode, unlike the direct way out in routing(), which
        // turns it into SYSTEM.
        QCOMPARE(f.facade->calls[0].mode, uint(CallMode::POSTPONABLE));
    }

    // The limit of 5 only decides whether a pass starts. With 4 running, all three commands go
    // out, not just the one that would bring the count to 5.
    void passStartsBelowFive_data() {
        QTest::addColumn<quint32>("running");
        QTest::addColumn<int>("handedOver");
        QTest::newRow("5 running") << 5u << 0;
        QTest::newRow("6 running") << 6u << 0;
        QTest::newRow("4 running") << 4u << 3;
        QTest::newRow("none running") << 0u << 3;
    }
    void passStartsBelowFive() {
        QFETCH(quint32, running);
        QFETCH(int, handedOver);
        ShellFixture f;
        // Far above the limit while the queue is filled, since each call() tries a pass and would
        // otherwise send its command straight away.
        f.facade->ongoing = 99;
        for (const char* t : {"a", "b", "c"})
            f.context->call(probe(t), CallMode::REQUIRED);
        f.facade->ongoing = running;
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED); // runs a pass
        QCOMPARE(int(f.facade->calls.size()), handedOver);
        QCOMPARE(f.context->callQueue().size(), 3 - handedOver);
    }

    // A second limit holds inside a pass: once started, it hands over only while fewer than 50
    // requests run. The 30 postponed commands raise the count from 4 to 34, which leaves room for
    // 16 more, so the call queue is cut short and the system queue gets no turn.
    void eachQueueDrainedBelowFifty() {
        ShellFixture f;
        f.facade->ongoing = 99;
        for (int i = 0; i < 30; ++i)
            f.context->call(probe(QStringLiteral("p%1").arg(i)), CallMode::POSTPONABLE);
        for (int i = 0; i < 30; ++i)
            f.context->call(probe(QStringLiteral("c%1").arg(i)), CallMode::REQUIRED);
        for (int i = 0; i < 30; ++i)
            f.context->call(probe(QStringLiteral("s%1").arg(i)), CallMode::BACKGROUND);
        // 4 running: the pass starts; every hand-over adds a running request.
        f.facade->ongoing = 4;
        f.facade->requestsPerCall = 1;
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);

        // 46 requests go out: all 30 postponed, then 16 of the call queue; the system queue waits.
        QCOMPARE(int(f.facade->calls.size()), 46);
        QCOMPARE(f.facade->ongoing, 50u);
        // Places 0 to 29 hold p0 to p29 and places 30 to 45 hold c0 to c15. The cut falls between
        // c15 and c16, so c16 must now be at the front of the 14 that remain.
        QCOMPARE(sentTexts(*f.facade).first(), QStringLiteral("p0"));
        QCOMPARE(sentTexts(*f.facade).at(29), QStringLiteral("p29"));
        QCOMPARE(sentTexts(*f.facade).last(), QStringLiteral("c15"));
        QCOMPARE(f.context->callQueue().size(), 14);
        QCOMPARE(texts(f.context->callQueue()).first(), QStringLiteral("c16"));
        QCOMPARE(f.context->systemQueue().size(), 30);
    }

    // The commands are queued in mixed order on purpose. The pass sorts by queue first, postponed
    // before call before system, and keeps the order of arrival within a queue, so p1 goes out
    // before c1 and s1 although it came third.
    void orderPostponedCallSystem() {
        ShellFixture f;
        f.facade->ongoing = 99;
        f.context->call(probe("s1"), CallMode::SYSTEM);
        f.context->call(probe("c1"), CallMode::REQUIRED);
        f.context->call(probe("p1"), CallMode::POSTPONABLE);
        f.context->call(probe("s2"), CallMode::OPTIONAL);
        f.context->call(probe("c2"), 0);
        f.context->call(probe("p2"), CallMode::POSTPONABLE);
        f.facade->ongoing = 0;
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(sentTexts(*f.facade), (QStringList{"p1", "p2", "c1", "c2", "s1", "s2"}));
        // Each mode arrives as it was given; even the 0 of c2 is not replaced by a default.
        QCOMPARE(f.facade->modes(), (QList<unsigned>{CallMode::POSTPONABLE, CallMode::POSTPONABLE, CallMode::REQUIRED,
                                                     0, CallMode::SYSTEM, CallMode::OPTIONAL}));
    }

    void passTimer() {
        ShellFixture f;
        // The interval is in milliseconds. The timer is idle as long as nothing has been called,
        // so an unused context does not tick.
        QCOMPARE(f.context->passTimer().interval(), 500);
        QVERIFY(!f.context->passTimer().isActive());

        // A pass that hands everything over finds the queues empty only at its next run.
        f.context->call(probe("a"), CallMode::REQUIRED);
        // The call itself ran a pass, so the command is with the facade before any tick. The timer
        // was started all the same and stops only when a tick finds nothing left to do.
        QCOMPARE(f.facade->calls.size(), size_t(1));
        QVERIFY(f.context->passTimer().isActive());
        // The QTRY macros run the event loop while they wait; without it the timer could not fire.
        // Ten seconds are only an upper bound, as the stop is due after a tick or two.
        QTRY_VERIFY_WITH_TIMEOUT(!f.context->passTimer().isActive(), 10000);

        // With 5 running the command waits; ticks hand it over once fewer run.
        f.facade->ongoing = 5;
        f.context->call(probe("b"), CallMode::REQUIRED);
        QVERIFY(f.context->passTimer().isActive());
        QCOMPARE(f.facade->calls.size(), size_t(1));
        f.facade->ongoing = 0;
        // No event is sent here, so it is the timer alone that picks up the lower count and sends
        // the second command.
        QTRY_COMPARE_WITH_TIMEOUT(f.facade->calls.size(), size_t(2), 10000);
        QCOMPARE(sentTexts(*f.facade).last(), QStringLiteral("b"));
    }

    void timerTickOfflineSendsNothing() {
        ShellFixture f;
        f.context->call(probe("p"), CallMode::POSTPONABLE);
        // The first command went out at once. Clearing the record lets the later check speak only
        // of what the tick sends; that command is in flight, not queued, so only "q" shows up in
        // the queue at the end.
        f.facade->calls.clear();
        f.facade->ongoing = 5;
        f.context->call(probe("q"), CallMode::POSTPONABLE);
        QVERIFY(f.context->passTimer().isActive());
        // Room for a pass again, so being offline is the one thing left that can hold "q" back.
        f.facade->ongoing = 0;
        f.context->networkMonitor().setAvailable(false);
        QSignalSpy ticks(const_cast<QTimer*>(&f.context->passTimer()), &QTimer::timeout);
        QVERIFY(ticks.wait(10000));
        QVERIFY(f.facade->calls.empty());
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"q"});
    }

    // A LOGOUT command goes out and takes whatever is still queued with it. What was meant for the
    // old session must not be sent afterwards, but the postponed report is kept in storage.
    void logoutEmptiesQueues() {
        ShellFixture f;
        f.facade->ongoing = 5;
        f.context->call(probe("c"), CallMode::REQUIRED);
        f.context->call(probe("s"), CallMode::BACKGROUND);
        f.context->call(probe("report"), CallMode::POSTPONABLE);
        f.context->call(probe("out"), CallMode::LOGOUT);

        QCOMPARE(sentTexts(*f.facade), QStringList{"out"});
        QVERIFY(f.context->callQueue().isEmpty());
        QVERIFY(f.context->systemQueue().isEmpty());
        QVERIFY(f.context->postponedQueue().isEmpty());
        f.facade->ongoing = 0;
        // This pass would have room to send, so an unchanged list shows that the queues were
        // really emptied and not merely held back.
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(sentTexts(*f.facade), QStringList{"out"});
        // The postponed report stays stored for the user, and a later save keeps it.
        QCOMPARE(texts(f.facade->stored.value("")), QStringList{"report"});
        // Back at the limit, so that "later" stays queued. The save must then add it behind the
        // stored report instead of overwriting the list with the current queue.
        f.facade->ongoing = 5;
        f.context->call(probe("later"), CallMode::POSTPONABLE);
        f.context->persistUserData();
        QCOMPARE(texts(f.facade->stored.value("")), (QStringList{"report", "later"}));
    }

    // A toast is shown only when the state differs from the one remembered. Going offline twice
    // gives one toast, CHECKING neither shows anything nor counts as a change, and of two
    // CONNECTED events only the first says that the network is back.
    void announcements() {
        ShellFixture f;
        // Nothing remembered: online; "connected" shows nothing but runs a pass.
        f.facade->ongoing = 5;
        f.context->call(probe("a"), CallMode::REQUIRED);
        f.facade->ongoing = 0;
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QVERIFY(f.native->toasts.isEmpty());
        QCOMPARE(f.facade->calls.size(), size_t(1));

        sendNetworkEvent(*f.context, NetworkEvent::DISCONNECTED);
        sendNetworkEvent(*f.context, NetworkEvent::DISCONNECTED);
        QCOMPARE(f.native->toasts, QStringList{Locale::getString("going_offline")});
        sendNetworkEvent(*f.context, NetworkEvent::CHECKING);
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(f.native->toasts, (QStringList{Locale::getString("going_offline"), Locale::getString("back_online")}));
        // The comparison above takes both sides from Locale and would also hold if the text were
        // missing, so its presence is checked separately.
        QVERIFY(!Locale::getString("back_online").isEmpty());
    }

    // The last announced state lives in the settings, not in the context. Loading an empty set
    // removes it, and the following CONNECTED neither shows a toast nor stores a new value; the
    // one toast counted is that for going offline.
    void announcementForgottenWithSettings() {
        ShellFixture f;
        sendNetworkEvent(*f.context, NetworkEvent::DISCONNECTED);
        QCOMPARE(QuarnSettings::getValue(QuarnContext::NETWORK_STATUS), QVariant(false));
        QuarnSettings::load({});
        // A reload forgets it; "connected" then counts as no change.
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(f.native->toasts.size(), 1);
        QVERIFY(!QuarnSettings::getValue(QuarnContext::NETWORK_STATUS).isValid());
    }

    // The name is trimmed at both ends, tabs included, while blanks inside it stay. Being logged
    // in takes both a user name and a password, so a name can be there for a user who does not
    // count as logged in.
    void nameAndLogged_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("logged");
        QTest::newRow("plain") << "ala" << "pw" << "ala" << true;
        QTest::newRow("blanks around") << "  ala ma kota \t" << "pw" << "ala ma kota" << true;
        QTest::newRow("no password") << "ala" << "" << "ala" << false;
        QTest::newRow("no user name") << "" << "pw" << "" << false;
    }
    void nameAndLogged() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, name);
        QFETCH(bool, logged);
        ShellFixture f;
        QCOMPARE(f.context->name(), QString());
        QVERIFY(!f.context->isLogged());
        f.context->logIn(client::Credentials(username, password));
        QCOMPARE(f.context->name(), name);
        QCOMPARE(f.context->isLogged(), logged);
    }

    // Signing in changes the owner of everything the context holds. Commands waiting in the call
    // and system queues are dropped, the postponed queue is saved for the previous user, and the
    // queue stored for the new user takes its place.
    void logInSetsUpTheFacade() {
        ShellFixture f;
        f.facade->stored.insert("ala", {client::CallCommand(probe("ala's"), CallMode::POSTPONABLE)});
        f.facade->ongoing = 5;
        f.context->call(probe("c"), CallMode::REQUIRED);
        f.context->call(probe("s"), CallMode::SYSTEM);
        f.context->call(probe("anon report"), CallMode::POSTPONABLE);
        // Any value other than 0 would do. It shows that an id left from the previous user is
        // reset on signing in.
        f.context->mySetsFolderId = 7;
        f.context->logIn(client::Credentials("ala", "pw"));

        QCOMPARE(f.facade->user(), QStringLiteral("ala"));
        QCOMPARE(f.facade->endpoint, QStringLiteral("https://127.0.0.1:9"));
        QCOMPARE(f.context->mySetsFolderId, 0u);
        QVERIFY(f.context->callQueue().isEmpty());
        QVERIFY(f.context->systemQueue().isEmpty());
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"ala's"});
        // The anonymous user's report is kept for that user.
        QCOMPARE(texts(f.facade->stored.value("")), QStringList{"anon report"});
        QVERIFY(f.facade->calls.empty());
    }

    // Nothing is saved by hand between queuing the report and signing out, so finding it stored
    // for "ala" shows that signing out does not lose it. The anonymous queue then replaces it in
    // memory.
    void logOutOfASignedInUser() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->storeCurrentSettings();
        f.context->setConfig({{"actionSpeechToText", true}});
        f.facade->stored.insert("", {client::CallCommand(probe("anon"), CallMode::POSTPONABLE)});
        f.facade->ongoing = 5;
        f.context->call(probe("c"), CallMode::REQUIRED);
        f.context->call(probe("ala report"), CallMode::POSTPONABLE);
        // Emptied just before signing out, so that the first entry afterwards is the first thing
        // logOut() does on the facade.
        f.facade->log.clear();
        f.context->logOut();

        QCOMPARE(f.facade->logOuts, 1);
        QVERIFY(!f.context->credentials());
        QVERIFY(f.context->config().isEmpty());
        QVERIFY(f.context->callQueue().isEmpty());
        // The report queued since the last save stays stored for the user who signed out.
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"ala report"});
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"anon"});
        // The order matters: the facade has to be told to log out while it still has the user's
        // credentials, and only then are they replaced.
        QCOMPARE(f.facade->log.first(), QStringLiteral("logOut"));
        QVERIFY(f.facade->log.contains("setCredentials "));
        // No user stored any more.
        QTRY_VERIFY(!f.context->credentialsFile().pending());
        QCOMPARE(f.makeContext().credentials(), std::nullopt);
        f.context->initializeContext();
        QTRY_VERIFY(f.context->isInitialized());
        QVERIFY(!f.context->credentials());
    }

    // With nobody signed in the facade is not touched and the waiting commands stay, unlike a real
    // sign-out. Only the config is cleared, and the settings file appears some time later, hence
    // the polling.
    void logOutWhenNotSignedIn() {
        ShellFixture f;
        f.facade->ongoing = 5;
        f.context->call(probe("c"), CallMode::REQUIRED);
        f.context->setConfig({{"k", 1}});
        f.context->logOut();
        QCOMPARE(f.facade->logOuts, 0);
        QCOMPARE(f.facade->credentialChanges, 0);
        QVERIFY(f.context->config().isEmpty());
        QCOMPARE(texts(f.context->callQueue()), QStringList{"c"});
        QTRY_VERIFY(QFile::exists(f.path("quarn/setting.so")));
    }

    void initializeWithStoredUser() {
        ShellFixture f;
        // The blanks are deliberate. They stay in the credentials, in the facade's user and in the
        // key of the stored queue; only name() trims them. Trimming the key as well would miss the
        // queue stored under " ala ".
        f.context->logIn(client::Credentials(" ala ", "pw"));
        f.context->storeCurrentSettings();
        // Cleared so that the later check of the facade's user can succeed only if the restarted
        // context sets the credentials again.
        f.facade->credentials.reset();
        f.facade->stored.insert(" ala ", {client::CallCommand(probe("queued"), CallMode::POSTPONABLE)});

        // The write may still be pending after storeCurrentSettings() has returned, so the test
        // lets it finish before another context takes over.
        QTRY_VERIFY(!f.context->credentialsFile().pending());
        QuarnContext& restarted = f.makeContext();
        restarted.initializeContext();
        // Initialization is not finished when initializeContext() returns; user, name and queue
        // are checked only after it reports its end.
        QTRY_VERIFY(restarted.isInitialized());
        QCOMPARE(restarted.credentials(), client::Credentials(" ala ", "pw"));
        QCOMPARE(restarted.name(), QStringLiteral("ala"));
        QCOMPARE(f.facade->user(), QStringLiteral(" ala "));
        QCOMPARE(texts(restarted.postponedQueue()), QStringList{"queued"});
    }

    // The queue loaded at the start and the commands added later form one list. Saving writes
    // both, the older first, so a start without a user does not wipe what an earlier run left.
    void initializeAnonymousKeepsItsQueue() {
        ShellFixture f;
        f.facade->stored.insert("", {client::CallCommand(probe("earlier"), CallMode::POSTPONABLE)});
        f.context->initializeContext();
        QTRY_VERIFY(f.context->isInitialized());
        QVERIFY(!f.context->credentials());
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"earlier"});
        f.facade->ongoing = 5;
        f.context->call(probe("now"), CallMode::POSTPONABLE);
        f.context->persistUserData();
        QCOMPARE(texts(f.facade->stored.value("")), (QStringList{"earlier", "now"}));
    }

    // Only a request that got no reply at all goes back into the queue. An error status or a
    // service fault shows that the server did answer, and sending the report again could deliver
    // it twice.
    void postponedInFlightIsKept_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("queuedAfter");
        QTest::newRow("result") << "result" << QStringList();
        QTest::newRow("no reply at all") << "transport" << QStringList{"report"};
        QTest::newRow("no status known") << "no status" << QStringList{"report"};
        QTest::newRow("error status") << "status 503" << QStringList();
        QTest::newRow("service fault") << "json" << QStringList();
    }
    void postponedInFlightIsKept() {
        QFETCH(QString, reply);
        QFETCH(QStringList, queuedAfter);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        auto report = probe("report");
        f.context->call(report, CallMode::POSTPONABLE);
        QCOMPARE(sentTexts(*f.facade), QStringList{"report"});
        // Saved while it waits for its reply.
        f.context->persistUserData();
        // A command in flight has left the queue but is still saved, because a run that ends
        // before the reply could not tell whether the report arrived.
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"report"});

        if (reply == "result")
            answer(report, std::make_shared<client::NullEvent>());
        else if (reply == "transport")
            answer(report, transportFault(0));
        else if (reply == "no status")
            answer(report, transportFault(-1));
        else if (reply == "status 503")
            answer(report, transportFault(503));
        else
            answer(report, std::make_shared<client::JsonFaultEvent>(client::Fault{}));
        QVERIFY(f.context->postponedInFlight().isEmpty());
        QCOMPARE(texts(f.context->postponedQueue()), queuedAfter);
        if (!queuedAfter.isEmpty()) {
            // A fresh command with the same stored properties, not the spent one.
            QVERIFY(f.context->postponedQueue()[0].command != client::CommandPtr(report));
            QCOMPARE(f.context->postponedQueue()[0].mode, uint(CallMode::POSTPONABLE));
            // The copy is not sent at once: the first repeat waits a second, as noReplyBacksOff()
            // shows, and goes out with a later tick of the timer.
            QTRY_COMPARE_WITH_TIMEOUT(sentTexts(*f.facade), (QStringList{"report", "report"}), 10000);
        }
    }

    // A screen whose own fault callback took the fault has told the learner, who saves again or
    // leaves: the request is forgotten, neither sent again nor saved for the next start.
    void postponedFaultTakenByTheScreenIsForgotten_data() {
        // The first row is the telling one: without a callback that takes the fault, the same
        // missing reply would put the report back into the queue.
        QTest::addColumn<QString>("reply");
        QTest::newRow("no reply at all") << "transport";
        QTest::newRow("error status") << "status 503";
        QTest::newRow("service fault") << "json";
    }
    void postponedFaultTakenByTheScreenIsForgotten() {
        QFETCH(QString, reply);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        auto report = probe("report");
        f.context->call(report, CallMode::POSTPONABLE);
        // Makes sure that the report really is in flight, so that the empty lists below are the
        // effect of the answer and not of a command that was never tracked.
        QCOMPARE(f.context->postponedInFlight().size(), 1);
        const platform::EventPtr cause = reply == "transport"    ? transportFault(0)
                                         : reply == "status 503" ? transportFault(503)
                                                                 : std::make_shared<client::JsonFaultEvent>(client::Fault{});
        // Kept by the command's callbacks: no MiraboCommandEvent goes on, only the answered one.
        report->dispatchEvent(std::make_shared<client::CommandAnsweredEvent>(cause, true));
        QVERIFY(f.context->postponedInFlight().isEmpty());
        QVERIFY(f.context->postponedQueue().isEmpty());
        // A user without an entry also yields an empty list, so this holds whether the context
        // removes the entry or stores an empty queue.
        QVERIFY(f.facade->stored.value("ala").isEmpty());
        f.context->persistUserData();
        QVERIFY(f.facade->stored.value("ala").isEmpty());
        QTest::qWait(50);
        QCOMPARE(sentTexts(*f.facade), QStringList{"report"});
    }

    // Both notices of one reply count once.
    void postponedAnsweredTwiceCountsOnce() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        auto report = probe("report");
        f.context->call(report, CallMode::POSTPONABLE);
        const platform::EventPtr cause = transportFault(0);
        answer(report, cause);
        // The first notice has already taken the report out of flight and queued its copy. This
        // one must find nothing in flight; handled again, it would leave two reports in the queue.
        report->dispatchEvent(std::make_shared<client::CommandAnsweredEvent>(cause, false));
        QVERIFY(f.context->postponedInFlight().isEmpty());
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"report"});
    }

    void postponedInFlightSurvivesSignOut() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        auto report = probe("report");
        f.context->call(report, CallMode::POSTPONABLE);
        f.context->logOut();
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"report"});
        // Its reply, if it still comes, changes nothing for the next user.
        answer(report, transportFault());
        // For a user still signed in, this fault would queue the report again. After the sign-out
        // it belongs to nobody in this context, and queuing it would send one user's report on
        // behalf of another.
        QVERIFY(f.context->postponedQueue().isEmpty());
    }

    // A report delivered in this run is gone from the stored queue too: signing out and in again
    // does not send it a second time.
    void deliveredReportIsNotSentAgain() {
        ShellFixture f;
        f.facade->stored.insert("ala", {client::CallCommand(probe("report"), CallMode::POSTPONABLE)});
        f.context->logIn(client::Credentials("ala", "pw"));
        // Any call will do, as it runs a pass. The report loaded at sign-in goes first because the
        // postponed queue is served before the call queue, which makes it calls[0].
        f.context->call(probe("list"), CallMode::REQUIRED);
        QCOMPARE(sentTexts(*f.facade), (QStringList{"report", "list"}));
        answer(f.facade->calls[0].command, std::make_shared<client::NullEvent>());
        QVERIFY(f.facade->stored.value("ala").isEmpty());

        f.context->logOut();
        f.context->logIn(client::Credentials("ala", "pw"));
        // Another pass with room to send. Had the report been loaded again from storage, it would
        // go out here ahead of "again".
        f.context->call(probe("again"), CallMode::REQUIRED);
        QVERIFY(f.context->postponedQueue().isEmpty());
        QCOMPARE(sentTexts(*f.facade), (QStringList{"report", "list", "again"}));
    }

    // Every change of the postponed requests is saved at once: a run that is killed loses none.
    void postponedQueueSavedOnEveryChange() {
        // persistUserData() is not called in this test, so whatever is in storage was written by
        // the change itself.
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.facade->ongoing = 5;
        f.context->call(probe("first"), CallMode::POSTPONABLE);
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"first"});
        f.context->call(probe("second"), CallMode::POSTPONABLE);
        QCOMPARE(texts(f.facade->stored.value("ala")), (QStringList{"first", "second"}));
        f.facade->ongoing = 0;
        sendNetworkEvent(*f.context, NetworkEvent::CONNECTED);
        QCOMPARE(sentTexts(*f.facade), (QStringList{"first", "second"}));
        // Answered out of order on purpose: the delivered second report must go and the first,
        // still unanswered, must stay. A context that just removed the oldest entry would fail.
        answer(f.facade->calls[1].command, std::make_shared<client::NullEvent>());
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"first"});
        answer(f.facade->calls[0].command, transportFault(0));
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"first"});
    }

    // A request that never gets a reply is sent again later and later, not at every pass.
    void noReplyBacksOff() {
        ShellFixture f;
        // The context reads this variable as its time, so the waits pass only when the test moves
        // it; the real timer still drives the passes.
        qint64 now = 0;
        f.context->setClock([&now] { return now; });
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->call(probe("report"), CallMode::POSTPONABLE);
        QTRY_COMPARE(f.facade->calls.size(), size_t(1));
        // Each step: the time on the context's clock, and how many sends there are after two
        // passes of its timer. Sent at once, after a second and after two more.
        const struct {
            qint64 at;
            size_t sent;
        } steps[] = {{999, 1}, {1000, 2}, {2999, 2}, {3000, 3}, {6999, 3}, {7000, 4}};
        size_t answered = 0;
        const auto answerAll = [&] {
            for (; answered < f.facade->calls.size(); ++answered)
                answer(f.facade->calls[answered].command, transportFault(-1));
        };
        // The wait doubles with every missing reply: sent at 0 and failed, the report is due at
        // 1000, then 2000 later at 3000, then 4000 later at 7000. Each due time is tested twice,
        // one millisecond early and exactly on it.
        for (const auto& step : steps) {
            // Called before the clock moves, so a failure is dated at the previous step. The
            // second send fails at 1000, not at 2999, and is therefore due at 3000. The counter
            // answered makes sure that each send is answered once.
            answerAll();
            now = step.at;
            // Two passes rather than one, to show that a further pass at the same time does not
            // send the report again while it is unanswered.
            QVERIFY(waitForPasses(*f.context, 2));
            QVERIFY2(f.facade->calls.size() == step.sent,
                     qPrintable(QStringLiteral("at %1 ms: %2 sent").arg(step.at).arg(f.facade->calls.size())));
        }
        answerAll();
        // After four sends and four failures there is still one report, not one for each attempt.
        QCOMPARE(texts(f.context->postponedQueue()), QStringList{"report"});
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"report"});
    }

    // When the facade throws, the context logs an error and goes on instead of passing the
    // exception to the caller. Neither command returns to its queue, so a failing one cannot be
    // tried again at every pass.
    void failedHandOver() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.facade->throwOnCall = true;
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.QuarnContext")});
        f.context->call(probe("report"), CallMode::POSTPONABLE);
        f.context->call(probe("list"), CallMode::REQUIRED);
        // One error for each command: the failure of the first does not keep the second from being
        // tried.
        QCOMPARE(log.messages(platform::LogLevel::Error).size(), 2);
        QVERIFY(f.context->postponedQueue().isEmpty());
        QVERIFY(f.context->callQueue().isEmpty());
        // The report waits for the next run of the application.
        f.context->persistUserData();
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"report"});
        f.context->logOut();
        QCOMPARE(texts(f.facade->stored.value("ala")), QStringList{"report"});
    }

    // Repeats the case of the missing reply with a real report command, to see that the rebuilt
    // copy carries its text and type and works as a full command.
    void reportRevivedAfterNoReply() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        auto report = std::make_shared<client::ReportError>("subject ### text", client::ReportError::TYPE_USER);
        f.context->call(report, CallMode::POSTPONABLE);
        answer(report, transportFault(0));
        QCOMPARE(f.context->postponedQueue().size(), 1);
        // A plain pointer into the queue's entry, valid only while that entry exists. No event
        // loop runs until the end of the test, so no tick can send the copy in between.
        auto* copy = dynamic_cast<client::ReportError*>(f.context->postponedQueue()[0].command.get());
        QVERIFY(copy);
        QVERIFY(copy != report.get());
        QCOMPARE(copy->text(), QStringLiteral("subject ### text"));
        QCOMPARE(copy->type(), client::ReportError::TYPE_USER);
        // A command that can make its request and share itself like one made by a screen.
        QVERIFY(copy->hasResponder());
        // Compares addresses as ICommand pointers. The cast adjusts the address if the base does
        // not lie at the start of the object.
        QCOMPARE(copy->shared().get(), static_cast<client::ICommand*>(copy));
    }

    void httpDefaults() {
        ShellFixture f;
        f.context->initializeContext();
        QNetworkAccessManager* manager = client::apiNetworkAccessManager();
        // In milliseconds, so a transfer without progress is given up after 20 seconds.
        QCOMPARE(manager->transferTimeout(), 20000);
        const QUrl url("https://127.0.0.1/");
        manager->cookieJar()->setCookiesFromUrl({QNetworkCookie("a", "b")}, url);
        // The cookie was set for this very URL, so an empty answer means that the jar does not
        // keep cookies, and no session can travel in them.
        QVERIFY(manager->cookieJar()->cookiesForUrl(url).isEmpty());
    }

    void oneContextOverTheOneFacade() {
        // With no instance set, instance() has to supply one itself, working on the real Mirabo
        // object instead of a recording facade. The same call at the end takes it away again, so
        // it does not leak into the next test.
        QuarnContext::setInstance(nullptr);
        // QCOMPARE needs both sides to have the same type, hence the cast to the interface.
        QCOMPARE(&QuarnContext::instance().api(), static_cast<client::IMirabo*>(&client::Mirabo::getInstance()));
        QCOMPARE(&QuarnContext::instance(), &QuarnContext::instance());
        QuarnContext::setInstance(nullptr);
    }

    // The listener is added on the context but the event is dispatched on the facade, so the count
    // reaches 1 only if the context passes the registration on.
    void listenersLandOnTheFacade() {
        ShellFixture f;
        int seen = 0;
        auto handle = f.context->addEventListener("getFolders", [&seen](platform::Event&) { ++seen; });
        f.facade->dispatchEvent(std::make_shared<platform::Event>("getFolders"));
        QCOMPARE(seen, 1);
    }
};

// Runs the tests with a QCoreApplication and no GUI, which provides the event loop that the timers
// and the waiting macros need. The include after it brings in the meta-object code, needed here
// because the Q_OBJECT classes are declared in a .cpp file.
QTEST_GUILESS_MAIN(TestQuarnContext)
#include "tst_quarncontext.moc"
