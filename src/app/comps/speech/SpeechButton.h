#pragma once

#include "app/comps/speech/SpeechAdapter.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Button.h"

namespace app {

// The microphone button: runs one recognition through its own adapter and passes a recognised
// text on as "speechRecognized" from itself; a failed recognition sends nothing. A tap does not
// start a recognition: its owner listens for the tap and calls listen().
class SpeechButton : public platform::ui::Button, public platform::EventDispatcher {
    Q_OBJECT
public:
    explicit SpeechButton(QWidget* parent = nullptr);

    bool available() { return m_adapter.isSupported(); }
    void setEnabledState(bool enabled);
    void listen(const QString& lang);
    bool listening() const { return m_onRecognized.isActive(); }
    SpeechAdapter& adapter() { return m_adapter; }

private:
    void finish();

    SpeechAdapter m_adapter;
    SpeechAdapter::Subscription m_onRecognized;
    SpeechAdapter::Subscription m_onNotRecognized;
};

// A text input with a speech button and up to two further icon buttons inside its right edge;
// a recognised text replaces the input's text, then "voiceRecognized" goes out.
class QuarnTextInput;

class SpeechInput : public platform::ui::Component, public platform::EventDispatcher {
    Q_OBJECT
public:
    static inline const QString RECOGNIZED = QStringLiteral("voiceRecognized");

    // The icons of the extra buttons are given before the children are made.
    explicit SpeechInput(QWidget* parent = nullptr, const QPixmap& addIcon = {}, const QPixmap& addIcon2 = {});

    QuarnTextInput* textInput() const { return m_input; }
    void setPrompt(const QString& prompt);
    QString lang() const { return m_lang; }
    void setLang(const QString& lang) { m_lang = lang; }
    platform::ui::Button* button() const { return m_button; }
    platform::ui::Button* button2() const { return m_button2; }
    SpeechButton* speechButton() const { return m_speech; }
    void setInputEnabled(bool enabled);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void setInputPaddingRight(qreal pixels);

    QuarnTextInput* m_input = nullptr;
    SpeechButton* m_speech = nullptr;
    platform::ui::Button* m_button = nullptr;
    platform::ui::Button* m_button2 = nullptr;
    QString m_lang;
    platform::ListenerHandle m_recognized;
};

} // namespace app
