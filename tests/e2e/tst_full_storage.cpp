// The client against the stand-in service on a storage that fills up: writes refused by the
// operating system (a full tmpfs, or a file size limit where no tmpfs can be mounted) leave the
// stored answer queue, the settings and the stored sign-in with their last good content, the
// learner is told once, and the answers given meanwhile reach the service once space is back.
// A data folder that cannot be written is said at the start.
#include "app/MiraboApp.h"
#include "app/globals/Configuration.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/SoundPlayer.h"
#include "app/model/Setting.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/PageEvents.h"
#include "client/model/FlashcardAnswer.h"
#include "client/model/ModelTypes.h"
#include "platform/services/ServiceOwner.h"
#include "platform/store/NamedValueStore.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/popups/Toast.h"
#include "support/FullStorage.h"
#include "support/LearningClient.h"
#include "support/StandInService.h"

#include <QCommandLineParser>
#include <QtTest>

using namespace app;
using testsupport::FullStorage;

namespace {

const QString kUser = QStringLiteral("full-disk-learner");
const QString kPassword = QStringLiteral("full-Disk-Secret-7");

// Makes the call against the service and waits for the event that answers it. FORCE_CALL is passed
// with every command sent this way. Callers test the returned pointer before they use it, as a
// call without a result leaves it null.
template <typename Event>
std::shared_ptr<Event> run(const std::shared_ptr<client::QuarnCommand>& command) {
    return testsupport::callAndWait<Event>(QuarnContext::instance(), command, client::CallMode::FORCE_CALL);
}

// A file that is missing or unreadable gives the same empty array as an empty file, so a caller
// that compares contents must first make sure that its reference is not empty.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the toast on the window now is the storage message.
bool storageToastShows() {
    // There may be no toast at all, hence the null test. The text is looked up through Locale, so
    // the check holds in whatever language is in use.
    const auto* toast = platform::ui::Toast::current();
    return toast && toast->text() == Locale::getString(QStringLiteral("storage_unwritable"));
}

} // namespace

// One service process and its account serve every row, so what one test answers there stays
// answered for the next. Each test brings its own data folder, ServiceOwner and window, and clears
// the toasts, which are shared by the whole process.
class TestFullStorage : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;

    void configure(const QString& data) {
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        parser.process(QStringList{"full", "--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(), "--data-dir", data});
        QString problem;
        QVERIFY2(Configuration::applyOptions(parser, &problem), qPrintable(problem));
        client::setSiteBaseUrl(Configuration::current().siteUrl);
        platform::setStorageDirectory(data);
    }

    // Fetches the folder list anew, so the counts are those the service holds now. A failed call
    // or an unknown id gives a default Folder.
    client::Folder folder(quint32 id) {
        auto folders = run<client::GetFoldersEvent>(std::make_shared<client::GetFolders>(true));
        if (folders)
            for (const client::Folder& f : folders->result().items)
                if (f.id == id)
                    return f;
        return {};
    }

private slots:
    // A skip or a failure here keeps the test functions from running. The service's certificates
    // are added before any window or call exists, as its https address is not vouched for by the
    // system's own authorities.
    void initTestCase() {
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        DPI::install();
        registerSkins();
        registerViews();
        SoundPlayer::setInstance(std::make_shared<testsupport::SilentSoundPlayer>());
    }
    // Undoes the settings that belong to the process rather than to one test: the silent player
    // and the storage folder last set by configure().
    void cleanupTestCase() {
        SoundPlayer::setInstance(nullptr);
        platform::setStorageDirectory({});
    }

    void answersSurviveAFullStorage_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("full tmpfs") << int(FullStorage::Kind::Tmpfs);
        QTest::newRow("file size limit") << int(FullStorage::Kind::FileSizeLimit);
    }
    void answersSurviveAFullStorage() {
        QFETCH(int, kind);
        // The kind obtained can differ from the one asked for, and the test then goes on with it.
        // The storage is declared before the services and the window, so it is destroyed after
        // them.
        FullStorage storage{FullStorage::Kind(kind)};
        QVERIFY(storage.isValid());
        if (storage.kind() != FullStorage::Kind(kind))
            qInfo("no tmpfs can be mounted here: the file size limit stands in");
        platform::ServiceOwner services;
        configure(storage.path());
        platform::ui::Toast::clearAll();

        MiraboApp::Options options;
        options.splashMs = 0;
        // Without the monitor the test alone decides, through setAvailable(), when the client
        // counts as offline.
        options.startMonitor = false;
        options.signIn = client::Credentials(kUser, kPassword);
        MiraboApp window(options);
        platform::ui::applyProfileToWindow(&window);
        // The spy is in place before start(), so an early signal is not missed.
        QSignalSpy started(&window, &MiraboApp::started);
        window.show();
        window.start();
        QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 30000);
        QuarnContext& context = QuarnContext::instance();
        // The sign-in file is written in the background. Its write has to be over before the
        // contents are compared further down.
        QTRY_VERIFY_WITH_TIMEOUT(context.isLogged() && !context.credentialsFile().pending(), 20000);

        // A folder with flashcards due today, and five of them.
        auto folders = run<client::GetFoldersEvent>(std::make_shared<client::GetFolders>(true));
        QVERIFY(folders);
        client::Folder due;
        QList<quint32> cards;
        for (const client::Folder& f : folders->result().items) {
            // The count in the list rules a folder out without a second call. The cards are still
            // counted one by one: a folder with 7 remaining but only 4 undone cards in its answer
            // is passed over.
            if (f.remainingToday < 5)
                continue;
            auto today = run<client::GetFlashcardsForTodayEvent>(std::make_shared<client::GetFlashcardsForToday>(f.id));
            if (!today)
                continue;
            // A folder passed over before may have left up to four ids here.
            cards.clear();
            for (const client::Flashcard& card : today->result().items)
                if (!card.question.doneToday && cards.size() < 5)
                    cards << card.id;
            if (cards.size() < 5)
                continue;
            due = f;
            break;
        }
        // The id is still zero when the loop ran out without settling on a folder.
        QVERIFY2(due.id, "the demo content has a folder with five flashcards due today");

        // Offline: two answers wait on the device.
        context.networkMonitor().setAvailable(false);
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(cards[0], client::LearnAnswer::CORRECT, client::LearnMode::IFKNOWN, 1200));
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(cards[1], client::LearnAnswer::CORRECT, client::LearnMode::IFKNOWN, 900));
        context.persistUserData();
        QTRY_VERIFY(!context.credentialsFile().pending());
        const QString queueFile = platform::NamedValueStore(QuarnSettings::unmanagedStoreName(kUser)).filePath();
        const QString settingsFile = QuarnSettings::settingsFilePath(kUser);
        const QString credentialsFile = context.credentialsFile().path();
        const QByteArray queueBefore = bytesOf(queueFile);
        const QByteArray settingsBefore = bytesOf(settingsFile);
        const QByteArray credentialsBefore = bytesOf(credentialsFile);
        // Without this, files that were never written would compare as equal later, empty against
        // empty.
        QVERIFY(!queueBefore.isEmpty() && !settingsBefore.isEmpty() && !credentialsBefore.isEmpty());
        const QStringList entriesBefore = storage.entries();
        // Shows that the message found later comes from the full storage and not from the start or
        // the first two answers.
        QVERIFY(!storageToastShows());

        // The storage fills up: three more answers, a change of a setting, the sign-in saved again
        // and the window going to the background.
        QVERIFY(storage.fill());
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(cards[2], client::LearnAnswer::CORRECT, client::LearnMode::IFKNOWN, 700));
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(cards[3], client::LearnAnswer::CORRECT, client::LearnMode::IFKNOWN, 800));
        QuarnSettings::save({Setting(Setting::AUTOPLAY, "learn_play", "text", SettingType::CHECKBOX, false)});
        context.storeCurrentSettings();
        QTRY_VERIFY(!context.credentialsFile().pending());
        FlashcardResponseManager::addAnswer(client::FlashcardAnswer(cards[4], client::LearnAnswer::CORRECT, client::LearnMode::IFKNOWN, 600));
        context.persistUserData();
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QTRY_VERIFY(!context.credentialsFile().pending());

        // Compared byte for byte, so a file cut short or half rewritten by a refused write is
        // noticed.
        QCOMPARE(bytesOf(queueFile), queueBefore);
        QCOMPARE(bytesOf(settingsFile), settingsBefore);
        QCOMPARE(bytesOf(credentialsFile), credentialsBefore);
        {
            // What is left after the removal are names that were not there before the storage
            // filled up, such as a temporary file left behind by a failed write.
            QStringList added = storage.entries();
            for (const QString& e : entriesBefore)
                added.removeAll(e);
            QVERIFY2(added.isEmpty(), qPrintable(added.join(", ")));
        }
        // The queue in memory holds 2 + 3 = 5 answers, while the file still has the content from
        // when there were two.
        QCOMPARE(FlashcardResponseManager::queue().size(), 5);
        // Told once: the message is on the window, and nothing waits behind it.
        QVERIFY(storageToastShows());
        QCOMPARE(platform::ui::Toast::pending(), 0);

        // Space is back, then the service is reachable: every answer reaches it, once (each one
        // known, so each counts among the folder's done flashcards).
        storage.free();
        FlashcardResponseManager::processBatchAnswerCommand(true); // offline still: stored only
        const platform::NamedValueStore values(QuarnSettings::unmanagedStoreName(kUser));
        const auto storedNow = values.value(FlashcardResponseManager::FLASHCARD_ANSWERS_KEY);
        QVERIFY(storedNow.ok());
        QCOMPARE(storedNow->toList().size(), 5);
        context.networkMonitor().setAvailable(true);
        FlashcardResponseManager::processBatchAnswerCommand(true);
        QTRY_VERIFY_WITH_TIMEOUT(FlashcardResponseManager::queue().isEmpty(), 20000);
        const client::Folder after = folder(due.id);
        // The count in due was fetched before the first answer. If it was 3, the service must now
        // say 8; a 7 would mean that an answer was lost.
        QCOMPARE(after.doneToday, due.doneToday + 5);
        // And the stored queue says so.
        const auto stored = values.value(FlashcardResponseManager::FLASHCARD_ANSWERS_KEY);
        QVERIFY(stored.ok());
        QVERIFY(stored->toList().isEmpty());
        platform::ui::Toast::clearAll();
    }

    // A data folder that cannot be written at all (a read-only mount where the test may mount,
    // else a folder without write permission for a user who is not root): said at the start.
    void readOnlyDataFolderIsSaidAtTheStart_data() {
        QTest::addColumn<QString>("profile");
        QTest::newRow("240 dpi") << "480x800@240";
        QTest::newRow("480 dpi") << "1080x1920@480";
    }
    void readOnlyDataFolderIsSaidAtTheStart() {
        QFETCH(QString, profile);
        QTemporaryDir dir;
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkpath(data));
        // The mount covers the folder made just above. Where it is refused, permissions take its
        // place, but they do not hold root back, so root skips the test.
        bool mounted = ::mount("tmpfs", QFile::encodeName(data).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        if (!mounted) {
            if (::geteuid() == 0)
                QSKIP("root without the right to mount: no folder is read-only to this test");
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        platform::ServiceOwner services;
        configure(data);
        platform::ui::Toast::clearAll();
        // The profile belongs to the whole process. It is put back at the end, and DPI is
        // installed anew after each change.
        const platform::ui::DeviceProfile before = platform::ui::DeviceProfile::current();
        platform::ui::DeviceProfile::setCurrent(*platform::ui::DeviceProfile::parse(profile));
        DPI::install();
        {
            // No sign-in is given, so the message has to appear without one. The enclosing block
            // destroys the window before the profile is restored and the folder released.
            MiraboApp::Options options;
            options.splashMs = 0;
            options.startMonitor = false;
            MiraboApp window(options);
            platform::ui::applyProfileToWindow(&window);
            QSignalSpy started(&window, &MiraboApp::started);
            window.show();
            window.start();
            QTRY_VERIFY_WITH_TIMEOUT(!started.isEmpty(), 30000);
            QVERIFY(storageToastShows());
            // Waits until the toast is fully opaque, so that the picture shows it.
            QTRY_COMPARE(platform::ui::Toast::current()->opacity(), 1.0);
            const QString pictures = QCoreApplication::applicationDirPath() + "/full_storage";
            QDir().mkpath(pictures);
            // The row "240 dpi" gives read-only-240-dpi.png, so the rows do not overwrite each
            // other's picture.
            window.grab().save(pictures + "/read-only-" + QString(QTest::currentDataTag()).replace(' ', '-') + ".png");
            platform::ui::Toast::clearAll();
        }
        platform::ui::DeviceProfile::setCurrent(before);
        DPI::install();
        // The detaching unmount works even while something in the folder is still open. Either
        // branch lets QTemporaryDir remove the folder when the test returns.
        if (mounted)
            ::umount2(QFile::encodeName(data).constData(), MNT_DETACH);
        else
            QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

// The windows need a full GUI application, which this macro creates before the tests run.
QTEST_MAIN(TestFullStorage)
#include "tst_full_storage.moc"
