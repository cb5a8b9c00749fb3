/*
 * Connects a tap on the microphone button to text in an input field. SpeechInput handles the click
 * and calls SpeechButton::listen(), which subscribes to its adapter for one recognition and starts
 * it. On success the button drops its subscriptions and sends a copy of the event; SpeechInput
 * puts the text into the field and then announces RECOGNIZED. Speech support is tested once,
 * during construction, and m_speech stays null without it.
 */
#include "app/comps/speech/SpeechButton.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechInputLayout.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnIcons.h"
#include "platform/ui/DeviceProfile.h"

#include <QResizeEvent>

namespace app {

SpeechButton::SpeechButton(QWidget* parent) : Button(QString(), parent) {
    setStyleName(QStringLiteral("borderless"));
    setIcon(QPixmap::fromImage(QuarnIcons::instance().SPEECH));
}

void SpeechButton::setEnabledState(bool enabled) {
    setEnabled(enabled);
    setIcon(QPixmap::fromImage(enabled ? QuarnIcons::instance().SPEECH : QuarnIcons::instance().SPEECH_GRAY));
}

void SpeechButton::listen(const QString& lang) {
    // Subscribes only when no recognition is under way, so a second call before the result does
    // not deliver the text twice.
    if (!listening()) {
        m_onRecognized = m_adapter.addEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED, [this](platform::Event& e) {
            // Unsubscribing comes first: a handler of the event sent next may call listen() again,
            // and a later finish() would remove its new subscriptions.
            finish();
            dispatchEvent(e.clone());
        });
        m_onNotRecognized = m_adapter.addEventListener(SpeechRecognitionEvent::VOICE_NOT_RECOGNIZED,
                                                       [this](platform::Event&) { finish(); });
    }
    m_adapter.listen(lang, this);
}

void SpeechButton::finish() {
    m_onRecognized.remove();
    m_onNotRecognized.remove();
}

SpeechInput::SpeechInput(QWidget* parent, const QPixmap& addIcon, const QPixmap& addIcon2) : Component(parent) {
    m_input = new QuarnTextInput(this);
    // Support can only be asked of a button's adapter, so a button is made first and deleted again
    // when there is no backend.
    auto* probe = new SpeechButton(this);
    if (probe->available()) {
        m_speech = probe;
        connect(m_speech, &platform::ui::Button::clicked, this, [this] {
            // An empty language would make the adapter throw, so the click is ignored until one is
            // set.
            if (!m_lang.isEmpty())
                m_speech->listen(m_lang);
        });
        m_recognized = m_speech->addEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED, [this](platform::Event& e) {
            // A recognised event without a text empties the field.
            if (auto* speech = e.as<SpeechRecognitionEvent>())
                m_input->setText(speech->recognized().value_or(QString()));
            dispatchEvent(std::make_shared<platform::Event>(RECOGNIZED));
        });
    } else {
        delete probe;
    }
    int extra = 0;
    // Pairs each icon with the member that receives its button; a null icon leaves that member
    // null and reserves no padding.
    for (auto [icon, slot] : {std::pair{&addIcon, &m_button}, std::pair{&addIcon2, &m_button2}}) {
        if (icon->isNull())
            continue;
        *slot = new platform::ui::Button(QString(), this);
        (*slot)->setStyleName(QStringLiteral("borderless"));
        (*slot)->setIcon(*icon);
        ++extra;
    }
    const double dp30 = 30.0 * platform::ui::Density::application() / 160.0;
    // The padding is computed in pixels and converted to a style value based on density 240. At
    // density 320 with one extra button, dp30 is 60, the padding 120 and the value 120 * 240 / 320
    // = 90; the density cancels out, so 160 gives 90 too.
    m_input->setStyle(QStringLiteral("paddingRight"), QString::number(SpeechInputLayout::inputPaddingRight(dp30, extra) * 240.0 /
                                                                        platform::ui::Density::application()));
    // Comes last because the layout reads the size hints of the children and the padding set
    // above.
    layoutChildren();
}

void SpeechInput::setPrompt(const QString& prompt) { m_input->setPrompt(prompt); }

void SpeechInput::setInputEnabled(bool enabled) {
    if (m_speech)
        m_speech->setEnabledState(enabled);
    m_input->setEnabled(enabled);
}

QSize SpeechInput::sizeHint() const { return m_input->sizeHint(); }

void SpeechInput::resizeEvent(QResizeEvent* event) {
    Component::resizeEvent(event);
    layoutChildren();
}

// Collects the current sizes and paddings, has SpeechInputLayout compute the rectangles and
// applies them rounded to whole pixels. A missing button leaves its optional empty and gets no
// rectangle back, so the pointers used below are not null.
void SpeechInput::layoutChildren() {
    SpeechInputLayout::Input in;
    in.width = width();
    in.paddingRight = styles().scaled(QStringLiteral("paddingRight"), 0);
    in.inputPaddingLeft = m_input->styles().scaled(QStringLiteral("paddingLeft"), 10);
    in.inputHeight = m_input->sizeHint().height();
    if (m_speech)
        in.speech = QSizeF(m_speech->sizeHint());
    if (m_button)
        in.first = QSizeF(m_button->sizeHint());
    if (m_button2)
        in.second = QSizeF(m_button2->sizeHint());
    const SpeechInputLayout::Output out = SpeechInputLayout::compute(in);
    m_input->setGeometry(out.input.toRect());
    if (out.speech)
        m_speech->setGeometry(out.speech->toRect());
    if (out.first)
        m_button->setGeometry(out.first->toRect());
    if (out.second)
        m_button2->setGeometry(out.second->toRect());
}

} // namespace app
