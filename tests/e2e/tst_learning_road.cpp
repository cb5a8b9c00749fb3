// The client's API road against the real stand-in service: sign-in with a token, the Learn
// screen's folders, the day's flashcards of a folder and an answer batch that changes the counts.
#include "client/api/CallMode.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/NetworkAccess.h"
#include "client/event/FaultEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/model/ModelTypes.h"
#include "support/StandInService.h"

#include <QtTest>

using namespace client;

namespace {

const QString kUser = QStringLiteral("e2e-learner");
const QString kPassword = QStringLiteral("e2e-Secret-42");

// Runs one command and waits in the event loop until its callbacks ran.
template <typename Event>
std::optional<std::shared_ptr<platform::Event>> run(MiraboApiImpl& api, const std::shared_ptr<QuarnCommand>& command,
                                                   QString* faultText = nullptr) {
    bool done = false;
    std::shared_ptr<platform::Event> got;
    command->addCallback([&](platform::Event& e) {
        // The event is given by reference for the callback, so a clone is kept for the caller.
        got = e.clone();
        done = true;
        return true;
    });
    command->addFaultCallback([&](QuarnFaultEvent& e) {
        // A fault leaves got empty, so the caller sees nullopt and, if it asked for it, the type
        // of the fault.
        if (faultText)
            *faultText = e.type();
        done = true;
        return true;
    });
    command->call(api, CallMode::REQUIRED);
    QDeadlineTimer deadline(20000);
    // One pass handles events for at most 20 ms, then the flag and the deadline are looked at
    // again.
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A fault, a timeout and an event of another type all end as nullopt. The check of the type
    // here is what permits the callers to use static_cast on the result.
    if (!got || !dynamic_cast<Event*>(got.get()))
        return std::nullopt;
    return got;
}

} // namespace

class TestLearningRoad : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;
    // Shared by the tests, which Qt Test runs in the order of their declaration: signInWithToken
    // must come before answersChangeTheDaysCounts, which relies on its sign-in.
    std::unique_ptr<MiraboApiImpl> m_api;

    // A failed request gives an empty list, which the callers notice because they check for items
    // or look for a folder in it.
    Folders folders() {
        auto event = run<GetFoldersEvent>(*m_api, std::make_shared<GetFolders>(true));
        if (!event)
            return {};
        return static_cast<GetFoldersEvent*>(event->get())->result();
    }

private slots:
    void initTestCase() {
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        registerModelTypes();
        QVERIFY(addCaCertificatesFromFile(m_service.caFile()) > 0);
        m_api = std::make_unique<MiraboApiImpl>();
        m_api->setOverrideEndpoint(m_service.baseUrl());
    }

    void wrongPasswordIsRefused() {
        // A separate object keeps the wrong credentials out of m_api, which the later tests use.
        MiraboApiImpl api;
        api.setOverrideEndpoint(m_service.baseUrl());
        api.setCredentials(Credentials(kUser, QStringLiteral("not-the-password")));
        QString fault;
        QVERIFY(!run<LogInEvent>(api, std::make_shared<LogIn>(kUser, QStringLiteral("not-the-password")), &fault));
        QVERIFY2(!fault.isEmpty(), "a refused sign-in ends with a fault event");
    }

    void signInWithToken() {
        m_api->setCredentials(Credentials(kUser, kPassword));
        QVERIFY(run<LogInEvent>(*m_api, std::make_shared<LogIn>(kUser, kPassword)));
        QVERIFY(m_api->authToken().has_value());
    }

    void answersChangeTheDaysCounts() {
        const Folders before = folders();
        QVERIFY(!before.items.isEmpty());
        // A folder with flashcards due today.
        auto folder = std::find_if(before.items.begin(), before.items.end(),
                                   [](const Folder& f) { return f.forToday > 0; });
        // Must hold before folder is dereferenced below. The iterator points into before, which is
        // const and lives to the end of the test.
        QVERIFY2(folder != before.items.end(), "the demo account has flashcards due today");

        auto today = run<GetFlashcardsForTodayEvent>(*m_api, std::make_shared<GetFlashcardsForToday>(folder->id));
        QVERIFY(today);
        const Flashcards cards = static_cast<GetFlashcardsForTodayEvent*>(today->get())->result();
        QVERIFY(!cards.items.isEmpty());

        QList<FlashcardAnswer> answers;
        // The answers share one time, taken once before the loop.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // With two flashcards due, two answers are sent; with ten, three. The checks below
        // therefore count answers and do not assume three.
        for (int i = 0; i < qMin(3, int(cards.items.size())); ++i)
            answers << FlashcardAnswer(cards.items[i].id, LearnAnswer::CORRECT, LearnMode::IFKNOWN, 1200, now);
        auto ack = run<RespondToFlashcardsBatchEvent>(*m_api, std::make_shared<RespondToFlashcardsBatch>(answers));
        QVERIFY(ack);
        // The acknowledgement names the answers taken by their payload, so the loop can tell which
        // one is missing and print it.
        const QStringList payloads = static_cast<RespondToFlashcardsBatchEvent*>(ack->get())->payloads();
        for (const FlashcardAnswer& a : answers)
            QVERIFY2(payloads.contains(a.payload()), qPrintable(a.payload()));

        const Folders after = folders();
        // The folder is looked up by its id, since its place in the new list may differ.
        auto again = std::find_if(after.items.begin(), after.items.end(),
                                  [&](const Folder& f) { return f.id == folder->id; });
        QVERIFY(again != after.items.end());
        // An exact rise: 5 done before and 3 answers must give 8, so an answer lost or counted
        // twice fails here.
        QCOMPARE(again->doneToday, folder->doneToday + quint32(answers.size()));
    }
};

// No widget is used, so a QCoreApplication without a window system is enough.
QTEST_GUILESS_MAIN(TestLearningRoad)
#include "tst_learning_road.moc"
