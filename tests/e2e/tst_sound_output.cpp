// Recordings played through a real sound server (PulseAudio with a null sink, started here) on
// the backend the application picks: the question's recording of a lesson of the stand-in
// service plays by itself while the window answers taps, and a sound server that stops answering
// never freezes the window.
#include "app/globals/QuarnContext.h"
#include "app/learning/SoundPlayer.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/NetworkAccess.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/event/PageEvents.h"
#include "client/event/ResultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewNavigator.h"
#include "support/LearningClient.h"
#include "support/ScreenInput.h"
#include "support/StandInService.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>

using namespace app;
using testsupport::StandInService;

namespace {

const QString kUser = QStringLiteral("sound-learner");
const QString kPassword = QStringLiteral("sound-Secret-7");

// One run of the client over the real facade, with the application's own sound player.
struct Client : testsupport::LearningClient {
    Client(const StandInService& service, const QString& storage)
        : LearningClient(service, storage, QStringLiteral("gsound"), client::Credentials(kUser, kPassword)) {}

    // A tap where a finger would put it: on the window, at the button's place.
    void tap(platform::ui::Button* b) {
        QVERIFY(b);
        testsupport::click(b);
    }
    void learn(const QList<client::Flashcard>& cards, const QString& identifier) {
        auto session = ViewData::forQuiz();
        session->withIdentifier(identifier).usingFlashcards(cards);
        navigator->pushView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session), platform::ui::Transition::none());
        QTRY_VERIFY(quiz() && !navigator->isChanging());
    }
};

} // namespace

class TestSoundOutput : public QObject {
    Q_OBJECT

    StandInService m_service;
    QTemporaryDir m_storage;
    QTemporaryDir m_soundHome;
    QProcess m_sound;
    // Flashcards whose question side plays by itself (a recording, not in the learner's language).
    QList<client::Flashcard> m_cards;

    QStringList m_started;
    QStringList m_finished;

    MemorySoundPlayer* player() { return dynamic_cast<MemorySoundPlayer*>(SoundPlayer::instance().get()); }

private slots:
    void initTestCase() {
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulseaudio.isEmpty())
            QSKIP("pulseaudio is not installed (scripts/packages.txt lists it)");

        // A sound server of our own: its own runtime folder, a null sink, no cookie.
        QFile::setPermissions(m_soundHome.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString socket = m_soundHome.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_soundHome.path());
        env.insert("XDG_RUNTIME_DIR", m_soundHome.path());
        env.insert("XDG_CONFIG_HOME", m_soundHome.filePath("config"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        m_sound.setProcessEnvironment(env);
        m_sound.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server goes with this test, also when the test is killed while it holds it stopped.
        m_sound.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_sound.start(pulseaudio, {"--daemonize=no", "--exit-idle-time=-1", "-n", "--disallow-exit", "--use-pid-file=no",
                                   "--load=module-null-sink sink_name=flashcards_null",
                                   "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                                   "--log-target=stderr", "--log-level=error"});
        QVERIFY(m_sound.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket) || m_sound.state() != QProcess::Running, 20000);
        QVERIFY2(m_sound.state() == QProcess::Running, "the sound server started");
        // Before anything of Qt Multimedia is used.
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());

        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        Client c(m_service, m_storage.path());
        auto folders = c.run<client::GetFoldersEvent>(std::make_shared<client::GetFolders>(true));
        QVERIFY(folders);
        for (const client::Folder& f : folders->result().items) {
            auto sets = c.run<client::GetSetsInFolderEvent>(std::make_shared<client::GetSetsInFolder>(f.id, true));
            if (!sets)
                continue;
            for (const client::Set& s : sets->sets().asSets().items) {
                auto details = c.run<client::GetSetWithDetailsEvent>(std::make_shared<client::GetSetWithDetails>(s.id));
                if (!details)
                    continue;
                for (const client::Flashcard& card : details->setWithDetails().flashcards)
                    if (!card.question.audio.isEmpty() && card.question.meta.lang != QLatin1String("pl"))
                        m_cards << card;
            }
        }
        QVERIFY2(m_cards.size() >= 2, "the demo content has flashcards with recordings");

        SoundPlayer::setInstance(nullptr); // the application's own player
        QVERIFY(player());
        connect(player(), &MemorySoundPlayer::started, this, [this](const QString& link) { m_started << link; });
        connect(player(), &MemorySoundPlayer::finished, this, [this](const QString& link) { m_finished << link; });
    }
    void cleanupTestCase() {
        if (m_sound.state() == QProcess::Running)
            ::kill(pid_t(m_sound.processId()), SIGCONT);
        SoundPlayer::setInstance(nullptr);
        if (m_sound.state() == QProcess::Running) {
            m_sound.terminate();
            m_sound.waitForFinished(10000);
        }
        platform::setStorageDirectory({});
    }

    // A sound server that does not answer (its process stopped) when the first recording of the
    // run is to play: opening the audio output waits for it, and the window keeps taking taps all
    // the while; once the server answers again the recording plays. First, so that nothing of Qt
    // Multimedia has reached the server before.
    void stuckSoundServerNeverFreezesTheWindow() {
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("ffmpeg"));
        QVERIFY(::kill(pid_t(m_sound.processId()), SIGSTOP) == 0);
        Client c(m_service, m_storage.path());
        c.learn(m_cards.mid(1, 1), QStringLiteral("sound-2"));
        // The recording has been handed to the player once the flashcard's sound is loaded.
        QTRY_VERIFY_WITH_TIMEOUT(c.quiz()->sounds().questionSound(), 20000);
        for (int i = 0; i < 20; ++i)
            QTest::qWait(10);
        c.tap(c.button(QuizControls::LABEL_SHOW()));
        QCoreApplication::processEvents();
        QVERIFY2(c.button(Locale::getString(QStringLiteral("known"))), "the tap turned the flashcard over");
        QVERIFY(m_started.isEmpty());

        QVERIFY(::kill(pid_t(m_sound.processId()), SIGCONT) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_finished.isEmpty(), 30000);
    }
    // The question's recording comes from the service and plays to its end on the sound server;
    // meanwhile a tap on the window turns the flashcard over at once.
    void recordingPlaysWhileTheWindowAnswers() {
        Client c(m_service, m_storage.path());
        m_started.clear();
        m_finished.clear();
        c.learn(m_cards.mid(0, 1), QStringLiteral("sound-1"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_started.isEmpty(), 20000);
        c.tap(c.button(QuizControls::LABEL_SHOW()));
        QCoreApplication::processEvents();
        QVERIFY2(c.button(Locale::getString(QStringLiteral("known"))), "the tap turned the flashcard over");
        QTRY_VERIFY_WITH_TIMEOUT(!m_finished.isEmpty(), 20000);
        QVERIFY(m_started.contains(m_finished.first()));
    }
    // A recording overtaken by the next one or stopped while it plays never reports its end; the
    // next one plays to its end as usual.
    void overtakenAndStoppedRecordingsReportNoEnd() {
        const QDir recordings(QStringLiteral(STANDIN_CONTENT_DIR) + "/recordings");
        const QStringList files = recordings.entryList({"*.wav"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 2);
        const auto bytesOf = [&recordings](const QString& name) {
            QFile file(recordings.filePath(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray first = bytesOf(files[0]);
        const QByteArray second = bytesOf(files[1]);
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        m_started.clear();
        m_finished.clear();

        player()->play(first, QStringLiteral("overtaken.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(m_started.contains(QStringLiteral("overtaken.wav")), 20000);
        player()->play(second, QStringLiteral("next.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(QStringLiteral("next.wav")), 20000);

        player()->play(first, QStringLiteral("stopped.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(m_started.contains(QStringLiteral("stopped.wav")), 20000);
        player()->stopAll();
        // As long as the stopped one: its end would have come first.
        player()->play(first, QStringLiteral("last.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(m_finished.contains(QStringLiteral("last.wav")), 20000);
        QCOMPARE(m_finished, (QStringList{QStringLiteral("next.wav"), QStringLiteral("last.wav")}));
    }

};

int main(int argc, char** argv) {
    selectMediaBackend();
    QApplication app(argc, argv);
    TestSoundOutput test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_output.moc"
