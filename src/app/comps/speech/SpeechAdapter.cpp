/*
 * Routes speech requests to the platform's recogniser or to a recorder of the adapter's own, and
 * makes both answer with the same events. The choice is evaluated afresh in each call, so a
 * listener hears a recognition only if the backend is the same when it is added and when listen()
 * runs. Own results come straight from the recorder; native ones are translated and sent through
 * m_dispatcher. The native recogniser and its initialised flag are shared by the adapters, while
 * the recorder belongs to one adapter.
 */
#include "app/comps/speech/SpeechAdapter.h"

#include "app/comps/speech/NativeSpeechRecognizer.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnSettings.h"
#include "app/utils/Device.h"
#include "app/utils/Locale.h"

#include <stdexcept>

namespace app {

namespace {

std::shared_ptr<NativeSpeechRecognizer>& nativeSlot() {
    static std::shared_ptr<NativeSpeechRecognizer> recognizer;
    return recognizer;
}
bool& nativeInitialized() {
    static bool initialized = false;
    return initialized;
}

} // namespace

NativeSpeechRecognizer* NativeSpeechRecognizer::instance() { return nativeSlot().get(); }

void NativeSpeechRecognizer::setInstance(std::shared_ptr<NativeSpeechRecognizer> recognizer) {
    nativeSlot() = std::move(recognizer);
    // A new recogniser has not received its prompt yet; the next adapter constructed will
    // initialise it.
    nativeInitialized() = false;
}

SpeechAdapter::SpeechAdapter() {
    // The one native recogniser is set up with its prompt when the first adapter is made.
    if (NativeSpeechRecognizer* recognizer = native(); recognizer && !nativeInitialized()) {
        // Set before the call, so an adapter constructed during initialize() does not initialise
        // the recogniser a second time.
        nativeInitialized() = true;
        recognizer->initialize(Locale::getString(QStringLiteral("speak_now")));
    }
}

SpeechAdapter::~SpeechAdapter() = default;

NativeSpeechRecognizer* SpeechAdapter::native() const { return NativeSpeechRecognizer::instance(); }

bool SpeechAdapter::usesNativeRecognizer() const {
    // The setting is checked first and overrules a recogniser that is present and supported.
    if (QuarnSettings::getValue(FORCE_OWN_RECORDER).toBool())
        return false;
    NativeSpeechRecognizer* recognizer = native();
    return Device::isAndroid() && recognizer && recognizer->isSupported();
}

// Creates the recorder on first need, so ownRecorder() stays null as long as the native recogniser
// serves the calls.
QuarnSpeech& SpeechAdapter::own() {
    if (!m_own)
        m_own = std::make_unique<QuarnSpeech>();
    return *m_own;
}

bool SpeechAdapter::isSupported() { return usesNativeRecognizer() || own().isSupported(); }

void SpeechAdapter::listen(const QString& lang, QWidget* owner) {
    if (lang.isEmpty())
        throw std::invalid_argument("Speech language must not be null!");
    if (usesNativeRecognizer())
        native()->listen(lang);
    else
        own().listen(lang, owner);
}

SpeechAdapter::Subscription SpeechAdapter::addEventListener(const QString& type, platform::Listener listener) {
    Subscription subscription;
    if (!usesNativeRecognizer()) {
        subscription.m_listener = own().addEventListener(type, std::move(listener));
        return subscription;
    }
    QString nativeType;
    if (type == SpeechRecognitionEvent::VOICE_RECOGNIZED)
        nativeType = NativeSpeechEvent::RESULT;
    else if (type == SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED)
        nativeType = NativeSpeechEvent::NO_RESULT;
    else
        return subscription;
    subscription.m_listener = m_dispatcher.addEventListener(type, std::move(listener));
    subscription.m_translator = native()->addEventListener(nativeType, [this](platform::Event& event) {
        // Each subscription brings its own translator, but one dispatch through m_dispatcher
        // already reaches its listeners for that type. Stopping the native event here keeps a
        // second translator from delivering the same result to them again.
        event.stopImmediatePropagation();
        auto* result = event.as<NativeSpeechEvent>();
        if (event.type() == NativeSpeechEvent::RESULT && result) {
            // The first alternative is used; an empty list yields an empty string and is still
            // sent as recognised.
            const QString first = result->alternatives().value(0);
            m_dispatcher.dispatchEvent(std::make_shared<SpeechRecognitionEvent>(
                SpeechRecognitionEvent::VOICE_RECOGNIZED, first, event.bubbles(), event.cancelable()));
        } else {
            m_dispatcher.dispatchEvent(
                std::make_shared<SpeechRecognitionEvent>(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED));
        }
    });
    return subscription;
}

bool SpeechAdapter::hasEventListener(const QString& type) {
    return usesNativeRecognizer() ? m_dispatcher.hasEventListener(type) : own().hasEventListener(type);
}

} // namespace app
