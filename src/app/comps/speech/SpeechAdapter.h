#pragma once

#include "app/comps/speech/QuarnSpeech.h"
#include "platform/events/EventDispatcher.h"

#include <QString>

#include <memory>

class QWidget;

namespace app {

class NativeSpeechRecognizer;

// Chooses, at every use, the speech backend: the platform's recogniser on Android while it is
// supported and the setting "rec-force-quarn-speech" is off, else this adapter's own recorder.
// Both give the same SpeechRecognitionEvents.
class SpeechAdapter {
public:
    static inline const QString FORCE_OWN_RECORDER = QStringLiteral("rec-force-quarn-speech");

    // A listener on the backend chosen when it was added; remove() (or destruction) undoes that.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept = default;
        void remove() {
            m_listener.remove();
            m_translator.remove();
        }
        bool isActive() const { return m_listener.isActive(); }

    private:
        friend class SpeechAdapter;
        platform::ListenerHandle m_listener;
        platform::ListenerHandle m_translator;
    };

    SpeechAdapter();
    ~SpeechAdapter();

    bool isSupported();
    // Throws std::invalid_argument when lang is missing.
    void listen(const QString& lang, QWidget* owner);

    Subscription addEventListener(const QString& type, platform::Listener listener);
    bool hasEventListener(const QString& type);

    // Whether the platform's recogniser is the backend now.
    bool usesNativeRecognizer() const;
    // The own recorder, once chosen.
    QuarnSpeech* ownRecorder() const { return m_own.get(); }

private:
    QuarnSpeech& own();
    NativeSpeechRecognizer* native() const;

    platform::EventDispatcher m_dispatcher; // sends the translated results of the native recogniser
    std::unique_ptr<QuarnSpeech> m_own;
};

} // namespace app
