#pragma once

#include "platform/events/EventDispatcher.h"

#include <QStringList>

#include <memory>

namespace app {

// What the platform's own speech recogniser answers to one request.
class NativeSpeechEvent : public platform::Event {
public:
    static inline const QString RESULT = QStringLiteral("nativeSpeechResult");
    static inline const QString NO_RESULT = QStringLiteral("nativeSpeechNoResult");

    explicit NativeSpeechEvent(QString type, QStringList alternatives = {}, bool bubbles = false,
                               bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable), m_alternatives(std::move(alternatives)) {}

    const QStringList& alternatives() const { return m_alternatives; }
    platform::EventPtr clone() const override { return std::make_shared<NativeSpeechEvent>(*this); }

private:
    QStringList m_alternatives;
};

// The device's speech recogniser (Android has one; this desktop build has none). It shows its own
// user interface with the prompt it was initialised with.
class NativeSpeechRecognizer : public platform::EventDispatcher {
public:
    ~NativeSpeechRecognizer() override = default;

    virtual bool isSupported() const = 0;
    virtual void initialize(const QString& prompt) = 0;
    virtual void listen(const QString& lang) = 0;

    // The application's one recogniser; none where the platform has none.
    static NativeSpeechRecognizer* instance();
    static void setInstance(std::shared_ptr<NativeSpeechRecognizer> recognizer);
};

} // namespace app
