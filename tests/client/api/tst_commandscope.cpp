#include "client/api/CallMode.h"
#include "client/api/CommandScope.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/model/FlashcardAnswer.h"
#include "support/CommandProbe.h"
#include "support/RecordingMiraboApi.h"

#include <QtTest>

#include <memory>

using namespace client;
using testsupport::CommandProbe;
using testsupport::RecordingMiraboApi;

namespace {

// What a screen does with its commands: it holds a scope and binds every command it sends. The
// callbacks write into a log outside the screen, so that a callback run for a gone screen shows.
struct Screen {
    CommandScope commands;
};

std::shared_ptr<RespondToFlashcardsBatch> batch() {
    return std::make_shared<RespondToFlashcardsBatch>(QList<FlashcardAnswer>{
        FlashcardAnswer(7, LearnAnswer::CORRECT, LearnMode::TEXT, 900, QDateTime::fromMSecsSinceEpoch(12500, Qt::UTC))});
}

RpcResultEvent okReply() {
    RpcResultEvent reply;
    reply.statusCode = 200;
    reply.body = R"({"7_13":"ok"})";
    return reply;
}

RpcFaultEvent transportFault() {
    RpcFaultEvent fault;
    fault.fault.faultCode = QStringLiteral("Server.Error.Request");
    return fault;
}

// Sends a command bound to the screen's scope, with a result and a fault callback that write into
// the screen.
std::shared_ptr<RespondToFlashcardsBatch> send(Screen& screen, RecordingMiraboApi& api, QStringList& log) {
    auto command = batch();
    command->addCallback([&log](platform::Event&) { log << "result"; });
    command->addFaultCallback([&log](QuarnFaultEvent&) {
        log << "fault";
        return true;
    });
    screen.commands.bind(command)->call(api, CallMode::REQUIRED);
    return command;
}

void answer(RecordingMiraboApi& api, bool fault) {
    if (fault)
        api.last().responder->fault(transportFault());
    else
        api.last().responder->result(okReply());
}

} // namespace

class TestCommandScope : public QObject {
    Q_OBJECT
private slots:
    void replyReachesALiveOwner_data() {
        QTest::addColumn<bool>("fault");
        QTest::newRow("result") << false;
        QTest::newRow("fault") << true;
    }
    void replyReachesALiveOwner() {
        QFETCH(bool, fault);
        RecordingMiraboApi api;
        Screen screen;
        QStringList log;
        auto command = send(screen, api, log);
        answer(api, fault);
        QTRY_COMPARE(log, QStringList{fault ? "fault" : "result"});
    }

    // The owner is gone before the reply: none of its callbacks runs, and the reply still reaches
    // whoever listens after the command (a fault is not kept to the gone owner).
    void ownerDestroyedBeforeTheReply_data() {
        QTest::addColumn<bool>("fault");
        QTest::newRow("result") << false;
        QTest::newRow("fault") << true;
    }
    void ownerDestroyedBeforeTheReply() {
        QFETCH(bool, fault);
        RecordingMiraboApi api;
        auto screen = std::make_unique<Screen>();
        QStringList log;
        auto command = send(*screen, api, log);
        CommandProbe probe(*command);
        screen.reset();
        answer(api, fault);
        QTRY_VERIFY(probe.answered());
        QCOMPARE(log, QStringList());
        QVERIFY(fault ? probe.causeAs<QuarnFaultEvent>() != nullptr
                      : probe.causeAs<RespondToFlashcardsBatchEvent>() != nullptr);
        QVERIFY(!command->hasFaultCallback());
    }

    // A result callback that pops its own screen: the screen's callbacks after it do not run.
    void callbackThatEndsItsOwnerStopsTheNextOnes() {
        RecordingMiraboApi api;
        auto screen = std::make_unique<Screen>();
        int later = 0;
        auto command = batch();
        command->addCallback([&screen](platform::Event&) { screen.reset(); });
        command->addCallback([&later](platform::Event&) { ++later; });
        screen->commands.bind(command)->call(api, CallMode::REQUIRED);
        CommandProbe probe(*command);
        answer(api, false);
        QTRY_VERIFY(probe.answered());
        QVERIFY(!screen);
        QCOMPARE(later, 0);
    }

    // The scope keeps no command alive, forgets the ones that are done, and serves again after
    // cancelAll (a screen shown again).
    void scopeHoldsNoCommand() {
        RecordingMiraboApi api;
        Screen screen;
        QStringList log;
        std::weak_ptr<RespondToFlashcardsBatch> watch;
        {
            auto command = batch();
            watch = command;
            screen.commands.bind(*command);
            QCOMPARE(screen.commands.size(), std::size_t(1));
        }
        QVERIFY(watch.expired());
        QCOMPARE(screen.commands.size(), std::size_t(0));

        auto first = send(screen, api, log);
        screen.commands.cancelAll();
        QCOMPARE(screen.commands.size(), std::size_t(0));
        auto second = send(screen, api, log);
        CommandProbe firstProbe(*first);
        CommandProbe secondProbe(*second);
        api.invocations.at(0).responder->result(okReply());
        api.invocations.at(1).responder->result(okReply());
        QTRY_VERIFY(firstProbe.answered() && secondProbe.answered());
        QCOMPARE(log, QStringList{"result"}); // the second command's only
    }
};

QTEST_GUILESS_MAIN(TestCommandScope)
#include "tst_commandscope.moc"
