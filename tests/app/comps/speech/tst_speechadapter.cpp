// The choice between the platform's recogniser and the own recorder, and how the events of each
// reach the adapter's listeners.
#include "app/comps/speech/NativeSpeechRecognizer.h"
#include "app/comps/speech/SpeechAdapter.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/Device.h"
#include "app/comps/speech/SpeechFakes.h"
#include "support/ShellFixture.h"

#include <QtTest>

#include <stdexcept>

using namespace app;
using namespace testsupport;

namespace {

// Stands in for the platform's recogniser: it notes the prompts and languages it is given, and
// answer() sends a result to whoever listens.
class FakeRecognizer final : public NativeSpeechRecognizer {
public:
    bool supported = true;
    QStringList prompts;
    QStringList listens;
    bool isSupported() const override { return supported; }
    void initialize(const QString& prompt) override { prompts << prompt; }
    void listen(const QString& lang) override { listens << lang; }
    void answer(const QStringList& alternatives, bool bubbles = false) {
        // An empty list becomes NO_RESULT, while a list holding one empty text is still a RESULT.
        // nativeResultsAreTranslated() relies on this difference.
        dispatchEvent(std::make_shared<NativeSpeechEvent>(
            alternatives.isEmpty() ? NativeSpeechEvent::NO_RESULT : NativeSpeechEvent::RESULT, alternatives, bubbles));
    }
};

} // namespace

// Both back ends are fakes, so a test can see which one the adapter used: native->listens grows
// for the platform's recogniser, and ownRecorder()->recording() turns true for the other. Tests
// that need a certain platform set it before they make the adapter.
class TestSpeechAdapter : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::shared_ptr<FakeRecognizer> native;
    std::shared_ptr<FeedMicrophone> mic;
    std::shared_ptr<ManualSignalSound> sound;

private slots:
    void init() {
        shell = std::make_unique<ShellFixture>();
        shell->context->setConfig({{"actionSpeechToText", true}});
        native = std::make_shared<FakeRecognizer>();
        // A new fake for each test, so its lists of prompts and languages start empty.
        NativeSpeechRecognizer::setInstance(native);
        mic = std::make_shared<FeedMicrophone>();
        sound = std::make_shared<ManualSignalSound>();
        Microphone::setShared(mic);
        SignalSound::setShared(sound);
    }
    void cleanup() {
        NativeSpeechRecognizer::setInstance(nullptr);
        Microphone::setShared(nullptr);
        SignalSound::setShared(nullptr);
        // The platform is set globally, so a test that chose Android would otherwise change the
        // ones after it.
        Device::setPlatform(Device::Platform::Desktop);
        shell.reset();
    }

    void backendChoice_data() {
        QTest::addColumn<Device::Platform>("platform");
        QTest::addColumn<bool>("nativeSupported");
        QTest::addColumn<QVariant>("forceOwn");
        QTest::addColumn<bool>("usesNative");
        // The platform's recogniser is supported here and still not used: off Android the own
        // recorder is taken.
        QTest::newRow("desktop") << Device::Platform::Desktop << true << QVariant() << false;
        QTest::newRow("iOS") << Device::Platform::IOS << true << QVariant() << false;
        QTest::newRow("Android") << Device::Platform::Android << true << QVariant() << true;
        // A stored false is the same as no setting. Only true overrides the platform's choice, as
        // the next row shows.
        QTest::newRow("Android, forced off") << Device::Platform::Android << true << QVariant(false) << true;
        QTest::newRow("Android, own forced") << Device::Platform::Android << true << QVariant(true) << false;
        // Without support from the platform, Android falls back to the own recorder.
        QTest::newRow("Android, unsupported") << Device::Platform::Android << false << QVariant() << false;
    }
    void backendChoice() {
        QFETCH(Device::Platform, platform);
        QFETCH(bool, nativeSupported);
        QFETCH(QVariant, forceOwn);
        QFETCH(bool, usesNative);
        Device::setPlatform(platform);
        native->supported = nativeSupported;
        // An invalid QVariant stands for a setting that was never written, which is a different
        // case from a stored false.
        if (forceOwn.isValid())
            QuarnSettings::setValue(SpeechAdapter::FORCE_OWN_RECORDER, forceOwn);
        SpeechAdapter adapter;
        QCOMPARE(adapter.usesNativeRecognizer(), usesNative);
        // True in each row, because init() switches the service on and the fake microphone is
        // available, so the own recorder can always step in.
        QVERIFY(adapter.isSupported());
        adapter.listen("en", nullptr);
        QCOMPARE(native->listens.size(), usesNative ? 1 : 0);
        // The recorder is tested for null before it is asked. recording() is already true here
        // although the signal sound has not finished.
        QCOMPARE(adapter.ownRecorder() && adapter.ownRecorder()->recording(), !usesNative);
    }

    void unsupportedEverywhere() {
        Device::setPlatform(Device::Platform::Android);
        native->supported = false;
        // An empty configuration takes the own recorder away too, which leaves no back end.
        shell->context->setConfig({});
        SpeechAdapter adapter;
        QVERIFY(!adapter.isSupported());
    }

    void nativeInitialisedOnceWithThePrompt() {
        SpeechAdapter first;
        SpeechAdapter second;
        // The two adapters share one recogniser, and the second must not initialise it again.
        QCOMPARE(native->prompts.size(), 1);
        QVERIFY(!native->prompts.first().isEmpty());
    }

    void missingLanguageFailsBeforeRecording() {
        SpeechAdapter adapter;
        // Checks the type of the exception. The second call below is there to read its message,
        // and its comparison runs only if that call throws as well.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, adapter.listen(QString(), nullptr));
        try {
            adapter.listen(QString(), nullptr);
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QStringLiteral("Speech language must not be null!"));
        }
        // The language is checked before the recorder is involved, so not even the signal sound is
        // played.
        QCOMPARE(sound->plays, 0);
    }

    void nativeResultsAreTranslated() {
        Device::setPlatform(Device::Platform::Android);
        SpeechAdapter adapter;
        QStringList got;
        int otherNativeListener = 0;
        // Priority -1 places this listener behind the adapter's, so it counts just those events
        // that the adapter lets through.
        auto untouched = native->addEventListener(NativeSpeechEvent::RESULT, [&](platform::Event&) { ++otherNativeListener; }, -1);
        auto a = adapter.addEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED, [&](platform::Event& e) {
            // recognized() holds the first alternative, "dom" out of "dom" and "domek". The
            // bubbles flag is carried over from the native event.
            got << "ok:" + *e.as<SpeechRecognitionEvent>()->recognized() + (e.bubbles() ? ":bubbles" : "");
        });
        auto b = adapter.addEventListener(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED, [&](platform::Event& e) {
            got << "no" + QString(e.as<SpeechRecognitionEvent>()->recognized() ? ":text" : "");
        });
        QVERIFY(adapter.hasEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED));
        // The adapter passes on speech events only, so any other type gives back a handle that is
        // not active.
        auto ignored = adapter.addEventListener("somethingElse", [&](platform::Event&) {});
        QVERIFY(!ignored.isActive());

        native->answer({"dom", "domek"}, true);
        native->answer({});
        // An empty text in a RESULT still counts as recognized, giving "ok:". The own recorder
        // treats an empty text as not recognized.
        native->answer({""});
        QCOMPARE(got, (QStringList{"ok:dom:bubbles", "no", "ok:"}));
        QCOMPARE(otherNativeListener, 0); // the native event goes no further

        a.remove();
        b.remove();
        QVERIFY(!adapter.hasEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED));
        // With both listeners removed the adapter no longer takes the native event, so it reaches
        // the other listener, whose count becomes 1.
        native->answer({"kot"});
        QCOMPARE(got.size(), 3);
        QCOMPARE(otherNativeListener, 1);
    }

    void ownRecorderEventsReachTheListeners() {
        SpeechAdapter adapter;
        QStringList got;
        auto handle = adapter.addEventListener(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED,
                                               [&](platform::Event& e) { got << e.type(); });
        QVERIFY(adapter.ownRecorder());
        // Listening on the adapter also registers with the recorder behind it, which is how the
        // recorder's events arrive without a native recogniser.
        QVERIFY(adapter.ownRecorder()->hasEventListener(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED));
        adapter.listen("en", nullptr);
        sound->finish();
        adapter.ownRecorder()->popup()->tap(); // nothing recorded
        // The event is delivered during the tap, and exactly once.
        QCOMPARE(got, QStringList{SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED});
    }
};

QTEST_MAIN(TestSpeechAdapter)
#include "tst_speechadapter.moc"
