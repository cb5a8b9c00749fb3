#pragma once

#include "app/comps/speech/MicCallout.h"
#include "app/utils/Microphone.h"
#include "app/utils/SignalSound.h"
#include "app/utils/WaveEncoder.h"
#include "client/api/ICommand.h"
#include "platform/events/EventDispatcher.h"
#include "platform/logging/Logger.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QWidget;

namespace app {

// The application's own speech backend: plays the signal sound, records the default microphone for
// at most 15 s while a MicCallout shows the level, encodes the recording as an 8000 Hz WAV file and
// has the learning service recognise it (SpeechToText). Sends SpeechRecognitionEvent
// "speechRecognized" with the text or "speechNotRecognized" from itself.
class QuarnSpeech : public platform::EventDispatcher {
public:
    static constexpr int LEVEL_INTERVAL_MS = 100;
    static constexpr int RECORDING_LIMIT_MS = 15000;
    // A request that gets neither reply nor fault this long (the context may drop it offline, a
    // queue may hold it) ends as not recognised instead of leaving the modal pop-up up.
    static constexpr int RECOGNITION_TIMEOUT_MS = 30000;
    static inline const QString CONFIG_KEY = QStringLiteral("actionSpeechToText");

    QuarnSpeech();
    ~QuarnSpeech() override;

    // A microphone, and the server configuration's own "actionSpeechToText" set to true.
    bool isSupported() const;

    // Records one utterance in lang, the pop-up anchored at owner. Ignored while recording.
    void listen(const QString& lang, QWidget* owner);

    bool recording() const { return m_recording; }
    bool capturing() const { return m_capturing; }
    // The pop-up of the current or last recording.
    MicCallout* popup() const { return m_popup.get(); }
    // The request of the current recognition, while one waits.
    std::shared_ptr<client::ICommand> pendingRequest() const { return m_pending; }
    int lowerBound() const { return m_lower; }
    QTimer& limitTimer() { return m_limitTimer; }
    QTimer& levelTimer() { return m_levelTimer; }
    QTimer& recognitionTimer() { return m_recognitionTimer; }
    int upperBound() const { return m_upper; }

    // Ends the recording as a tap, the limit or the microphone would.
    void stop();
    // BACK on the pop-up: the recording or the recognition is dropped unsent, the pop-up closes
    // and "speechNotRecognized" follows.
    void cancel();

    // The encoder every recorder shares.
    static WaveEncoder& encoder();

private:
    void onSoundFinished();
    void onLevelTick();
    void failWithMessage(const QString& textKey);
    void sendRecording();
    void onRecognized(const QStringList& utterances);
    void report(bool success, const QString& text = {});

    bool m_recording = false;
    bool m_capturing = false;
    QString m_language;
    QTimer m_levelTimer;
    QTimer m_limitTimer;
    QTimer m_recognitionTimer;
    int m_lower = 100;
    int m_upper = 0;
    std::unique_ptr<MicCallout> m_popup;
    std::vector<float> m_samples;
    std::shared_ptr<Microphone> m_microphone;
    std::shared_ptr<client::ICommand> m_pending;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    platform::LoggerPtr m_log;
};

} // namespace app
