/*
 * Drives QuarnCommand and MiraboResponder through whole request cycles without a network.
 * TestCommand's doCall parks its responder in FakeApi::sent, and a test later answers that
 * responder with result() or fault(), which TestResponder turns into an event for the command's
 * callbacks. What the callbacks do not keep goes on to listeners for MIRABO_COMMAND, where
 * PassedOn gathers it. The count of ongoing requests is static on MiraboResponder and so shared by
 * all the tests, which is why init() resets it before each run.
 */
#include "client/api/CallMode.h"
#include "client/api/MiraboApi.h"
#include "client/api/MiraboCommandEvent.h"
#include "client/api/QuarnCommand.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "support/LogRecorder.h"
#include "support/NullMiraboApi.h"

#include <QtTest>

#include <stdexcept>

using namespace client;
using platform::Event;
using platform::EventPtr;

namespace {

// Keeps the responders of the requests it was given, so that the test answers them later.
class FakeApi : public testsupport::NullMiraboApi {
public:
    // One entry for each doCall that did not throw, so a command called twice puts the same
    // responder in here twice. These are owning pointers: while a request is unanswered, the entry
    // also keeps its command alive.
    std::vector<std::shared_ptr<MiraboResponder>> sent;
};

// Turns a transport reply into the command's event: a result into a GetFoldersEvent carrying the
// body, a fault into a GenericFaultEvent.
class TestResponder : public MiraboResponder {
public:
    using MiraboResponder::dispatchCommandEvent;
    // A copy of the reply as handleResult received it, so a test can inspect the headers after
    // result() has worked on them.
    RpcResultEvent lastResult;

protected:
    void handleResult(const RpcResultEvent& event) override {
        lastResult = event;
        dispatchCommandEvent(event.body, std::make_shared<GetFoldersEvent>(event.body, QString(), true));
    }
    // A fault has no body to hand on, so the result argument stays empty and the fault travels
    // inside the event, together with the status code.
    void handleFault(const RpcFaultEvent& event) override {
        dispatchCommandEvent({}, std::make_shared<GenericFaultEvent>(event.fault, event.statusCode));
    }
};

class TestCommand : public QuarnCommand {
public:
    // The type is passed on to the base class, where it selects the type of the event that
    // createResultEvent builds. Left out, the event gets GetFoldersEvent::GET_FOLDERS.
    explicit TestCommand(QString type = {})
        : QuarnCommand(resultEventClass<GetFoldersEvent>(), std::move(type)) {
        // The responder is good for one reply. Once that has been handled the command has no
        // responder left, and a further call() stops before doCall.
        setResponder(std::make_shared<TestResponder>());
    }
    int doCalls = 0;
    bool throwInDoCall = false;

protected:
    void doCall(MiraboApi& api) override {
        // Counted before the possible throw, so doCalls tells how often doCall was entered, not
        // how many requests were made.
        ++doCalls;
        if (throwInDoCall)
            throw std::runtime_error("no row");
        // The cast is unchecked, so a TestCommand may only be called with a FakeApi. A throw above
        // leaves sent untouched, as if no request had gone out.
        static_cast<FakeApi&>(api).sent.push_back(responder());
    }
};

// A call class that forgot to override doCall.
class NoDoCallCommand : public QuarnCommand {
public:
    // The class still compiles and can be constructed because the base has a doCall of its own;
    // the mistake shows only when call() reaches it and a std::logic_error comes out.
    NoDoCallCommand() : QuarnCommand(resultEventClass<LogInEvent>()) {
        setResponder(std::make_shared<TestResponder>());
    }
};

RpcResultEvent okReply(QByteArray body = "ok") {
    RpcResultEvent r;
    r.statusCode = 200;
    r.body = std::move(body);
    return r;
}

// Only the fault code is set, which is the one field the tests compare; the status code keeps its
// default.
RpcFaultEvent transportFault() {
    RpcFaultEvent f;
    f.fault.faultCode = QStringLiteral("Server.Error.Request");
    return f;
}

// Collects what a command passes on after its callbacks.
struct PassedOn {
    // The listener captures this, so a PassedOn has to stay at the address where it was built: do
    // not copy or move it.
    explicit PassedOn(ICommand& command)
        : handle(command.addTypedListener<MiraboCommandEvent>(
              MiraboCommandEvent::MIRABO_COMMAND, [this](MiraboCommandEvent& e) { causes.push_back(e.cause()); })) {}
    // Declared before handle on purpose: members are built in this order and destroyed in reverse,
    // so the list exists before the listener is registered and outlives the handle.
    std::vector<EventPtr> causes;
    platform::ListenerHandle handle;
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row, so a request left
    // unanswered in one row cannot shift the count in the next.
    void init() { MiraboResponder::resetCounters(); }

    void callbackOrderAndOneShot_data() {
        QTest::addColumn<QList<int>>("returns"); // 0 false, 1 true, 2 returns nothing
        QTest::addColumn<QList<int>>("expectedRuns");
        // Callbacks run in the order they were added until one returns true. Here callback 0
        // returns false, callback 1 returns true and callback 2 is not reached, so the runs are 0
        // and 1.
        QTest::newRow("second returns true") << QList<int>{0, 1, 0} << QList<int>{0, 1};
        QTest::newRow("first returns true") << QList<int>{1, 0} << QList<int>{0};
        QTest::newRow("none returns true") << QList<int>{0, 0, 0} << QList<int>{0, 1, 2};
        QTest::newRow("nothing returned counts as false") << QList<int>{2, 2} << QList<int>{0, 1};
        QTest::newRow("no callbacks") << QList<int>{} << QList<int>{};
    }
    void callbackOrderAndOneShot() {
        QFETCH(QList<int>, returns);
        QFETCH(QList<int>, expectedRuns);
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        QList<int> runs;
        for (int i = 0; i < returns.size(); ++i) {
            // addCallback takes callables that return bool as well as ones that return nothing, so
            // the two kinds need separate lambdas. The index is captured by value because i
            // changes with the loop.
            if (returns[i] == 2)
                command->addCallback([&runs, i](Event&) { runs << i; });
            else
                command->addCallback([&runs, i, r = returns[i]](Event&) { runs << i; return r == 1; });
        }
        // The reply is a result, so this callback has no fault to handle. It is there to show that
        // the fault list is emptied too.
        command->addFaultCallback([](QuarnFaultEvent&) { return true; });
        command->call(api, CallMode::REQUIRED);
        api.sent.at(0)->result(okReply());
        QCOMPARE(runs, expectedRuns);
        // Both lists are gone: running the callbacks again runs nothing.
        QVERIFY(!command->hasFaultCallback());
        runs.clear();
        GetFoldersEvent again;
        command->doProcessCallbacks(again);
        QVERIFY(runs.isEmpty());
    }

    void faultRouting_data() {
        QTest::addColumn<bool>("resultCallback");
        QTest::addColumn<bool>("faultCallback");
        QTest::addColumn<bool>("replyIsFault");
        QTest::addColumn<bool>("resultRan");
        QTest::addColumn<bool>("faultRan");
        // False in just the two rows where a fault callback ran. A result is passed on whether or
        // not a callback saw it, and a fault without a fault callback is passed on as well.
        QTest::addColumn<bool>("passedOn");
        QTest::newRow("result, result callback") << true << false << false << true << false << true;
        QTest::newRow("result, only a fault callback") << false << true << false << false << false << true;
        QTest::newRow("result, both") << true << true << false << true << false << true;
        QTest::newRow("fault, fault callback") << false << true << true << false << true << false;
        QTest::newRow("fault, only a result callback") << true << false << true << false << false << true;
        QTest::newRow("fault, both") << true << true << true << false << true << false;
        QTest::newRow("fault, no callback") << false << false << true << false << false << true;
    }
    void faultRouting() {
        QFETCH(bool, resultCallback);
        QFETCH(bool, faultCallback);
        QFETCH(bool, replyIsFault);
        QFETCH(bool, resultRan);
        QFETCH(bool, faultRan);
        QFETCH(bool, passedOn);
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        bool ranResult = false, ranFault = false;
        EventPtr seenByFaultCallback;
        if (resultCallback)
            command->addCallback([&](Event&) { ranResult = true; });
        // The callback returns nothing, yet the fault counts as kept, unlike in a result list
        // where that means false. The event is cloned because the reference is only good during
        // the callback, while the fault code is compared later.
        if (faultCallback)
            command->addFaultCallback([&](GenericFaultEvent& e) { ranFault = true; seenByFaultCallback = e.clone(); });
        PassedOn passed(*command);
        // Whatever the callbacks did, the command tells once that its reply was handled, and
        // whether its own fault callbacks kept the fault.
        QList<bool> answered;
        // Checks the order: when the passed-on event arrives, the answered notice must not have
        // been sent yet. A failing QVERIFY2 returns from this lambda only; the failure is recorded
        // and the test function carries on.
        auto notice = command->addTypedListener<MiraboCommandEvent>(MiraboCommandEvent::MIRABO_COMMAND, [&](MiraboCommandEvent&) {
            QVERIFY2(answered.isEmpty(), "passed on before the answered notice");
        });
        auto told = command->addTypedListener<CommandAnsweredEvent>(
            CommandAnsweredEvent::ANSWERED, [&](CommandAnsweredEvent& e) { answered << e.keptByCallbacks(); });
        command->call(api, CallMode::REQUIRED);
        if (replyIsFault)
            api.sent.at(0)->fault(transportFault());
        else
            api.sent.at(0)->result(okReply());
        // Exactly one notice, whose flag is the opposite of passedOn. For "fault, both" passedOn
        // is false and the list is {true}; for "result, both" it is {false}.
        QCOMPARE(answered, QList<bool>{!passedOn});
        QCOMPARE(ranResult, resultRan);
        QCOMPARE(ranFault, faultRan);
        QCOMPARE(passed.causes.size(), passedOn ? size_t(1) : size_t(0));
        if (passedOn) {
            QCOMPARE(passed.causes[0]->type(),
                     replyIsFault ? GenericFaultEvent::GENERIC_FAULT : GetFoldersEvent::GET_FOLDERS);
        }
        // Guarded by faultRan because seenByFaultCallback stays null when the fault callback did
        // not run.
        if (faultRan)
            QCOMPARE(static_cast<GenericFaultEvent&>(*seenByFaultCallback).fault().faultCode,
                     QStringLiteral("Server.Error.Request"));
        // Any reply uses the command up: both callback lists and the responder are dropped,
        // including a list that the reply did not touch.
        QVERIFY(!command->hasFaultCallback());
        QVERIFY(!command->hasResponder());
    }

    void passedOnCauseIsTheEventTheCallbacksSaw() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        const Event* inCallback = nullptr;
        command->addCallback([&](Event& e) { inCallback = &e; });
        PassedOn passed(*command);
        command->call(api, CallMode::REQUIRED);
        api.sent.at(0)->result(okReply("{}"));
        QCOMPARE(passed.causes.size(), size_t(1));
        // Compares addresses: listeners get the very object the callbacks got, not a clone, so a
        // change made by a callback is visible to them. inCallback is not dereferenced, and the
        // pointer held in causes keeps the event alive during the comparison.
        QCOMPARE(passed.causes[0].get(), inCallback);
        QCOMPARE(static_cast<GetFoldersEvent&>(*passed.causes[0]).data().toByteArray(), QByteArray("{}"));
    }

    void spentCommandSendsNothing() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        command->call(api, CallMode::REQUIRED);
        api.sent.at(0)->result(okReply());
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        bool ran = false;
        // Added after the reply, so it sits in a fresh list. It must not run, since the second
        // call() makes no request.
        command->addCallback([&](Event&) { ran = true; });
        // Installed after the first call, so it records what the second one logs.
        testsupport::LogRecorder log({QStringLiteral("api.Command")});
        // Without a responder the call logs one error and returns normally. doCall is not entered,
        // nothing is sent and the count does not go up, as no reply would ever bring it down
        // again.
        command->call(api, CallMode::REQUIRED);
        QCOMPARE(log.messages(platform::LogLevel::Error), QStringList{"responder is null!"});
        QCOMPARE(command->doCalls, 1);
        QCOMPARE(api.sent.size(), size_t(1));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QVERIFY(!ran);
    }

    void chainingReturnsTheCommand() {
        auto command = std::make_shared<TestCommand>();
        ICommand& chained = command->addCallback([](Event&) {}).addFaultCallback([](QuarnFaultEvent&) {});
        // The cast brings both sides to ICommand*, so that the comparison is between addresses of
        // the same base subobject.
        QCOMPARE(&chained, static_cast<ICommand*>(command.get()));
        QVERIFY(command->hasFaultCallback());
        // In one expression with the construction: shared() makes an owner before the temporary goes.
        CommandPtr owned = std::make_shared<TestCommand>()->addCallback([](Event&) {}).shared();
        QVERIFY(owned);
        // The temporary shared_ptr is gone by now, so owned is the only owner. A higher count
        // would mean that the command or one of its callbacks holds on to the command and would
        // leak it.
        QCOMPARE(owned.use_count(), 1);
    }

    void typedCallbacksSkipOtherClasses() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        QStringList runs;
        // Skipped because the event is a GetFoldersEvent. Its return value of true therefore does
        // not count either, and the next callback still gets its turn.
        command->addCallback([&](LogInEvent&) { runs << "login"; return true; });
        command->addCallback([&](GetFoldersEvent& e) { runs << e.type(); });
        command->call(api, CallMode::REQUIRED);
        api.sent.at(0)->result(okReply());
        QCOMPARE(runs, QStringList{GetFoldersEvent::GET_FOLDERS});
    }

    void createResultEvent_data() {
        QTest::addColumn<QString>("commandType");
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("none") << QString() << GetFoldersEvent::GET_FOLDERS;
        QTest::newRow("empty") << QStringLiteral("") << GetFoldersEvent::GET_FOLDERS;
        QTest::newRow("given") << GetFoldersEvent::GET_FOLDERS_BACKGROUND << GetFoldersEvent::GET_FOLDERS_BACKGROUND;
    }
    void createResultEvent() {
        QFETCH(QString, commandType);
        QFETCH(QString, expectedType);
        TestCommand command(commandType);
        Folders page(1, 0, 0, {Folder{}});
        EventPtr event = command.createResultEvent(QVariant::fromValue(page));
        // The dynamic_cast checks the class of the event apart from its type string, which differs
        // between the rows.
        auto* folders = dynamic_cast<GetFoldersEvent*>(event.get());
        QVERIFY(folders);
        QCOMPARE(folders->type(), expectedType);
        QVERIFY(folders->bubbles());
        QCOMPARE(folders->result(), page);
        QCOMPARE(command.resultEventName(), QStringLiteral("client::GetFoldersEvent"));
        QCOMPARE(command.property("resultEvent").toString(), QStringLiteral("client::GetFoldersEvent"));
        // This property gives the type as it was handed to the constructor, not the one the event
        // ended up with: in the first row the event has GET_FOLDERS although no type was given.
        QCOMPARE(command.property("resultEventType").toString(), commandType);
    }

    void isCountable_data() {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("countable");
        // One of the bits 1 and 4 is enough to make a mode countable, whatever other bits are set:
        // 20 is 16 + 4, and 4 | 64 gives the row named 68. The values below have neither bit.
        for (unsigned m : {1u, 4u, 5u, 20u, 4u | 64u})
            QTest::addRow("%u", m) << m << true;
        for (unsigned m : {0u, 2u, 8u, 16u, 32u, 64u, 128u})
            QTest::addRow("%u", m) << m << false;
    }
    void isCountable() {
        QFETCH(unsigned, mode);
        QFETCH(bool, countable);
        QCOMPARE(CallMode::isCountable(mode), countable);
    }

    void counter_data() {
        QTest::addColumn<unsigned>("mode");
        QTest::addColumn<bool>("resetBeforeReply");
        QTest::addColumn<bool>("replyIsFault");
        QTest::addColumn<quint32>("whileOut");
        QTest::newRow("counted result") << CallMode::REQUIRED << false << false << 1u;
        QTest::newRow("counted fault") << CallMode::POSTPONABLE << false << true << 1u;
        QTest::newRow("uncounted") << CallMode::BACKGROUND << false << false << 0u;
        // whileOut is read before the reset, so it is still 1 in this row.
        QTest::newRow("answered after resetCounters") << CallMode::REQUIRED << true << false << 1u;
    }
    void counter() {
        QFETCH(unsigned, mode);
        QFETCH(bool, resetBeforeReply);
        QFETCH(bool, replyIsFault);
        QFETCH(quint32, whileOut);
        FakeApi api;
        auto other = std::make_shared<TestCommand>();
        auto command = std::make_shared<TestCommand>();
        command->call(api, mode);
        QCOMPARE(MiraboResponder::ongoingRequests(), whileOut);
        if (resetBeforeReply)
            MiraboResponder::resetCounters();
        if (replyIsFault)
            api.sent.at(0)->fault(transportFault());
        else
            api.sent.at(0)->result(okReply());
        // The count is unsigned. In the reset row it is already 0 when the reply arrives, and
        // taking one off again would wrap it round to 4294967295.
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        if (resetBeforeReply) {
            // The late reply must not eat the count of a request made after the reset.
            other->call(api, CallMode::REQUIRED);
            // This request stays unanswered; init() clears its count before the next row.
            QCOMPARE(MiraboResponder::ongoingRequests(), 1u);
        }
    }

    void counterWhenDoCallThrows() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        command->throwInDoCall = true;
        // The exception leaves call() unchanged, but the count taken for the request has to be
        // given back first, since no reply will come to do it.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, command->call(api, CallMode::REQUIRED));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        // No request was made, so the command can still make it.
        QVERIFY(command->hasResponder());
        command->throwInDoCall = false;
        // The failed attempt stored nothing in sent, so entry 0 below belongs to this call.
        command->call(api, CallMode::REQUIRED);
        QCOMPARE(MiraboResponder::ongoingRequests(), 1u);
        api.sent.at(0)->result(okReply());
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    void abstractDoCall() {
        FakeApi api;
        auto command = std::make_shared<NoDoCallCommand>();
        try {
            command->call(api, CallMode::REQUIRED);
            // Reached only if call() returns normally. QFAIL then leaves the test function, so the
            // count below is not checked.
            QFAIL("no error raised");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Abstract implementation - calling not allowed"));
        }
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    void callingTwiceBeforeTheReplyCountsOnce_data() {
        QTest::addColumn<unsigned>("secondMode");
        QTest::newRow("counted twice") << CallMode::REQUIRED;
        QTest::newRow("then uncounted") << CallMode::BACKGROUND;
    }
    void callingTwiceBeforeTheReplyCountsOnce() {
        QFETCH(unsigned, secondMode);
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        int runs = 0;
        command->addCallback([&](Event&) { ++runs; });
        command->call(api, CallMode::REQUIRED);
        // The responder is still set while the reply is outstanding, so doCall runs again and a
        // second request goes out. The count belongs to the responder and stays at 1; in the
        // second row the uncounted mode does not take back the first call's count either.
        command->call(api, secondMode);
        QCOMPARE(api.sent.size(), size_t(2));
        QCOMPARE(MiraboResponder::ongoingRequests(), 1u);
        api.sent.at(0)->result(okReply());
        api.sent.at(1)->result(okReply()); // the same responder: handled once
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QCOMPARE(runs, 1);
    }

    void callbackThatThrows() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        bool secondRan = false;
        // The return type is spelled out because a body that only throws would be deduced as
        // returning void.
        command->addCallback([](Event&) -> bool { throw std::runtime_error("screen bug"); });
        command->addCallback([&](Event&) { secondRan = true; });
        command->addFaultCallback([](QuarnFaultEvent&) { return true; });
        PassedOn passed(*command);
        command->call(api, CallMode::REQUIRED);
        // The exception passes through result() to whoever delivered the reply. The command must
        // be used up all the same: lists and responder dropped and the count back at 0. The event
        // is not passed on in this case.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, api.sent.at(0)->result(okReply()));
        QVERIFY(!secondRan);
        QVERIFY(!command->hasFaultCallback());
        QVERIFY(passed.causes.empty());
        QVERIFY(!command->hasResponder());
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    void cancelDuringRequest() {
        FakeApi api;
        auto command = std::make_shared<TestCommand>();
        bool ran = false;
        command->addCallback([&](Event&) { ran = true; });
        command->addFaultCallback([&](QuarnFaultEvent&) { ran = true; });
        PassedOn passed(*command);
        command->call(api, CallMode::REQUIRED);
        // Cancelling drops the callbacks, not the request. The reply still arrives, lowers the
        // count and, as no fault callback is left to keep it, is passed on to the listeners.
        command->cancel();
        api.sent.at(0)->fault(transportFault());
        QVERIFY(!ran);
        QCOMPARE(passed.causes.size(), size_t(1));
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    void requestKeepsItsCommandAlive() {
        FakeApi api;
        bool ran = false;
        std::weak_ptr<TestCommand> watch;
        {
            auto command = std::make_shared<TestCommand>();
            command->addCallback([&](Event&) { ran = true; });
            command->call(api, CallMode::REQUIRED);
            watch = command;
        }
        // The local pointer is gone, so it is the responder in api.sent that holds the command.
        QVERIFY(!watch.expired());
        api.sent.at(0)->result(okReply());
        QVERIFY(ran);
        // api.sent still holds the responder here, so answering must have made the responder let
        // go of its command.
        QVERIFY(watch.expired());
    }

    void responderDroppedUnansweredFreesTheCommand() {
        FakeApi api;
        std::weak_ptr<TestCommand> watch;
        {
            auto command = std::make_shared<TestCommand>();
            command->call(api, CallMode::BACKGROUND);
            watch = command;
        }
        QVERIFY(!watch.expired());
        // Drops the last outside reference to the responder without a reply. The command can go
        // only if it and its responder do not own each other in a cycle.
        api.sent.clear();
        QVERIFY(watch.expired());
    }

    void responderRecordsTheETagAndHandlesOneReply_data() {
        QTest::addColumn<QVariantMap>("headers");
        QTest::addColumn<QVariant>("etag");
        QTest::newRow("with ETag") << QVariantMap{{"ETag", "\"abc\""}} << QVariant(QStringLiteral("\"abc\""));
        // Without the header the key must still be there, holding an invalid QVariant, so a reader
        // can look it up in both cases.
        QTest::newRow("without") << QVariantMap{} << QVariant();
    }
    void responderRecordsTheETagAndHandlesOneReply() {
        QFETCH(QVariantMap, headers);
        QFETCH(QVariant, etag);
        auto responder = std::make_shared<TestResponder>();
        int events = 0;
        // The responder is used here without a command, so the test listens on it directly. The
        // handle is kept in a variable to hold the registration for the whole test.
        auto handle = responder->addEventListener(MiraboCommandEvent::MIRABO_COMMAND, [&](Event&) { ++events; });
        RpcResultEvent reply = okReply();
        reply.headers = headers;
        responder->result(reply);
        // The reply came in with "ETag" while the lookup uses the lower-case "etag": result() adds
        // that key before handleResult sees the event.
        QVERIFY(responder->lastResult.headers.contains(QStringLiteral("etag")));
        QCOMPARE(responder->lastResult.headers.value(QStringLiteral("etag")), etag);
        responder->result(okReply());
        responder->fault(transportFault());
        // The second result and the fault after it are ignored, whatever their kind, so a single
        // event comes out of three replies.
        QCOMPARE(events, 1);
        QVERIFY(responder->isAnswered());
    }
};

// Creates a QCoreApplication, so the tests need no display. The .moc include after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
