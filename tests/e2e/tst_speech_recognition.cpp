// Dictation against the stand-in service: two words of espeak-ng speech from the demo content go
// through the own recorder, its WAV encoder and SpeechToText, and come back as two recognised words.
#include "app/comps/speech/QuarnSpeech.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "client/api/Mirabo.h"
#include "client/api/NetworkAccess.h"
#include "client/model/ModelTypes.h"
#include "platform/store/StorageLocation.h"
#include "app/comps/speech/SpeechFakes.h"
#include "support/MemorySecretStore.h"
#include "support/StandInService.h"

#include <QDir>
#include <QtTest>

using namespace testsupport;

namespace {

// The service is started with this pair and the client logs in with it, so both sides must keep
// using the same constants.
const QString kUser = QStringLiteral("speech-learner");
const QString kPassword = QStringLiteral("speech-Secret-3");

} // namespace

class TestSpeechRecognition : public QObject {
    Q_OBJECT

    StandInService m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<client::Mirabo> m_facade;
    // Not owned: the context itself is handed to QuarnContext::setInstance, so this pointer is
    // good only until cleanupTestCase clears the instance.
    app::QuarnContext* m_context = nullptr;

private slots:
    void initTestCase() {
        if (!StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start(kUser, kPassword));
        client::registerModelTypes();
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        // Storage points at the temporary folder before the settings are reset and the context is
        // built, so the set-up works on that folder from the start.
        platform::setStorageDirectory(m_dir.path());
        app::QuarnSettings::reset();
        m_facade = std::make_unique<client::Mirabo>();
        auto made = std::make_unique<app::QuarnContext>(
            *m_facade, m_service.baseUrl(), QStringLiteral("gspeech"),
            std::make_unique<app::CredentialsFile>(std::make_shared<MemorySecretStore>()));
        // The raw pointer has to be taken before the move, which leaves `made` null.
        m_context = made.get();
        app::QuarnContext::setInstance(std::move(made));
        m_context->initializeContext();
        m_context->logIn(client::Credentials(kUser, kPassword));
        m_context->setConfig({{QStringLiteral("actionSpeechToText"), true}});
    }
    void cleanupTestCase() {
        app::Microphone::setShared(nullptr);
        app::SignalSound::setShared(nullptr);
        // The context was built on a reference to *m_facade, so the instance is cleared before the
        // facade is destroyed.
        app::QuarnContext::setInstance(nullptr);
        m_facade.reset();
        platform::setStorageDirectory({});
    }

    void dictatedWordsAreRecognised() {
#ifndef STANDIN_CONTENT_DIR
        QSKIP("no demo content");
#else
        QDir recordings(QStringLiteral(STANDIN_CONTENT_DIR) + "/recordings");
        // Sorting by name makes files[0] and files[1] the same two words on each run.
        const QStringList files = recordings.entryList({"*.wav"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 2);
        // Two words with a pause between them, as a learner says them.
        std::vector<float> speech = speechSamplesFromWave(recordings.filePath(files[0]));
        QVERIFY(speech.size() > 1600);
        // The pause is 8000 zero samples, appended before the second word is joined on.
        speech.insert(speech.end(), 8000, 0.f);
        const std::vector<float> second = speechSamplesFromWave(recordings.filePath(files[1]));
        speech.insert(speech.end(), second.begin(), second.end());

        auto mic = std::make_shared<FeedMicrophone>();
        auto sound = std::make_shared<ManualSignalSound>();
        app::Microphone::setShared(mic);
        app::SignalSound::setShared(sound);
        app::QuarnSpeech recorder;
        QVERIFY(recorder.isSupported());
        QString recognized;
        bool failed = false;
        auto ok = recorder.addEventListener(app::SpeechRecognitionEvent::VOICE_RECOGNIZED, [&](platform::Event& e) {
            // An event without text leaves `recognized` empty, so it does not end the wait below.
            recognized = e.as<app::SpeechRecognitionEvent>()->recognized().value_or(QString());
        });
        auto no = recorder.addEventListener(app::SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED,
                                            [&](platform::Event&) { failed = true; });

        recorder.listen(QStringLiteral("en"), nullptr);
        // The signal sound is a fake ended by hand, here after listen() and before any speech is
        // fed.
        sound->finish();
        mic->feed(speech);
        recorder.popup()->tap();
        QVERIFY(recorder.popup()->recognizing());
        // Either outcome ends the wait, so a refusal is reported at once by the next check and not
        // after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!recognized.isEmpty() || failed, 20000);
        QVERIFY2(!failed, "the service recognised nothing");
        const QStringList words = recognized.split(u' ');
        // split keeps empty parts: "one  two" with a double space gives three and fails here,
        // while " one" gives two and fails on the empty first part below.
        QCOMPARE(words.size(), 2);
        QVERIFY(!words[0].isEmpty() && !words[1].isEmpty());
        QVERIFY(recorder.popup()->recognitionSuccessful());
#endif
    }
};

// The recorder has a popup, hence QTEST_MAIN and not the guiless variant.
QTEST_MAIN(TestSpeechRecognition)
#include "tst_speech_recognition.moc"
