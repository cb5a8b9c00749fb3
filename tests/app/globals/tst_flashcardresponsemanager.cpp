/*
 * Exercises the queue of flashcard answers waiting to be sent: when a batch leaves, and which
 * answers a reply or a fault takes off the queue. Tests add answers through static
 * FlashcardResponseManager calls and then inspect the commands recorded in their fixture's facade.
 * No reply comes by itself, so a test plays the service by passing a result or fault event to the
 * callbacks of a recorded batch. The answers inside a batch are read by running its call against a
 * recording api; they are kept in a map shared by all tests, which is cleared before each one.
 */
#include "app/events/NetworkEvent.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnSettings.h"
#include "client/api/CallMode.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "support/LogRecorder.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"

#include <QtTest>

using namespace app;
using client::FlashcardAnswer;
using testsupport::ShellFixture;

namespace {

// A fixed instant makes payloads repeatable between runs. It falls on a whole second, so adding
// 300 ms stays within that second.
const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1700000000);

// Equal arguments give equal answers, so a test can rebuild an expected answer instead of keeping
// it: answerTo(4, 3) is the last one added by addAnswers(4).
FlashcardAnswer answerTo(quint32 flashcard, int second = 0) {
    return FlashcardAnswer(flashcard, client::LearnAnswer::CORRECT, client::LearnMode::CHOOSE, 1200,
                           kStart.addSecs(second));
}

// Ids and seconds rise together, so no two answers of one call share a flashcard or a time:
// addAnswers(3) queues flashcards 1, 2 and 3 at seconds 0, 1 and 2.
void addAnswers(int count, int firstId = 1) {
    for (int i = 0; i < count; ++i)
        FlashcardResponseManager::addAnswer(answerTo(quint32(firstId + i), i));
}

// The batches handed to the facade, in order.
std::vector<std::shared_ptr<client::RespondToFlashcardsBatch>> batches(const testsupport::RecordingFacade& facade) {
    std::vector<std::shared_ptr<client::RespondToFlashcardsBatch>> out;
    for (const auto& c : facade.calls) {
        // Other commands, such as GetFolders, fail the cast and are skipped, so index 1 is the
        // second batch whatever was recorded in between.
        auto batch = std::dynamic_pointer_cast<client::RespondToFlashcardsBatch>(c.command);
        if (batch) {
            // QCOMPARE leaves its function with a bare return, which a function returning a vector
            // cannot contain. The lambda gives it a void function to leave; a wrong mode is still
            // recorded as a failure.
            [&] { QCOMPARE(c.mode, uint(client::CallMode::SYSTEM)); }();
            out.push_back(batch);
        }
    }
    return out;
}

// The answers a batch carries, as its request would send them (read once per batch: the call
// spends the command's request, its callbacks stay).
std::map<const void*, QList<FlashcardAnswer>> sent;

// The map is keyed by the command's address, which identifies it only while the command lives; the
// facade's recorded calls keep it alive during a test.
QList<FlashcardAnswer> answersOf(const std::shared_ptr<client::RespondToFlashcardsBatch>& batch) {
    const auto it = sent.find(batch.get());
    if (it != sent.end())
        return it->second;
    testsupport::RecordingMiraboApi api;
    batch->call(api, client::CallMode::SYSTEM);
    const auto answers = api.last().arguments.at(0).value<QList<FlashcardAnswer>>();
    sent.emplace(batch.get(), answers);
    return answers;
}

QStringList payloads(const QList<FlashcardAnswer>& answers) {
    QStringList out;
    for (const auto& a : answers)
        out << a.payload();
    return out;
}

// The service's reply, as the command's result callbacks receive it.
void reply(const std::shared_ptr<client::RespondToFlashcardsBatch>& batch, const QStringList& taken) {
    // The etag is in the body even when nothing is taken, so the manager has to pass over keys
    // that name no answer. The status here is upper case, while the status test sends "ok"; both
    // settle an answer.
    QVariantMap body{{"etag", "\"abc\""}};
    for (const QString& payload : taken)
        body.insert(payload, QStringLiteral("OK"));
    client::RespondToFlashcardsBatchEvent event(body);
    // The callbacks run before this returns, so a test can check the queue right after reply.
    batch->doProcessCallbacks(event);
}

} // namespace

// Tests count from an empty queue: the first one expects exactly 19 answers after adding 19.
class TestFlashcardResponseManager : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and every data row. A later command may get the address of a freed
    // one, and a leftover entry would then return the wrong batch's answers.
    void init() { sent.clear(); }

    void sentAtTwenty() {
        ShellFixture f;
        addAnswers(19);
        QVERIFY(batches(*f.facade).empty());
        QCOMPARE(FlashcardResponseManager::queue().size(), 19);
        // The twentieth answer triggers the send from within addAnswer; no explicit flush is
        // needed.
        FlashcardResponseManager::addAnswer(answerTo(20, 19));
        QCOMPARE(batches(*f.facade).size(), size_t(1));
        QCOMPARE(answersOf(batches(*f.facade)[0]), FlashcardResponseManager::queue());
        QCOMPARE(answersOf(batches(*f.facade)[0]).size(), 20);
        // Sending does not change the queue.
        QCOMPARE(FlashcardResponseManager::queue().size(), 20);
    }

    void flushSendsWhatWaits() {
        ShellFixture f;
        addAnswers(3);
        // Without the argument the threshold of twenty still holds, so three answers stay put.
        // Passing true sends whatever waits.
        FlashcardResponseManager::processBatchAnswerCommand();
        QVERIFY(batches(*f.facade).empty());
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QCOMPARE(batches(*f.facade).size(), size_t(1));
        QCOMPARE(answersOf(batches(*f.facade)[0]).size(), 3);
    }

    void emptyQueueSendsNothing() {
        ShellFixture f;
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QVERIFY(f.facade->calls.empty());
    }

    void offlineSendsNothing() {
        ShellFixture f;
        // The network has to go down before the answers are added, or the twentieth would send a
        // batch. Neither the fifty additions nor the forced flush sends or drops anything.
        f.context->networkMonitor().setAvailable(false);
        addAnswers(50);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QVERIFY(f.facade->calls.empty());
        QCOMPARE(FlashcardResponseManager::queue().size(), 50);
    }

    void removedPerAcknowledgedPayload() {
        ShellFixture f;
        addAnswers(3);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        const auto sent = answersOf(batches(*f.facade)[0]);
        // Of three answers the first and third are named, so only the second stays. "999_1"
        // matches nothing in the queue and has no effect.
        reply(batches(*f.facade)[0], {sent[0].payload(), sent[2].payload(), "999_1"});
        QCOMPARE(FlashcardResponseManager::queue(), QList<FlashcardAnswer>{sent[1]});
        // The one not named goes out with the next batch.
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QCOMPARE(answersOf(batches(*f.facade)[1]), QList<FlashcardAnswer>{sent[1]});
    }

    // What each status of the reply does with the answer it names, for a signed-in learner and for
    // a guest; a final refusal is named in a warn line.
    void statusesSettleTheQueue_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("warned");
        for (const bool signedIn : {true, false}) {
            const char* who = signedIn ? "signed in" : "guest";
            QTest::addRow("ok, %s", who) << "ok" << signedIn << false << false;
            // The only status whose outcome depends on the user: signed in, the answer stays; for
            // a guest it is dropped, and without a warning.
            QTest::addRow("ignored, %s", who) << "ignored" << signedIn << signedIn << false;
            QTest::addRow("invalid, %s", who) << "invalid" << signedIn << false << true;
            QTest::addRow("unknown_flashcard, %s", who) << "unknown_flashcard" << signedIn << false << true;
            QTest::addRow("duplicate, %s", who) << "duplicate" << signedIn << false << true;
        }
    }
    void statusesSettleTheQueue() {
        QFETCH(QString, status);
        QFETCH(bool, signedIn);
        QFETCH(bool, stays);
        QFETCH(bool, warned);
        ShellFixture f;
        if (signedIn)
            f.context->logIn(client::Credentials("ala", "pw"));
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.FlashcardResponseManager")});
        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        const auto given = answersOf(batches(*f.facade)[0]);
        // The second answer is accepted in every row, so whatever remains in the queue shows the
        // fate of the first alone.
        client::RespondToFlashcardsBatchEvent event(
            QVariantMap{{"etag", "\"abc\""}, {given[0].payload(), status}, {given[1].payload(), "ok"}});
        batches(*f.facade)[0]->doProcessCallbacks(event);
        QCOMPARE(FlashcardResponseManager::queue(), stays ? QList<FlashcardAnswer>{given[0]} : QList<FlashcardAnswer>{});
        QStringList warnings = log.messages(platform::LogLevel::Warn);
        QCOMPARE(warnings.size(), warned ? 1 : 0);
        if (warned) {
            QVERIFY2(warnings[0].contains(status), qPrintable(warnings[0]));
            QVERIFY2(warnings[0].contains(given[0].payload()), qPrintable(warnings[0]));
        }
        // A signed-in learner's ignored answer goes out again with the next batch.
        if (stays) {
            FlashcardResponseManager::processBatchAnswerCommand(true);
            QCOMPARE(answersOf(batches(*f.facade)[1]), QList<FlashcardAnswer>{given[0]});
        }
    }

    void replyNamingNothingKeepsAll() {
        ShellFixture f;
        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        reply(batches(*f.facade)[0], {});
        QCOMPARE(FlashcardResponseManager::queue().size(), 2);
    }

    void twoTriggersBeforeTheReply() {
        ShellFixture f;
        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        FlashcardResponseManager::addAnswer(answerTo(7, 30));
        // A forced flush does not wait for the batch already out. The first batch carries
        // flashcards 1 and 2, the second 1, 2 and 7.
        FlashcardResponseManager::processBatchAnswerCommand(true);
        const auto all = batches(*f.facade);
        QCOMPARE(all.size(), size_t(2));
        QCOMPARE(answersOf(all[0]).size(), 2);
        // The second carries the first's answers again, with the same payloads.
        QCOMPARE(payloads(answersOf(all[1])).mid(0, 2), payloads(answersOf(all[0])));
        FlashcardResponseManager::addAnswer(answerTo(8, 40));

        reply(all[0], payloads(answersOf(all[0])));
        // This repeats payloads that are already settled, which changes nothing. Flashcard 7 stays
        // although the second batch carried it, because no reply named it; 8 was in neither batch.
        reply(all[1], payloads(answersOf(all[0])));
        QCOMPARE(payloads(FlashcardResponseManager::queue()), (QStringList{answerTo(7, 30).payload(), answerTo(8, 40).payload()}));
    }

    // Both answers are built from the same arguments, yet the queue must give them different
    // payloads. Otherwise one acknowledgement could not tell them apart.
    void answersWithinOneSecondKeepDistinctPayloads() {
        ShellFixture f;
        FlashcardResponseManager::addAnswer(answerTo(5, 0));
        FlashcardResponseManager::addAnswer(answerTo(5, 0));
        const auto queued = FlashcardResponseManager::queue();
        QCOMPARE(queued.size(), 2);
        QVERIFY(queued[0].payload() != queued[1].payload());
        FlashcardResponseManager::processBatchAnswerCommand(true);
        reply(batches(*f.facade)[0], {queued[0].payload()});
        QCOMPARE(FlashcardResponseManager::queue(), QList<FlashcardAnswer>{queued[1]});
    }

    void acknowledgementNeverDropsAnotherAnswer() {
        ShellFixture f;
        FlashcardResponseManager::addAnswer(answerTo(5, 0));
        FlashcardResponseManager::processBatchAnswerCommand(true);
        // Both batches carry the same answer, so the second reply arrives after the first has
        // already removed it.
        FlashcardResponseManager::processBatchAnswerCommand(true);
        const auto all = batches(*f.facade);
        const QString first = answerTo(5, 0).payload();
        reply(all[0], {first});
        QVERIFY(FlashcardResponseManager::queue().isEmpty());
        // A new answer that happens to get the acknowledged payload back is not the one the
        // second, late reply names.
        FlashcardAnswer again = answerTo(5, 0);
        // 300 ms later is a different answer in the same second, and it gets the same payload once
        // the old one has left the queue. Matching by payload alone would let the late reply
        // delete an answer that was never sent.
        again.timeDate = again.timeDate.addMSecs(300);
        FlashcardResponseManager::addAnswer(again);
        QCOMPARE(FlashcardResponseManager::queue()[0].payload(), first);
        reply(all[1], {first});
        QCOMPARE(FlashcardResponseManager::queue(), QList<FlashcardAnswer>{again});
    }

    void faultKeepsTheQueue() {
        ShellFixture f;
        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        // Recording starts after the send, so the single warning expected below comes from the
        // fault.
        testsupport::LogRecorder log({QStringLiteral("pl.tolvern.globals.FlashcardResponseManager")});
        client::RpcFault fault;
        fault.faultCode = QStringLiteral("Server.Error.Request");
        client::GenericFaultEvent event(fault, 502);
        batches(*f.facade)[0]->doProcessFaultCallbacks(event);
        QCOMPARE(FlashcardResponseManager::queue().size(), 2);
        QCOMPARE(log.messages(platform::LogLevel::Warn).size(), 1);
        QVERIFY(log.messages(platform::LogLevel::Warn)[0].startsWith("Failed to send responses"));
    }

    // What waits for the batch runs after its outcome is in the queue, once, and not for a
    // guard that is gone; with no batch out it runs at once.
    void afterBatchRunsOnceTheBatchEnds() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        QObject guard;
        int ran = 0;
        // No batch is out, so the callback runs before afterBatch returns and ran is already 1.
        FlashcardResponseManager::afterBatch(&guard, [&] { ++ran; });
        QCOMPARE(ran, 1);

        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        // Starts non-empty, so finding it empty later proves that the callback ran and saw the
        // queue after the reply was applied.
        QList<FlashcardAnswer> seen{answerTo(99)};
        FlashcardResponseManager::afterBatch(&guard, [&] {
            ++ran;
            seen = FlashcardResponseManager::queue();
        });
        {
            // This guard is destroyed at the closing brace, before the reply. Had its callback
            // still run, ran would jump by 100.
            QObject gone;
            FlashcardResponseManager::afterBatch(&gone, [&] { ran += 100; });
        }
        QCOMPARE(ran, 1);
        const auto first = batches(*f.facade)[0];
        reply(first, payloads(answersOf(first)));
        QCOMPARE(ran, 2);
        QVERIFY(seen.isEmpty());
        // Delivering the same reply twice must not run the callback again: ran stays at 2.
        reply(first, payloads(answersOf(first)));
        QCOMPARE(ran, 2);

        // A fault ends the wait too.
        addAnswers(1, 10);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        FlashcardResponseManager::afterBatch(&guard, [&] { ++ran; });
        QCOMPARE(ran, 2);
        client::GenericFaultEvent fault(client::RpcFault{}, 0);
        batches(*f.facade)[1]->doProcessFaultCallbacks(fault);
        QCOMPARE(ran, 3);
    }

    void keptAcrossARestart() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        // Offline, nothing can leave before the restart, so all four answers must come back from
        // storage.
        f.context->networkMonitor().setAvailable(false);
        addAnswers(4);
        // A new process: nothing in memory, the same private storage.
        QuarnSettings::reset();
        QuarnContext& restarted = f.makeContext();
        restarted.logIn(client::Credentials("ala", "pw"));
        QCOMPARE(FlashcardResponseManager::queue().size(), 4);
        // Checks that order and content survive storage, not just the count.
        QCOMPARE(FlashcardResponseManager::queue()[3], answerTo(4, 3));
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QCOMPARE(answersOf(batches(*f.facade)[0]).size(), 4);
    }

    // Without a sign-in the answers live in memory only, so the same reset that a signed-in user's
    // answers survive empties the queue.
    void anonymousAnswersLastOnlyTheProcess() {
        ShellFixture f;
        addAnswers(2);
        QCOMPARE(FlashcardResponseManager::queue().size(), 2);
        QuarnSettings::reset();
        QVERIFY(FlashcardResponseManager::queue().isEmpty());
    }

    // Many commands handed over in one pass send one batch, and no other goes out before its
    // reply.
    void oneBatchAtATime() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        // Being offline lets 25 answers pile up without a batch leaving at the twentieth.
        f.context->networkMonitor().setAvailable(false);
        addAnswers(25);
        f.context->networkMonitor().setAvailable(true);
        f.facade->ongoing = 5;
        for (int i = 0; i < 10; ++i)
            f.context->call(std::make_shared<client::GetFolders>(true, quint32(i)), client::CallMode::REQUIRED);
        f.facade->ongoing = 0;
        f.context->networkMonitor().dispatchEvent(std::make_shared<NetworkEvent>(NetworkEvent::CONNECTED));
        // Ten folder commands and one batch make eleven. The queue is over the threshold
        // throughout the pass, yet only one batch joins it.
        QCOMPARE(f.facade->calls.size(), size_t(11));
        QCOMPARE(batches(*f.facade).size(), size_t(1));
        QCOMPARE(answersOf(batches(*f.facade)[0]).size(), 25);

        f.context->call(std::make_shared<client::GetFolders>(true, 99), client::CallMode::REQUIRED);
        // The queue now holds 26, well over the threshold, but neither this answer nor the command
        // before it starts a batch while the first is unanswered.
        FlashcardResponseManager::addAnswer(answerTo(30, 30));
        QCOMPARE(batches(*f.facade).size(), size_t(1));
        // The acknowledgement decides what goes; what is left waits for the next batch.
        const auto first = answersOf(batches(*f.facade)[0]);
        reply(batches(*f.facade)[0], payloads(first.mid(0, 5)));
        // 26 less the 5 acknowledged leaves 21: twenty from the first batch and the one added
        // later. That is still enough for the next command to bring a batch along.
        QCOMPARE(FlashcardResponseManager::queue().size(), 21);
        f.context->call(std::make_shared<client::GetFolders>(true, 100), client::CallMode::REQUIRED);
        QCOMPARE(batches(*f.facade).size(), size_t(2));
        QCOMPARE(answersOf(batches(*f.facade)[1]), FlashcardResponseManager::queue());
    }

    // The waiting answers are kept in memory: a pass does not read the store again.
    void answersAreNotReadAgainForEveryPass() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(false);
        addAnswers(21);
        // The store is not read again: even with its files gone, the answers are known.
        QVERIFY(QDir(f.dir.path()).removeRecursively());
        // Puts back an empty directory, so the storage path exists again but holds no answers to
        // read.
        QVERIFY(QDir().mkpath(f.dir.path()));
        f.context->networkMonitor().setAvailable(true);
        f.context->call(std::make_shared<client::GetFolders>(true, 1), client::CallMode::REQUIRED);
        QCOMPARE(batches(*f.facade).size(), size_t(1));
        QCOMPARE(answersOf(batches(*f.facade)[0]).size(), 21);
    }

    void replyAfterSignOutMeetsTheNextUsersQueue() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        addAnswers(2);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        // The reply arrives when its user is no longer signed in, so it must not touch that user's
        // stored answers. They are all there at the next sign-in, even though the service named
        // each of them.
        f.context->logOut();
        const auto sent = answersOf(batches(*f.facade)[0]);
        reply(batches(*f.facade)[0], payloads(sent));
        f.context->logIn(client::Credentials("ala", "pw"));
        QCOMPARE(FlashcardResponseManager::queue(), sent);
    }
};

// Provides a main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFlashcardResponseManager)
#include "tst_flashcardresponsemanager.moc"
