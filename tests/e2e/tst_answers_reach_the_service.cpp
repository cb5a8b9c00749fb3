// A learner's answers reach the stand-in service under the learner's name, whatever happens
// between giving them and the service taking them: answers given online and offline across a
// restart of the client while the service is away, and answers still waiting when the window was
// closed, reach it once the service is there again, each stored once; the Learn screen's counts
// show them, and a start with a stored user gets the learner's own configuration. Everything is
// given through the window's own input; what counts is what the service's database holds.
#include "app/MiraboApp.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/comps/FormInputs.h"
#include "app/comps/renderer/LearnItemRenderer.h"
#include "app/comps/speech/MicCallout.h"
#include "app/comps/speech/QuarnSpeech.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/comps/speech/SpeechFakes.h"
#include "app/globals/QuarnSettings.h"
#include "app/globals/Configuration.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/utils/Locale.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/edit/AddSetView.h"
#include "app/views/edit/ListSetView.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "platform/services/ServiceOwner.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "support/StandInService.h"

#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <link.h>
#include <sqlite3.h>

using namespace app;
using testsupport::FeedMicrophone;
using testsupport::ManualSignalSound;
using testsupport::StandInService;
using testsupport::speechSamplesFromWave;

namespace {

const QString kPassword = QStringLiteral("answers-Secret-5");
constexpr int kWait = 30000;

// The AddressSanitizer runtime this process runs with, when it is a library of its own (a
// sanitizer build): it has to come first in a child's LD_PRELOAD, before libfaketime.
QString sanitizerRuntime() {
    QString found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const QString path = QString::fromLocal8Bit(info->dlpi_name);
            if (!QFileInfo(path).fileName().startsWith(QLatin1String("libasan.so")))
                return 0;
            *static_cast<QString*>(out) = path;
            return 1;
        },
        &found);
    return found;
}

// A press where a finger presses: on the window, at the widget's place, so that the window's
// hit-testing decides what it reaches.
void press(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}
void press(QWidget* widget) { press(widget, widget->rect().center()); }

void backKey(QWidget* window) { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }

// The answers the service keeps for a user: their payloads, oldest first.
QStringList storedPayloads(const StandInService& service, const QString& user) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(service.databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("(no database)")};
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT a.payload FROM answers a JOIN users u ON u.id = a.user_id "
                       "WHERE u.name = ? AND u.kind = 'user' ORDER BY a.received, a.payload",
                       -1, &query, nullptr);
    const QByteArray name = user.toUtf8();
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return out;
}

// The flashcards the service keeps in the learner's lessons of that name: "question=answer".
QStringList storedFlashcards(const StandInService& service, const QString& lesson) {
    QStringList out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(service.databaseFile().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT f.q_text, f.a_text FROM flashcards f JOIN sets s ON s.id = f.set_id "
                       "WHERE s.name = ? AND s.deleted = 0 ORDER BY f.position",
                       -1, &query, nullptr);
    const QByteArray name = lesson.toUtf8();
    sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))) + u'=' +
                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return out;
}

// One run of the client, as a learner starts it: its own services and its window.
struct Run {
    platform::ServiceOwner services;
    std::unique_ptr<MiraboApp> window;

    Run(const StandInService& service, const QString& dataDir, std::optional<client::Credentials> signIn = {})
        : Run(service.baseUrl(), service.caFile(), dataDir, std::move(signIn)) {}
    Run(const QString& baseUrl, const QString& caFile, const QString& dataDir,
        std::optional<client::Credentials> signIn = {}) {
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        parser.process(QStringList{"answers", "--endpoint", baseUrl, "--site", baseUrl, "--data-dir", dataDir});
        QString problem;
        if (!Configuration::applyOptions(parser, &problem))
            qFatal("%s", qPrintable(problem));
        client::addCaCertificatesFromFile(caFile);
        client::setSiteBaseUrl(Configuration::current().siteUrl);
        DPI::install();
        registerSkins();
        registerViews();
        MiraboApp::Options options;
        options.splashMs = 0;
        options.signIn = std::move(signIn);
        window = std::make_unique<MiraboApp>(options);
        platform::ui::applyProfileToWindow(window.get());
        window->show();
        window->start();
        // The monitor probes often, so that the run sees the service go and come back soon.
        QuarnContext::instance().networkMonitor().setCheckInterval(300);
    }
    ~Run() {
        if (window)
            close();
    }

    // The learner closes the window: the user's data is kept the way it is in the background.
    void close() {
        window->close();
        QCoreApplication::processEvents();
        window.reset();
    }

    template <typename T>
    T* top() const {
        return window->navigator().length() > 0 && !window->navigator().isChanging()
                   ? qobject_cast<T*>(window->navigator().activeView())
                   : nullptr;
    }

    // The Learn screen's own-lessons folder, once the screen is filled.
    std::optional<client::Folder> ownLessons() const {
        auto* learn = top<BrowseFoldersView>();
        if (!learn || !learn->filled())
            return std::nullopt;
        for (const client::Folder& folder : learn->shownFolders())
            if (folder.type == client::Folder::TYPE_MY_SETS)
                return folder;
        return std::nullopt;
    }

    // A press on the learn button of the own-lessons folder's row.
    bool learnOwnLessons() const {
        auto* learn = top<BrowseFoldersView>();
        if (!learn)
            return false;
        EmptyAwareList& list = learn->list();
        const QVariantList items = list.dataProvider();
        for (int row = 0; row < items.size(); ++row) {
            const auto folder = items[row].value<client::Folder>();
            if (folder.type != client::Folder::TYPE_MY_SETS)
                continue;
            auto* renderer = qobject_cast<LearnItemRenderer*>(list.rendererFor(items[row]));
            const QRect rect = list.visualRect(list.model()->index(row, 0));
            if (!renderer || rect.isEmpty())
                return false;
            const QPointF button = renderer->learnLayout(items[row], rect.size()).decorator.center();
            press(list.viewport(), rect.topLeft() + button.toPoint());
            return true;
        }
        return false;
    }

    // The window's picture, saved under the build folder.
    void shot(const QString& name) const {
        static int count = 0;
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/answers");
        QDir().mkpath(dir);
        // The run under the clock a day ahead keeps its own pictures.
        const QString run = qEnvironmentVariableIsSet("ANSWERS_E2E_CLOCK_AHEAD_RUN") ? QStringLiteral("clock_") : QString();
        window->grab().save(
            QStringLiteral("%1/%2%3_%4.png").arg(dir, run).arg(++count, 2, 10, QChar(u'0')).arg(name));
    }

    // What the window shows, for a failure's message.
    QString state() const {
        auto* view = window->navigator().length() > 0 ? window->navigator().activeView() : nullptr;
        return QStringLiteral("top %1 of %2, online %3, signed in %4, started %5")
            .arg(view ? QString::fromLatin1(view->metaObject()->className()) : QStringLiteral("none"))
            .arg(window->navigator().length())
            .arg(QuarnContext::instance().hasNetConnection())
            .arg(QuarnContext::instance().isLogged())
            .arg(window->hasScreen());
    }

    QuizViewBase* quiz() const {
        auto* view = top<QuizViewBase>();
        return view && view->currentFlashcard() && view->quizControls() ? view : nullptr;
    }

    // The visible answer control with that label.
    platform::ui::Button* control(const QString& label) const {
        QuizViewBase* view = quiz();
        if (!view)
            return nullptr;
        for (auto* b : view->quizControls()->findChildren<platform::ui::Button*>())
            if (b->text() == label && b->isVisible() && b->isEnabled())
                return b;
        return nullptr;
    }
};

// The learner answers the flashcard shown in self evaluation: shows the answer, says it was known.
// Gives the flashcard and the payload of the answer queued.
bool answerKnown(Run& run, QStringList& payloads, QSet<quint32>& flashcards) {
    if (!QTest::qWaitFor([&] { return run.control(QuizControls::LABEL_SHOW()) != nullptr; }, kWait))
        return false;
    QuizViewBase* view = run.quiz();
    const quint32 id = view->currentFlashcard()->id;
    const int round = view->session()->currentRoundIndex();
    const qsizetype queued = FlashcardResponseManager::queue().size();
    press(run.control(QuizControls::LABEL_SHOW()));
    const QString known = Locale::getString(QStringLiteral("known"));
    if (!QTest::qWaitFor([&] { return run.control(known) != nullptr; }, kWait))
        return false;
    press(run.control(known));
    if (!QTest::qWaitFor([&] { return FlashcardResponseManager::queue().size() == queued + 1; }, kWait))
        return false;
    payloads << FlashcardResponseManager::queue().last().payload();
    run.shot(QStringLiteral("answered"));
    flashcards << id;
    // The next flashcard is up before the next press.
    return QTest::qWaitFor([&] { return run.quiz() && run.quiz()->session()->currentRoundIndex() != round; }, kWait);
}

} // namespace

class TestAnswersReachTheService : public QObject {
    Q_OBJECT

    StandInService m_service;
    const QString m_user = QStringLiteral("answers-learner");
    // What the learner has given so far, over the tests in their order.
    QStringList m_given;
    QSet<quint32> m_known;
    // The service was stopped by a test that did not get to start it again.
    bool m_away = false;

    void expectStored() {
        QStringList stored = storedPayloads(m_service, m_user);
        stored.sort();
        QStringList expected = m_given;
        expected.sort();
        QCOMPARE(stored, expected);
    }

    static bool online(bool wanted) {
        return QTest::qWaitFor([&] { return QuarnContext::instance().hasNetConnection() == wanted; }, kWait);
    }

    // The learner leaves the session with BACK; the Learn screen reloads once the answers are sent.
    void backToLearn(Run& run, const QSet<quint32>& known) {
        backKey(run.window.get());
        QVERIFY2(QTest::qWaitFor([&] { return run.top<BrowseFoldersView>() != nullptr; }, kWait),
                 "BACK does not lead to the Learn screen");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return FlashcardResponseManager::queue().isEmpty() && !FlashcardResponseManager::batchOut();
                     },
                     kWait),
                 "the answers stay queued");
        // The day's counts come from the service: every flashcard known is done today.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const auto folder = run.ownLessons();
                         return folder && int(folder->doneToday) == known.size();
                     },
                     kWait),
                 qPrintable(QStringLiteral("the own lessons read %1 done of %2 known")
                                .arg(run.ownLessons() ? int(run.ownLessons()->doneToday) : -1)
                                .arg(known.size())));
        run.shot(QStringLiteral("learn_with_the_answers"));
    }

    static bool signedInConfiguration() {
        return QuarnContext::instance().config().value(QStringLiteral("actionSpeechToText")).toBool();
    }

    // The run under a clock a day ahead: the service is its parent's, on the true clock.
    static bool isClockAheadRun() { return qEnvironmentVariableIsSet(kClockAheadRun); }
    static inline const char* const kClockAheadRun = "ANSWERS_E2E_CLOCK_AHEAD_RUN";

private slots:
    void initTestCase() {
        if (isClockAheadRun())
            return;
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(m_user, kPassword));
    }

    void cleanup() {
        if (m_away)
            m_away = !m_service.restart();
    }

    // A device whose clock runs a day ahead: the whole client, this test's own process run again
    // under libfaketime, gives its answers in the window; the service keeps every one, and the
    // Learn screen counts them for today.
    void answersWithTheClockADayAhead() {
        if (isClockAheadRun()) {
            QTemporaryDir data;
            QStringList given;
            QSet<quint32> known;
            Run run(qEnvironmentVariable("ANSWERS_E2E_ENDPOINT"), qEnvironmentVariable("ANSWERS_E2E_CA"), data.path(),
                    client::Credentials(m_user, kPassword));
            QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait), qPrintable(run.state()));
            QVERIFY(run.learnOwnLessons());
            for (int i = 0; i < 2; ++i)
                QVERIFY(answerKnown(run, given, known));
            backToLearn(run, known);
            return;
        }
        const QString faketime = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
        if (!QFileInfo::exists(faketime))
            QSKIP("libfaketime is not installed");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kClockAheadRun), QStringLiteral("1"));
        env.insert(QStringLiteral("ANSWERS_E2E_ENDPOINT"), m_service.baseUrl());
        env.insert(QStringLiteral("ANSWERS_E2E_CA"), m_service.caFile());
        const QString runtime = sanitizerRuntime();
        env.insert(QStringLiteral("LD_PRELOAD"), runtime.isEmpty() ? faketime : runtime + u' ' + faketime);
        env.insert(QStringLiteral("FAKETIME"), QStringLiteral("+1d"));
        // Timers and waits keep the true pace; without the second setting libfaketime still moves
        // the end of every timed wait on the steady clock, which then ends at once (the sound
        // player's wait for its thread at the end among them).
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME_FORCE_MONOTONIC_FIX"), QStringLiteral("0"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("answersWithTheClockADayAhead")});
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains("PASS   : TestAnswersReachTheService::answersWithTheClockADayAhead()"), qPrintable(output));
        // Both answers kept, under the learner, with the moments the device gave them.
        const QStringList stored = storedPayloads(m_service, m_user);
        QCOMPARE(stored.size(), 2);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (const QString& payload : stored) {
            QVERIFY2(payload.section(u'_', 1).toLongLong() > now + 80000, qPrintable(payload));
            m_given << payload;
            m_known << payload.section(u'_', 0, 0).toUInt();
        }
    }

    // Answers given online, the service gone, the window closed, the client started again offline,
    // more answers, the service back: every answer stored once under the learner.
    void answersAcrossAnOfflineRestart() {
        const QString& user = m_user;
        QTemporaryDir data;
        QStringList& given = m_given;
        QSet<quint32>& known = m_known;
        const qsizetype before = given.size();
        {
            Run run(m_service, data.path(), client::Credentials(user, kPassword));
            QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait), qPrintable(run.state()));
            QCOMPARE(int(run.ownLessons()->doneToday), known.size());
            QVERIFY(signedInConfiguration());
            QVERIFY(run.learnOwnLessons());
            for (int i = 0; i < 2; ++i)
                QVERIFY(answerKnown(run, given, known));
            m_service.stop();
            m_away = true;
            QVERIFY2(online(false), "the client does not see the service go");
            QVERIFY(answerKnown(run, given, known));
            run.close();
        }
        // None of these reached the service: it was away since the first of them.
        QCOMPARE(storedPayloads(m_service, user).size(), before);
        {
            Run run(m_service, data.path());
            QVERIFY2(online(false), "the service is away");
            QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait),
                     "offline, the stored user's Learn screen does not show");
            QCOMPARE(QuarnContext::instance().name(), user);
            QCOMPARE(FlashcardResponseManager::queue().size(), given.size() - before);
            // The configuration kept from the last run is the learner's own.
            QVERIFY(signedInConfiguration());
            QVERIFY(run.learnOwnLessons());
            for (int i = 0; i < 2; ++i)
                QVERIFY(answerKnown(run, given, known));
            QVERIFY(m_service.restart());
            m_away = false;
            QVERIFY2(online(true), "the client does not see the service come back");
            backToLearn(run, known);
            expectStored();
        }
    }

    // Answers still waiting when the window was closed reach the service at the next start, with
    // the service up: the start's batch waits for the learner's token; the start gets the
    // learner's configuration (dictation offered).
    void answersWaitingAtCloseGoWithTheNextStart() {
        const QString& user = m_user;
        QTemporaryDir data;
        QStringList& given = m_given;
        QSet<quint32>& known = m_known;
        {
            Run run(m_service, data.path(), client::Credentials(user, kPassword));
            QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait), qPrintable(run.state()));
            QVERIFY(run.learnOwnLessons());
            for (int i = 0; i < 2; ++i)
                QVERIFY(answerKnown(run, given, known));
            // Closed at once: the batch that closing sends gets no reply in this run.
            run.close();
        }
        {
            Run run(m_service, data.path());
            QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait),
                     "the stored user's Learn screen does not show");
            QCOMPARE(QuarnContext::instance().name(), user);
            QVERIFY2(signedInConfiguration(), "the start got the guest's configuration");
            QVERIFY(run.learnOwnLessons());
            QVERIFY(answerKnown(run, given, known));
            backToLearn(run, known);
            expectStored();
        }
    }

    // At a start with a stored user the new-lesson form offers dictation (the learner's own
    // configuration); three words said into it become three flashcards at the service.
    void dictatingThreeWordsGivesThreeFlashcards() {
#ifndef STANDIN_CONTENT_DIR
        QSKIP("no demo content");
#else
        QDir recordings(QStringLiteral(STANDIN_CONTENT_DIR) + "/recordings");
        const QStringList files = recordings.entryList({"*.wav"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 3);
        // Three words with a pause after each, as a learner says them.
        std::vector<float> speech;
        for (int i = 0; i < 3; ++i) {
            const std::vector<float> word = speechSamplesFromWave(recordings.filePath(files[i]));
            speech.insert(speech.end(), word.begin(), word.end());
            speech.insert(speech.end(), 8000, 0.f);
        }
        auto mic = std::make_shared<FeedMicrophone>();
        auto sound = std::make_shared<ManualSignalSound>();
        Microphone::setShared(mic);
        SignalSound::setShared(sound);
        const auto devices = qScopeGuard([] {
            Microphone::setShared(nullptr);
            SignalSound::setShared(nullptr);
        });

        QTemporaryDir data;
        {
            Run first(m_service, data.path(), client::Credentials(m_user, kPassword));
            QVERIFY2(QTest::qWaitFor([&] { return first.ownLessons().has_value(); }, kWait), qPrintable(first.state()));
            // The stored sign-in reaches the secret store from the event loop; this run is short.
            QVERIFY(QTest::qWaitFor([] { return !QuarnContext::instance().credentialsFile().pending(); }, kWait));
        }
        Run run(m_service, data.path());
        QVERIFY2(QTest::qWaitFor([&] { return run.ownLessons().has_value(); }, kWait), qPrintable(run.state()));
        QVERIFY2(signedInConfiguration(), "the start got the guest's configuration");
        // The help about dictation was read before.
        QuarnSettings::setUnmanagedValue(AddSetView::CREATE_SPEECH, true);
        QVERIFY(run.window->addButton->isVisible());
        press(run.window->addButton);
        QVERIFY2(QTest::qWaitFor([&] { return run.top<AddSetView>() != nullptr; }, kWait), qPrintable(run.state()));
        AddSetView* form = run.top<AddSetView>();
        QVERIFY2(QTest::qWaitFor([&] { return form->speechButton()->isVisible(); }, kWait), "no dictation offered");
        run.shot(QStringLiteral("new_lesson_with_dictation"));
        press(form->setName()->textInput()->lineEdit());
        for (const char c : QByteArrayLiteral("Dyktando"))
            QTest::keyClick(run.window->windowHandle(), c);
        QCOMPARE(form->setName()->textInput()->lineEdit()->text(), QStringLiteral("Dyktando"));
        press(form->speechButton());
        QuarnSpeech* recorder = form->speechButton()->adapter().ownRecorder();
        QVERIFY(recorder);
        QVERIFY(QTest::qWaitFor([&] { return recorder->popup() && recorder->popup()->view(); }, kWait));
        sound->finish();
        mic->feed(speech);
        // A tap on the pop-up ends the recording.
        QWidget* popup = recorder->popup()->view();
        QVERIFY(QTest::qWaitFor([&] { return popup->isVisible(); }, kWait));
        press(popup);
        QVERIFY2(QTest::qWaitFor([&] { return run.top<ListSetView>() && run.top<ListSetView>()->setWithDetails(); },
                                 kWait),
                 qPrintable(run.state()));
        QCOMPARE(run.top<ListSetView>()->setWithDetails()->flashcards.size(), 3);
        // The lesson's screen lists them.
        QVERIFY(QTest::qWaitFor([&] { return run.top<ListSetView>()->itemsGroup()->dataProvider().size() == 3; }, kWait));
        QTest::qWait(200);
        run.shot(QStringLiteral("dictated_lesson"));
        const QStringList stored = storedFlashcards(m_service, QStringLiteral("Dyktando"));
        QCOMPARE(stored.size(), 3);
        // Each word said is one of the dictionary's: each has its translation.
        for (const QString& card : stored)
            QVERIFY2(!card.endsWith(QStringLiteral("=?")), qPrintable(stored.join(u',')));
#endif
    }
};

QTEST_MAIN(TestAnswersReachTheService)
#include "tst_answers_reach_the_service.moc"
