// The own recorder from a sample source through SpeechToText to its events, with the recording
// facade standing in for the service.
#include "app/comps/speech/QuarnSpeech.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/utils/Locale.h"
#include "client/api/CallMode.h"
#include "client/api/call/RecognitionCalls.h"
#include "client/event/ResultEvents.h"
#include "client/model/ModelTypes.h"
#include "app/comps/speech/SpeechFakes.h"
#include "support/ShellFixture.h"

#include <QtTest>

#include <cmath>

using namespace app;
using namespace testsupport;

namespace {

// A 300 Hz sine at 16 kHz. The default block of 1600 samples holds exactly 30 periods, so equal
// amplitudes give equally loud blocks.
std::vector<float> tone(int samples, float amplitude = 0.5f) {
    std::vector<float> out(size_t(samples), 0.f);
    for (int i = 0; i < samples; ++i)
        out[size_t(i)] = amplitude * float(std::sin(2 * M_PI * 300.0 * i / 16000.0));
    return out;
}

// The confidence is the same for all utterances; the tests vary only the text.
client::RecognizedSpeech said(const QString& text) {
    client::RecognizedSpeech s;
    s.utterance = text;
    s.confidence = 0.9;
    return s;
}

} // namespace

// Each dictation takes the same path: listen() plays the signal sound, its end starts the
// microphone, a tap, the time limit or the microphone's own end stops it, and the recording goes
// to the facade as a SpeechToText command. The tests play the outside parts by hand: finish() for
// the sound, feed() for the device and answer() for the service.
class TestQuarnSpeech : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    // Shared with Microphone::setShared(), so a test steers and inspects the very instance that
    // was installed for the recorder.
    std::shared_ptr<FeedMicrophone> mic;
    std::shared_ptr<ManualSignalSound> sound;
    std::unique_ptr<QuarnSpeech> speech;
    QStringList events; // "speechRecognized:text" or "speechNotRecognized"
    // cleanup() clears these before it resets the recorder, but recorderGoneBeforeTheReply()
    // destroys the recorder first, so a handle has to cope with outliving its source.
    std::vector<platform::ListenerHandle> handles;

    void listenForEvents(QuarnSpeech& s) {
        for (const QString& type : {SpeechRecognitionEvent::VOICE_RECOGNIZED, SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED})
            handles.push_back(s.addEventListener(type, [this](platform::Event& e) {
                auto* speechEvent = e.as<SpeechRecognitionEvent>();
                // The text is added only when the event carries one, so an event without a text is
                // logged by its bare type.
                events << (speechEvent && speechEvent->recognized() ? e.type() + ":" + *speechEvent->recognized() : e.type());
            }));
    }

    // Null when nothing was sent or when the last call is some other command, so callers verify
    // the result before they use it.
    std::shared_ptr<client::SpeechToText> lastRequest() {
        if (shell->facade->calls.empty())
            return {};
        return std::dynamic_pointer_cast<client::SpeechToText>(shell->facade->calls.back().command);
    }

    // Runs the callbacks directly, so the resulting events can be checked right after the call. A
    // failed QVERIFY leaves only this helper: the calling test is marked as failed but runs on.
    void answer(const QList<client::RecognizedSpeech>& recognized) {
        auto request = lastRequest();
        QVERIFY(request);
        client::SpeechToTextEvent event(QVariant::fromValue(recognized));
        request->doProcessCallbacks(event);
    }

    // listen, end of the signal sound, some speech, a tap.
    void recordSpeech(int samples) {
        speech->listen(QStringLiteral("en"), nullptr);
        // Must come before feed(): the microphone starts when the sound ends, and the fake
        // delivers nothing while it is not running.
        sound->finish();
        QVERIFY(speech->capturing());
        mic->feed(tone(samples));
        speech->popup()->tap();
    }

private slots:
    void init() {
        client::registerModelTypes();
        shell = std::make_unique<ShellFixture>();
        shell->context->setConfig({{QStringLiteral("actionSpeechToText"), true}});
        mic = std::make_shared<FeedMicrophone>();
        sound = std::make_shared<ManualSignalSound>();
        // Both fakes are installed before the recorder is built, so it finds them whether it looks
        // them up on construction or later.
        Microphone::setShared(mic);
        SignalSound::setShared(sound);
        speech = std::make_unique<QuarnSpeech>();
        // Qt Test runs all test functions on one object, so what an earlier test logged would
        // still be here.
        events.clear();
        handles.clear();
        listenForEvents(*speech);
    }
    void cleanup() {
        handles.clear();
        // The recorder goes while the microphone, the sound and the shell still exist, so its
        // destruction can still reach them.
        speech.reset();
        Microphone::setShared(nullptr);
        SignalSound::setShared(nullptr);
        shell.reset();
    }

    void supportFollowsConfigurationAndMicrophone_data() {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<bool>("microphone");
        QTest::addColumn<bool>("supported");
        QTest::newRow("on") << QVariantMap{{"actionSpeechToText", true}} << true << true;
        QTest::newRow("off") << QVariantMap{{"actionSpeechToText", false}} << true << false;
        QTest::newRow("missing") << QVariantMap{{"apiVersion", "1.11"}} << true << false;
        QTest::newRow("signed out") << QVariantMap{} << true << false;
        // QVariant would convert the text "true" to a true bool, so this row holds only if the
        // type of the value is checked as well.
        QTest::newRow("a text is no flag") << QVariantMap{{"actionSpeechToText", "true"}} << true << false;
        QTest::newRow("no microphone") << QVariantMap{{"actionSpeechToText", true}} << false << false;
    }
    void supportFollowsConfigurationAndMicrophone() {
        QFETCH(QVariantMap, config);
        QFETCH(bool, microphone);
        QFETCH(bool, supported);
        // The recorder already exists with a supporting configuration, so isSupported() has to
        // look at the present state and not at one remembered from construction.
        shell->context->setConfig(config);
        mic->available = microphone;
        QCOMPARE(speech->isSupported(), supported);
    }

    void recordingGoesToTheServiceAndComesBackRecognized() {
        // An odd count shows the rounding when the rate is halved: 3201 / 2 = 1600.5 becomes 1601.
        // It also arrives in blocks of 1600, 1600 and 1, so the last block holds a single sample.
        recordSpeech(3201);
        QVERIFY(!speech->recording());
        QCOMPARE(mic->stops, 1);
        auto request = lastRequest();
        QVERIFY(request);
        QCOMPARE(shell->facade->calls.back().mode, unsigned(client::CallMode::BACKGROUND));
        QCOMPARE(request->lang(), QStringLiteral("en"));
        QCOMPARE(request->format(), QStringLiteral("wav"));
        // 3201 samples at 16 kHz become 1601 at 8000 Hz.
        const QByteArray wav = request->recording();
        // A 44 byte WAVE header and two bytes for each 16 bit sample: 44 + 3202 = 3246.
        QCOMPARE(wav.size(), 44 + 2 * 1601);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // In this header the sample rate is at byte 24 and the length of the data at byte 40, both
        // little-endian.
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(8000));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(2 * 1601));
        QVERIFY(speech->popup()->recognizing());
        QVERIFY(events.isEmpty());

        answer({said("dom"), said("kot")});
        QCOMPARE(events, QStringList{"speechRecognized:dom kot"});
        QVERIFY(speech->popup()->done());
        QVERIFY(speech->popup()->recognitionSuccessful());
        QTRY_VERIFY_WITH_TIMEOUT(!speech->popup()->isOpen(), 2000);
    }

    void joiningOfUtterances_data() {
        QTest::addColumn<QStringList>("utterances");
        QTest::addColumn<QString>("event");
        QTest::newRow("one") << QStringList{"dom"} << "speechRecognized:dom";
        // The result is that of joining with single spaces and trimming the ends: " dom  kot"
        // loses its leading space, but the empty text in the middle leaves two spaces.
        QTest::newRow("empty ones between") << QStringList{"", "dom", "", "kot"} << "speechRecognized:dom  kot";
        // Utterances without any text count as nothing recognised, just like an empty list.
        QTest::newRow("all empty") << QStringList{"", ""} << "speechNotRecognized";
        QTest::newRow("none") << QStringList{} << "speechNotRecognized";
    }
    void joiningOfUtterances() {
        QFETCH(QStringList, utterances);
        QFETCH(QString, event);
        recordSpeech(1600);
        QList<client::RecognizedSpeech> recognized;
        for (const QString& u : utterances)
            recognized << said(u);
        answer(recognized);
        QCOMPARE(events, QStringList{event});
        QCOMPARE(speech->popup()->recognitionSuccessful(), event.startsWith("speechRecognized"));
    }

    void faultEndsNotRecognized() {
        recordSpeech(1600);
        auto request = lastRequest();
        QVERIFY(request);
        client::GenericFaultEvent fault(client::RpcFault{});
        request->doProcessFaultCallbacks(fault);
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        QVERIFY(speech->popup()->done());
        QVERIFY(!speech->popup()->recognitionSuccessful());
        // A timer left running would fire later into a dictation that has already ended.
        QVERIFY(!speech->recognitionTimer().isActive());
    }

    // BACK on the pop-up (its cancel) drops the dictation wherever it is: during the signal sound,
    // while recording (nothing is sent) or while the service recognises (its late answer is not
    // used). The pop-up closes at once, and only "speechNotRecognized" follows.
    void cancelDropsTheDictation_data() {
        QTest::addColumn<QString>("at");
        QTest::newRow("signal sound") << "sound";
        QTest::newRow("recording") << "recording";
        QTest::newRow("recognising") << "recognising";
    }
    // Each value of "at" takes the dictation one stage further before the cancel; the checks after
    // it are the same for all three.
    void cancelDropsTheDictation() {
        QFETCH(QString, at);
        speech->listen(QStringLiteral("en"), nullptr);
        if (at != "sound") {
            sound->finish();
            mic->feed(tone(8000));
        }
        if (at == "recognising") {
            speech->popup()->tap();
            QVERIFY(speech->pendingRequest());
        }
        speech->popup()->cancel();
        QVERIFY(!speech->popup()->isOpen());
        QVERIFY(!speech->recording());
        QVERIFY(!mic->running);
        QVERIFY(!speech->pendingRequest());
        QCOMPARE(events, QStringList{SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED});
        // Only the recognising case has sent its request before the cancel. The call stays in the
        // facade's list, although the recorder no longer has it pending.
        QCOMPARE(shell->facade->calls.size(), size_t(at == "recognising" ? 1 : 0));
        if (at == "sound") {
            sound->finish(); // the sound ends after the cancel: nothing is recorded
            QCOMPARE(mic->starts, 0);
        }
        // A new dictation starts afresh.
        speech->listen(QStringLiteral("en"), nullptr);
        QVERIFY(speech->recording());
        QVERIFY(speech->popup()->isOpen());
    }

    // recording() is true from listen() on, while the microphone waits for the end of the sound.
    // The limit and level timers start with the microphone, so the sound takes nothing from the 15
    // seconds.
    void tapDuringTheSignalSoundIsIgnored() {
        speech->listen(QStringLiteral("pl"), nullptr);
        QVERIFY(speech->recording());
        QVERIFY(speech->popup()->isOpen());
        QVERIFY(speech->popup()->isModal());
        QCOMPARE(speech->popup()->activityLevel(), 50);
        speech->popup()->tap();
        QVERIFY(speech->recording());
        QCOMPARE(mic->starts, 0);
        QVERIFY(!speech->limitTimer().isActive());
        sound->finish();
        QCOMPARE(mic->starts, 1);
        QVERIFY(speech->limitTimer().isActive());
        QCOMPARE(speech->limitTimer().interval(), 15000);
        QVERIFY(speech->levelTimer().isActive());
        QCOMPARE(speech->levelTimer().interval(), 100);
    }

    void limitEndsTheRecordingAndSendsWhatWasCaptured() {
        speech->listen(QStringLiteral("en"), nullptr);
        sound->finish();
        mic->feed(tone(16000));
        // Fires the timer's signal by name, which spares the test the real 15 seconds. The other
        // timers in these tests are triggered the same way.
        QVERIFY(QMetaObject::invokeMethod(&speech->limitTimer(), "timeout"));
        QVERIFY(!speech->recording());
        QVERIFY(!mic->running);
        QVERIFY(lastRequest());
        // 16000 samples are halved to 8000, and at two bytes each that makes 16000 bytes again.
        QCOMPARE(lastRequest()->recording().size(), 44 + 16000);
        // Blocks that come after the stop are not recorded.
        mic->running = true;
        // The flag was set by hand because feed() hands out nothing after a stop; with it the late
        // block is at least offered.
        mic->feed(tone(1600));
        QCOMPARE(shell->facade->calls.size(), size_t(1));
    }

    void endOfMicrophoneActivityStops() {
        speech->listen(QStringLiteral("en"), nullptr);
        sound->finish();
        mic->feed(tone(800));
        // The microphone ends by itself here, without a tap, and what was captured until then is
        // still sent.
        mic->endActivity();
        QVERIFY(!speech->recording());
        QVERIFY(lastRequest());
    }

    // With no samples there is nothing to recognise, so the pop-up goes straight to its outcome
    // without a request.
    void stopBeforeAnySampleSendsNothing() {
        speech->listen(QStringLiteral("en"), nullptr);
        sound->finish();
        speech->popup()->tap();
        QVERIFY(shell->facade->calls.empty());
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        QVERIFY(speech->popup()->done());
        speech->stop(); // a second stop is harmless
        QCOMPARE(events.size(), 1);
    }

    // The first dictation stays as it was: same pop-up, one signal sound, and the request carries
    // "en" and not the language of the second call.
    void secondListenWhileRecordingIsIgnored() {
        speech->listen(QStringLiteral("en"), nullptr);
        MicCallout* first = speech->popup();
        speech->listen(QStringLiteral("de"), nullptr);
        QCOMPARE(speech->popup(), first);
        QCOMPARE(sound->plays, 1);
        sound->finish();
        mic->feed(tone(1600));
        first->tap();
        QCOMPARE(lastRequest()->lang(), QStringLiteral("en"));
        QCOMPARE(shell->facade->calls.size(), size_t(1));
    }

    void noMicrophoneEndsAtOnceWithAMessage() {
        mic->available = false;
        speech->listen(QStringLiteral("en"), nullptr);
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        QVERIFY(!speech->recording());
        QCOMPARE(sound->plays, 0);
        QCOMPARE(shell->native->toasts, QStringList{Locale::getString("speech_no_microphone")});
        // Guards the comparison above, which would also hold if the text were missing and both
        // sides were empty.
        QVERIFY(!shell->native->toasts.first().isEmpty());
        QVERIFY(shell->facade->calls.empty());
        // The failed dictation still shows its outcome for a while; the next one is started only
        // after the pop-up has closed.
        QTRY_VERIFY_WITH_TIMEOUT(!speech->popup()->isOpen(), 2000);
        // The recorder takes the next request.
        mic->available = true;
        speech->listen(QStringLiteral("en"), nullptr);
        QVERIFY(speech->recording());
    }

    // The microphone reports itself as available, so the failure shows only when start() is called
    // after the signal sound. It ends like a missing microphone: one event and one toast.
    void microphoneThatCannotStartEndsAtOnce() {
        mic->startSucceeds = false;
        speech->listen(QStringLiteral("en"), nullptr);
        sound->finish();
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        QVERIFY(!speech->recording());
        QCOMPARE(shell->native->toasts.size(), 1);
    }

    void offlineEndsAtOnceInsteadOfWaiting() {
        // Being offline does not prevent the recording, since recordSpeech() checks that it
        // captures. The dictation ends at the point where the request would be sent.
        shell->context->networkMonitor().setAvailable(false);
        recordSpeech(1600);
        QVERIFY(shell->facade->calls.empty());
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        QCOMPARE(shell->native->toasts, QStringList{Locale::getString("offline.function_unavailable")});
    }

    void unansweredRequestGivesUp() {
        recordSpeech(1600);
        QVERIFY(speech->recognitionTimer().isActive());
        // After the timeout the request is still in the facade's list, which is how answer() below
        // can deliver a late reply to it.
        QVERIFY(QMetaObject::invokeMethod(&speech->recognitionTimer(), "timeout"));
        QCOMPARE(events, QStringList{"speechNotRecognized"});
        // A reply that still comes is not taken.
        answer({said("dom")});
        QCOMPARE(events, QStringList{"speechNotRecognized"});
    }

    // The level is relative to what has been heard, between lowerBound() and upperBound(): once
    // both tones have come in, 0.9 gives 100 although it is below full scale, and 0.01 gives 0.
    // The timer is fired after each block so that every block gets its own tick.
    void levelFollowsTheMicrophone() {
        speech->listen(QStringLiteral("en"), nullptr);
        sound->finish();
        mic->feed(tone(1600, 0.01f)); // quiet
        QVERIFY(QMetaObject::invokeMethod(&speech->levelTimer(), "timeout"));
        mic->feed(tone(1600, 0.9f)); // loud
        QVERIFY(QMetaObject::invokeMethod(&speech->levelTimer(), "timeout"));
        QCOMPARE(speech->popup()->activityLevel(), 100);
        mic->feed(tone(1600, 0.01f));
        QVERIFY(QMetaObject::invokeMethod(&speech->levelTimer(), "timeout"));
        QCOMPARE(speech->popup()->activityLevel(), 0);
        QVERIFY(speech->lowerBound() < speech->upperBound());
    }

    void recorderGoneBeforeTheReply() {
        recordSpeech(1600);
        // Holds the request beyond the recorder's life, so that the reply can be delivered to it
        // afterwards.
        auto request = lastRequest();
        speech.reset();
        client::SpeechToTextEvent event(QVariant::fromValue(QList<client::RecognizedSpeech>{said("dom")}));
        request->doProcessCallbacks(event); // cancelled: nothing runs, nothing crashes
        // Covers the destruction too: a recorder that goes away while it waits reports no outcome.
        QVERIFY(events.isEmpty());
    }
};

QTEST_MAIN(TestQuarnSpeech)
#include "tst_quarnspeech.moc"
