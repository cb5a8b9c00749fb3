/*
 * Runs one dictation from the signal sound to the answer of the recognition service. listen()
 * opens the pop-up and plays the sound, onSoundFinished() starts the capture, stop() ends it and
 * sends the samples, and report() shows the outcome and dispatches the event. m_recording spans
 * the time from listen() to the stop, m_capturing only the part in which the microphone runs, and
 * m_pending holds the request that awaits its answer. Callbacks given to the sound, the microphone
 * and the service check m_alive first, since they may come after this object is gone.
 */
#include "app/comps/speech/QuarnSpeech.h"

#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "client/api/CallMode.h"
#include "client/api/call/RecognitionCalls.h"
#include "client/event/ResultEvents.h"
#include "platform/logging/Log.h"

#include <algorithm>

namespace app {

namespace {

void toast(const QString& textKey) {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(textKey));
}

} // namespace

WaveEncoder& QuarnSpeech::encoder() {
    static WaveEncoder shared(1.0);
    return shared;
}

QuarnSpeech::QuarnSpeech() : m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.comps.speech.QuarnSpeech"))) {
    m_levelTimer.setInterval(LEVEL_INTERVAL_MS);
    // The timer itself serves as the connection's context object, so the connection ends together
    // with the timer.
    QObject::connect(&m_levelTimer, &QTimer::timeout, &m_levelTimer, [this] { onLevelTick(); });
    m_limitTimer.setSingleShot(true);
    m_limitTimer.setInterval(RECORDING_LIMIT_MS);
    QObject::connect(&m_limitTimer, &QTimer::timeout, &m_limitTimer, [this] { stop(); });
    m_recognitionTimer.setSingleShot(true);
    m_recognitionTimer.setInterval(RECOGNITION_TIMEOUT_MS);
    QObject::connect(&m_recognitionTimer, &QTimer::timeout, &m_recognitionTimer, [this] {
        if (m_pending) {
            m_log->warn("no answer to the speech recognition request; giving up");
            m_pending->cancel();
            m_pending.reset();
            report(false);
        }
    });
}

// Ends whatever is still running without dispatching an event. The microphone is stopped only if
// this object is capturing, as the device is shared.
QuarnSpeech::~QuarnSpeech() {
    if (m_pending)
        m_pending->cancel();
    if (m_capturing && m_microphone)
        m_microphone->stop();
    if (m_popup)
        m_popup->close();
}

bool QuarnSpeech::isSupported() const {
    if (!Microphone::shared()->isAvailable() || !QuarnContext::hasInstance())
        return false;
    const QVariantMap& config = QuarnContext::instance().config();
    const auto it = config.constFind(CONFIG_KEY);
    // The entry has to be a real boolean: a missing key, the text "true" or the number 1 all count
    // as unsupported.
    return it != config.constEnd() && it->typeId() == QMetaType::Bool && it->toBool();
}

void QuarnSpeech::listen(const QString& lang, QWidget* owner) {
    if (m_recording)
        return;
    m_recording = true;
    m_language = lang;
    m_microphone = Microphone::shared();
    m_samples.clear();

    if (m_popup)
        m_popup->close();
    // The assignment destroys the previous pop-up and with it the connections made on it, so its
    // signals no longer reach this object.
    m_popup = std::make_unique<MicCallout>();
    QObject::connect(m_popup.get(), &MicCallout::tapped, m_popup.get(), [this] {
        // Taps count once the signal sound has ended and the capture runs.
        if (m_capturing)
            stop();
    });
    QObject::connect(m_popup.get(), &MicCallout::canceled, m_popup.get(), [this] { cancel(); });
    m_popup->open(owner, true);

    // Checked after the pop-up has opened, so that the failure mark has a place to show.
    if (!m_microphone->isAvailable()) {
        failWithMessage(QStringLiteral("speech_no_microphone"));
        return;
    }
    std::weak_ptr<int> alive = m_alive;
    SignalSound::shared()->play([this, alive] {
        if (alive.lock())
            onSoundFinished();
    });
}

void QuarnSpeech::onSoundFinished() {
    // A cancel during the signal sound has cleared m_recording, and then the capture must not
    // start.
    if (!m_recording || m_capturing)
        return;
    std::weak_ptr<int> alive = m_alive;
    const bool started = m_microphone->start(
        [this, alive](std::span<const float> block) {
            // Blocks that arrive before m_capturing is set or after it is cleared are dropped.
            if (alive.lock() && m_capturing)
                m_samples.insert(m_samples.end(), block.begin(), block.end());
        },
        [this, alive] {
            if (alive.lock() && m_capturing)
                stop();
        });
    if (!started) {
        m_log->warn("the microphone could not be started");
        failWithMessage(QStringLiteral("speech_no_microphone"));
        return;
    }
    m_capturing = true;
    // Room for the whole time limit plus one second, so that appending blocks need not move the
    // samples already taken. The cast makes the product size_t, where int could overflow.
    m_samples.reserve(size_t(Microphone::SAMPLE_RATE) * RECORDING_LIMIT_MS / 1000 + Microphone::SAMPLE_RATE);
    m_levelTimer.start();
    m_limitTimer.start();
}

void QuarnSpeech::onLevelTick() {
    if (!m_capturing || !m_popup)
        return;
    const int activity = m_microphone->activityLevel();
    // The display spans the quietest and the loudest activity seen so far.
    m_lower = std::min(m_lower, activity);
    m_upper = std::max(m_upper, activity);
    // Scales the activity into 0 to 100 within the range seen: with 10 and 60 as limits, 35 gives
    // 25 * 100 / 50 = 50. While both limits are equal the raw activity is used, which avoids a
    // division by zero.
    const int level = m_upper > m_lower ? int((activity - m_lower) * 100 / (m_upper - m_lower)) : activity;
    m_popup->setActivityLevel(level);
}

// Reached from a tap, the time limit or the end of the microphone's input; whichever comes first
// clears m_recording, and later calls return early.
void QuarnSpeech::stop() {
    m_levelTimer.stop();
    m_limitTimer.stop();
    if (!m_recording)
        return;
    m_recording = false;
    if (m_capturing) {
        // Cleared before the microphone stops, so that an end callback fired by that stop does not
        // enter stop() again.
        m_capturing = false;
        m_microphone->stop();
    }
    if (m_samples.empty()) {
        report(false);
    } else {
        sendRecording();
    }
    // Only now may the samples go, because sendRecording() encodes them from this buffer.
    m_samples.clear();
}

void QuarnSpeech::cancel() {
    m_levelTimer.stop();
    m_limitTimer.stop();
    m_recognitionTimer.stop();
    // With neither a recording nor a request there is nothing to drop, so no event goes out for a
    // dictation that has already been answered.
    if (!m_recording && !m_pending)
        return;
    m_recording = false;
    if (m_capturing) {
        m_capturing = false;
        m_microphone->stop();
    }
    m_samples.clear();
    if (m_pending) {
        m_pending->cancel();
        m_pending.reset();
    }
    if (m_popup)
        m_popup->close();
    // Nothing is recognised: the owner's input stays as it was.
    dispatchEvent(std::make_shared<SpeechRecognitionEvent>(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED));
}

// Does not stop the microphone, because the failures that lead here occur before a capture is
// running.
void QuarnSpeech::failWithMessage(const QString& textKey) {
    m_levelTimer.stop();
    m_limitTimer.stop();
    m_recording = false;
    m_capturing = false;
    m_samples.clear();
    toast(textKey);
    report(false);
}

void QuarnSpeech::sendRecording() {
    if (!QuarnContext::instance().hasNetConnection()) {
        // Offline the context would drop the request without a word; say so at once.
        toast(QStringLiteral("offline.function_unavailable"));
        report(false);
        return;
    }
    const QByteArray recording = encoder().encode(m_samples, 1, 16, 8000);
    auto command = std::make_shared<client::SpeechToText>(recording, m_language);
    std::weak_ptr<int> alive = m_alive;
    command->addCallback([this, alive](client::SpeechToTextEvent& event) {
        // Tested before any member is touched, since a captured this may already be destroyed.
        if (!alive.lock())
            return true;
        QStringList utterances;
        for (const client::RecognizedSpeech& speech : event.recognized())
            utterances << speech.utterance;
        onRecognized(utterances);
        return true;
    });
    command->addFaultCallback([this, alive](client::QuarnFaultEvent& fault) {
        if (!alive.lock())
            return true;
        m_log->info("speech recognition failed: {0}", fault.type());
        m_pending.reset();
        m_recognitionTimer.stop();
        report(false);
        return true;
    });
    // Request, pop-up state and timer are all set before the call, so that even an answer arriving
    // during call() finds them in place and can clear them.
    m_pending = command;
    if (m_popup)
        m_popup->setRecognizing();
    m_recognitionTimer.start();
    QuarnContext::instance().call(command, client::CallMode::BACKGROUND);
}

void QuarnSpeech::onRecognized(const QStringList& utterances) {
    m_pending.reset();
    m_recognitionTimer.stop();
    QString joined;
    for (const QString& utterance : utterances) {
        // The test on the joined text avoids a leading space: "good" and "day" become "good day".
        // If every utterance is empty, the result stays empty and counts as not recognised.
        if (!joined.isEmpty())
            joined += u' ';
        joined += utterance;
    }
    if (joined.isEmpty())
        report(false);
    else
        report(true, joined);
}

void QuarnSpeech::report(bool success, const QString& text) {
    // The pop-up gets its mark and starts its closing delay before the event's listeners run.
    if (m_popup)
        m_popup->setRecognitionSuccessful(success);
    if (success)
        dispatchEvent(std::make_shared<SpeechRecognitionEvent>(SpeechRecognitionEvent::VOICE_RECOGNIZED, text));
    else
        dispatchEvent(std::make_shared<SpeechRecognitionEvent>(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED));
}

} // namespace app
