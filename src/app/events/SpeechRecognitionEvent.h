#pragma once

#include "platform/events/Event.h"

#include <QString>

#include <optional>

namespace app {

// The outcome of one dictation: the recognised text, or that nothing was recognised.
class SpeechRecognitionEvent : public platform::Event {
public:
    static inline const QString VOICE_RECOGNIZED = QStringLiteral("speechRecognized");
    static inline const QString VOICE_NOT_RECOGNIZED = QStringLiteral("speechNotRecognized");

    explicit SpeechRecognitionEvent(QString type, std::optional<QString> recognized = std::nullopt,
                                    bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), m_recognized(std::move(recognized)) {}

    // None for "speechNotRecognized"; a recognised text may be empty.
    const std::optional<QString>& recognized() const { return m_recognized; }

    platform::EventPtr clone() const override { return std::make_shared<SpeechRecognitionEvent>(*this); }

private:
    std::optional<QString> m_recognized;
};

} // namespace app
