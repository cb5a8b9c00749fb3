/*
 * Lets a user dictate into a text field and lays out that field with its icon buttons. A tap makes
 * the owning input start a recognition in its language; the outcome returns through two adapter
 * subscriptions that end with it. A recognised text leaves the button as a copied event, and the
 * input writes it into the field before sending its own event. Layout runs at the end of
 * construction and on resizing, fitting the field's right padding to the buttons.
 */
#include "app/comps/speech/SpeechButton.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechInputLayout.h"
#include "app/events/SpeechRecognitionEvent.h"
#include "app/globals/QuarnIcons.h"
#include "platform/ui/DeviceProfile.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// The buttons inside a speech input: the icon alone, no face and no frame, half transparent
// while pressed, dimmed while disabled (the speech button shows its grey icon instead).
class InputIconButtonSkin final : public platform::ui::ButtonSkin {
public:
    explicit InputIconButtonSkin(bool dimsWhenDisabled) : m_dims(dimsWhenDisabled) {}
    // At 320 dpi the pad is 8 pixels, so a 40 x 40 icon asks for 56 x 48: a pad on both sides, but
    // only one in the height. Without an icon the padding alone remains, 16 x 8.
    QSize measure() const override {
        const QSizeF icon = host()->icon().isNull() ? QSizeF() : host()->icon().deviceIndependentSize();
        const qreal pad = 4.0 * platform::ui::Density::application() / 160.0;
        return QSize(int(std::ceil(icon.width() + 2 * pad)), int(std::ceil(icon.height() + pad)));
    }
    void paint(QPainter& p) override {
        const QPixmap& icon = host()->icon();
        if (icon.isNull())
            return;
        if (host()->state() == QLatin1String("down"))
            p.setOpacity(0.5);
        else if (m_dims && host()->state() == QLatin1String("disabled"))
            p.setOpacity(0.4);
        // Shrinks the icon to fit but does not enlarge it: 40 x 40 in a 56 x 30 button is bounded
        // by 40 x 30, becomes 30 x 30 and is drawn from x 13, y 0.
        const QSizeF size = icon.deviceIndependentSize().scaled(QSizeF(host()->size()).boundedTo(icon.deviceIndependentSize()),
                                                                Qt::KeepAspectRatio);
        const QRectF box(QPointF((host()->width() - size.width()) / 2, (host()->height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(box, icon, QRectF(icon.rect()));
    }

private:
    bool m_dims;
};

} // namespace

SpeechButton::SpeechButton(QWidget* parent) : Button(QString(), parent) {
    setStyleName(QStringLiteral("borderless"));
    setIcon(QPixmap::fromImage(QuarnIcons::instance().SPEECH));
}

void SpeechButton::setEnabledState(bool enabled) {
    setEnabled(enabled);
    setIcon(QPixmap::fromImage(enabled ? QuarnIcons::instance().SPEECH : QuarnIcons::instance().SPEECH_GRAY));
}

void SpeechButton::listen(const QString& lang) {
    // A repeated call during a recognition keeps the existing listeners, so one outcome is not
    // passed on twice. They are added before the adapter starts, so an outcome sent inside that
    // call is heard too.
    if (!listening()) {
        m_onRecognized = m_adapter.addEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED, [this](platform::Event& e) {
            // Unsubscribing comes first, because a handler of the event sent next may call
            // listen() again and must find listening() false to get new subscriptions.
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
    // Made first to ask whether speech is available. The answer is taken once: without support
    // m_speech stays null, which the later methods check for.
    auto* probe = new SpeechButton(this);
    if (probe->available()) {
        m_speech = probe;
        connect(m_speech, &platform::ui::Button::clicked, this, [this] {
            if (!m_lang.isEmpty())
                m_speech->listen(m_lang);
        });
        m_recognized = m_speech->addEventListener(SpeechRecognitionEvent::VOICE_RECOGNIZED, [this](platform::Event& e) {
            if (auto* speech = e.as<SpeechRecognitionEvent>())
                m_input->setText(speech->recognized().value_or(QString()));
            dispatchEvent(std::make_shared<platform::Event>(RECOGNIZED));
        });
    } else {
        delete probe;
    }
    int extra = 0;
    // A null icon leaves its slot null and uncounted, so addIcon2 alone makes m_button2 without
    // m_button and gives one extra.
    for (auto [icon, slot] : {std::pair{&addIcon, &m_button}, std::pair{&addIcon2, &m_button2}}) {
        if (icon->isNull())
            continue;
        *slot = new platform::ui::Button(QString(), this);
        (*slot)->setStyleName(QStringLiteral("borderless"));
        (*slot)->setIcon(*icon);
        (*slot)->setSkin(std::make_unique<InputIconButtonSkin>(true));
        ++extra;
    }
    if (m_speech)
        m_speech->setSkin(std::make_unique<InputIconButtonSkin>(false));
    const double dp30 = 30.0 * platform::ui::Density::application() / 160.0;
    // A starting value until a layout places a button in a width above 0. At 320 dpi 30 dp are 60
    // pixels, so one extra button gives 120.
    setInputPaddingRight(SpeechInputLayout::inputPaddingRight(dp30, extra));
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

// Converts pixels to the style's unit of 1/240 inch: 120 pixels at 320 dpi are stored as 90.
void SpeechInput::setInputPaddingRight(qreal pixels) {
    m_input->setStyle(QStringLiteral("paddingRight"), QString::number(pixels * 240.0 / platform::ui::Density::application()));
}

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
    // Buttons stay inside the input's height.
    for (auto& size : {&in.speech, &in.first, &in.second})
        if (*size)
            (*size)->setHeight(std::min((*size)->height(), in.inputHeight));
    const SpeechInputLayout::Output out = SpeechInputLayout::compute(in);
    m_input->setGeometry(out.input.toRect());
    std::optional<qreal> leftmost;
    auto place = [&](platform::ui::Button* button, const std::optional<QRectF>& at) {
        if (!button || !at)
            return;
        // Rounded outwards to whole pixels; the padding is measured from this box, not the
        // computed one. With width 400, the leftmost button at 340 and a left padding of 20, the
        // right padding becomes 70.
        const QRect r = at->toAlignedRect();
        button->setGeometry(r);
        button->raise();
        leftmost = std::min(leftmost.value_or(r.left()), qreal(r.left()));
    };
    place(m_speech, out.speech);
    place(m_button, out.first);
    place(m_button2, out.second);
    // The typed text ends half an L before the leftmost button, whatever the buttons' real widths.
    if (leftmost && width() > 0)
        setInputPaddingRight(std::max<qreal>(0, width() - *leftmost + in.inputPaddingLeft / 2));
}

} // namespace app
