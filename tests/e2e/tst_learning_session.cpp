// A learning session against the stand-in service, through the real screens: a lesson of the demo
// content learned in self evaluation over rounds until everything is known, every answer
// acknowledged by the service, whose schedule then changes the day's counts; and a session closed
// mid-round while offline, reopened after a restart, that loses no answer.
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/SoundPlayer.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/RoundSummaryView.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/NetworkAccess.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/store/NamedValueStore.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewNavigator.h"
#include "support/LearningClient.h"
#include "support/StandInService.h"
#include "support/ScreenInput.h"

#include <QDir>
#include <QtTest>

using namespace app;
using testsupport::StandInService;

namespace {

const QString kUser = QStringLiteral("session-learner");
const QString kPassword = QStringLiteral("session-Secret-7");

// One run of the client with the learning screens; the application's part of navigation is
// carried out at once.
struct Client : testsupport::LearningClient {
    platform::ListenerHandle handle;

    Client(const StandInService& service, const QString& storage)
        : LearningClient(service, storage, QStringLiteral("gsession"), client::Credentials(kUser, kPassword),
                         std::make_shared<testsupport::SilentSoundPlayer>()) {
        handle = addEventListener(NavigationEvent::NAVIGATE, [this](platform::Event& e) {
            auto& request = static_cast<NavigationEvent&>(e);
            const QMetaObject* target = QuarnViews::metaObject(request.view());
            const auto none = platform::ui::Transition::none();
            if (request.action() == NavigatorAction::POP)
                navigator->popView(none);
            else if (target && request.action() == NavigatorAction::PUSH)
                navigator->pushView(target, request.data(), none);
            else if (target)
                navigator->replaceView(target, request.data(), none);
        });
    }

    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTRY_VERIFY(!navigator->isChanging());
    }
    RoundSummaryView* summary() const { return qobject_cast<RoundSummaryView*>(navigator->activeView()); }
    void click(platform::ui::Button* b) {
        QVERIFY(b);
        testsupport::click(b, b->rect().center());
        settle();
    }
    // Reveals the flashcard shown and answers it.
    void answer(bool known) {
        click(button(QuizControls::LABEL_SHOW()));
        click(button(Locale::getString(known ? QStringLiteral("known") : QStringLiteral("unknown"))));
    }
};

} // namespace

class TestLearningSession : public QObject {
    Q_OBJECT

    StandInService m_service;
    // One directory for the whole class, so values stored by one client are there for the next,
    // also across tests.
    QTemporaryDir m_storage;
    // Zero means that no lesson was found yet; the search below ends by this value.
    quint32 m_lessonId = 0;
    quint32 m_folderId = 0;
    QList<client::Flashcard> m_cards;

    // A folder's entry as the Learn screen shows it.
    client::Folder folder(Client& c) {
        // When the request fails or the folder is gone, a default Folder is returned.
        auto folders = c.run<client::GetFoldersEvent>(std::make_shared<client::GetFolders>(true));
        if (!folders)
            return {};
        for (const client::Folder& f : folders->result().items)
            if (f.id == m_folderId)
                return f;
        return {};
    }

private slots:
    void initTestCase() {
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        // Serves the search alone and is closed at the end of this method, before a test opens its
        // own client.
        Client c(m_service, m_storage.path());
        // The first lesson of a folder with flashcards due today.
        auto folders = c.run<client::GetFoldersEvent>(std::make_shared<client::GetFolders>(true));
        QVERIFY(folders);
        for (const client::Folder& f : folders->result().items) {
            if (f.forToday == 0)
                continue;
            auto sets = c.run<client::GetSetsInFolderEvent>(std::make_shared<client::GetSetsInFolder>(f.id, true));
            if (!sets)
                continue;
            for (const client::Set& s : sets->sets().asSets().items) {
                auto details = c.run<client::GetSetWithDetailsEvent>(std::make_shared<client::GetSetWithDetails>(s.id));
                // Four is the least that leaves two flashcards known and two to revise in round 1.
                // A long lesson is cut to its first six to keep the rounds short.
                if (details && details->setWithDetails().flashcards.size() >= 4) {
                    m_folderId = f.id;
                    m_lessonId = s.id;
                    m_cards = details->setWithDetails().flashcards.mid(0, 6);
                    // Leaves the loop over lessons; the check of m_lessonId after it then leaves
                    // the loop over folders.
                    break;
                }
            }
            if (m_lessonId)
                break;
        }
        QVERIFY2(m_lessonId, "the demo content has a lesson of four flashcards or more");
    }
    // The storage directory is a setting of the process and would otherwise still name the
    // temporary directory.
    void cleanupTestCase() { platform::setStorageDirectory({}); }

    // Round 1: the first half known, the rest to revise; round 2: all known; the service takes
    // every answer and the folder's day counts move.
    void lessonLearnedThroughRounds() {
        Client c(m_service, m_storage.path());
        const client::Folder before = folder(c);
        auto session = ViewData::forQuiz();
        // The identifier is the letter s and the id of the lesson: lesson 12 gives s12.
        session->withIdentifier(QStringLiteral("s%1").arg(m_lessonId)).usingFlashcards(m_cards);
        c.navigator->pushView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session),
                              platform::ui::Transition::none());
        c.settle();
        const int n = int(m_cards.size());
        // With five flashcards the first two are known and three are not. Integer division gives
        // the odd one to the second group, and the checks below use the same n / 2.
        for (int i = 0; i < n; ++i)
            c.answer(i < n / 2);
        QVERIFY(c.summary());
        QCOMPARE(c.summary()->summary()->correctPercent(), RoundSummaryViewData::percent(n / 2, n));
        c.click(c.summary()->nextRound());
        QVERIFY(c.quiz());
        // The test and the screens share the session, so the new round can be read from it here.
        QCOMPARE(session->round, 2);
        // Round 2 holds what was not known: 5 - 2 = 3 of five flashcards.
        QCOMPARE(session->count(), n - n / 2);
        for (int i = 0; i < n - n / 2; ++i)
            c.answer(true);
        QVERIFY(c.summary());
        // With nothing left to revise, the same button offers the end instead of another round.
        QCOMPARE(c.summary()->nextRound()->text(), Locale::getString(QStringLiteral("end")));
        c.click(c.summary()->nextRound());
        // Quiz and summary are both gone and the start view is left.
        QCOMPARE(c.navigator->length(), 1);

        // Leaving the screens flushed the queue: the service acknowledges every answer.
        QTRY_VERIFY_WITH_TIMEOUT(FlashcardResponseManager::queue().isEmpty(), 20000);
        const client::Folder after = folder(c);
        // Any one of the three counts may show that the schedule moved: more done, or a different
        // number due or remaining.
        QVERIFY2(after.doneToday > before.doneToday || after.forToday != before.forToday ||
                     after.remainingToday != before.remainingToday,
                 qPrintable(QStringLiteral("done %1 -> %2").arg(before.doneToday).arg(after.doneToday)));
    }

    // Offline mid-round: the answers wait on the device; the window closes; after a restart the
    // queue still holds them, and once the service is reachable it takes them.
    void closedMidRoundOfflineLosesNothing() {
        // Declared outside both blocks, because it must outlive the first client to be compared
        // with the second.
        QStringList given;
        {
            Client c(m_service, m_storage.path());
            // Set before the first answer, so that none is sent and taken off the queue.
            c.context->networkMonitor().setAvailable(false);
            auto session = ViewData::forQuiz();
            session->withIdentifier(QStringLiteral("s%1").arg(m_lessonId)).usingFlashcards(m_cards);
            c.navigator->pushView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session),
                                  platform::ui::Transition::none());
            c.settle();
            c.answer(true);
            c.answer(false);
            // The payloads identify the answers and can be compared in order after the restart.
            for (const auto& a : FlashcardResponseManager::queue())
                given << a.payload();
            QCOMPARE(given.size(), 2);
            // On the device: in the user's store of values, not only in memory.
            platform::NamedValueStore store(QuarnSettings::unmanagedStoreName(kUser));
            // The file existing shows that something was written; that it holds the two answers is
            // shown by the second client.
            QVERIFY(QFile::exists(store.filePath()));
        } // the window closes mid-round
        {
            Client c(m_service, m_storage.path());
            // The restart made a new context, so the offline state has to be set again before the
            // queue is read.
            c.context->networkMonitor().setAvailable(false);
            QStringList kept;
            for (const auto& a : FlashcardResponseManager::queue())
                kept << a.payload();
            // Same answers in the same order: none lost, none doubled.
            QCOMPARE(kept, given);
            c.context->networkMonitor().setAvailable(true);
            // The queue is asked to be sent once the network counts as available, and must then
            // empty within 20 seconds.
            FlashcardResponseManager::processBatchAnswerCommand(true);
            QTRY_VERIFY_WITH_TIMEOUT(FlashcardResponseManager::queue().isEmpty(), 20000);
        }
    }
};

// The screens are widgets, so the test needs the QApplication that this macro makes.
QTEST_MAIN(TestLearningSession)
#include "tst_learning_session.moc"
