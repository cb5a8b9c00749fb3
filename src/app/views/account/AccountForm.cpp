#include "app/views/account/AccountForm.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>
#include <QTextOption>

#include <cmath>

namespace app {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : Label(text, parent) {
    // A plain label lets presses through to what lies below it; a link takes them.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setStyleName(QStringLiteral("linkText"));
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    // A press with another button clears the flag, so its release is no tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // After a press Qt sends the release to this widget even when the pointer has left it, so the
    // position is checked: sliding off the link before letting go cancels the tap.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tapped)
        emit clicked();
}

namespace {

// Shared by measuring and painting; with different flags the lines would break elsewhere and the
// text would no longer match the height reserved for it.
constexpr int kWrapFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

WrappingValidationLabel::WrappingValidationLabel(QWidget* parent) : ValidationLabel(parent) {
    setStyleName(QStringLiteral("validationMessage formMessage"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingValidationLabel::heightForWidth(int width) const {
    // Without a message the label asks for no height.
    if (text().isEmpty())
        return 0;
    const QFontMetrics fm(styles().font());
    // The rectangle is so tall that in practice only the width limits the text; a width of 0 is
    // measured as 1.
    return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), kWrapFlags, text()).height() + 2;
}

QSize WrappingValidationLabel::sizeHint() const {
    // Before the first layout there may be no width yet, so 200 is assumed.
    const int w = width() > 0 ? width() : 200;
    return {w, heightForWidth(w)};
}

QSize WrappingValidationLabel::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void WrappingValidationLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(styles().font());
    p.setPen(styles().color(QStringLiteral("color"), QColor(0xC0392B)));
    p.drawText(rect(), kWrapFlags, text());
}

FormField FormField::make(platform::ui::Group& into, const QString& captionKey, QWidget* owner) {
    FormField field;
    field.caption = new platform::ui::Label(Locale::getString(captionKey), owner);
    field.caption->setStyleName(QStringLiteral("formCaption"));
    field.caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    field.input = new QuarnTextInput(owner);
    field.input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field.message = new WrappingValidationLabel(owner);
    // The caption, the input and its message read as one block.
    auto* block = new platform::ui::Group(Qt::Vertical, owner);
    block->setGap(int(std::lround(6 * SizeUtil::scaleFactor())));
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    block->add(field.caption);
    block->add(field.input);
    block->add(field.message);
    into.add(block);
    return field;
}

void FormField::setError(const QString& text) const {
    message->setMessage(text);
    // The height follows the text, so the parent layout must be told to ask for it again.
    message->updateGeometry();
}

QString FormField::error() const { return message->text(); }

QString AccountFaults::messageOf(const client::JsonFaultEvent& event) {
    const auto* validation = dynamic_cast<const client::ValidationFaultEvent*>(&event);
    if (!validation)
        return event.fault().error_text;
    const QVariantMap& data = validation->validationFault().error_data;
    // QVariantMap is sorted by key, so the first message is that of the lowest key: with entries
    // for "name" and "email", the one for "email" is returned.
    return data.isEmpty() ? QString() : data.cbegin().value().toString();
}

void AccountFaults::passOn(QuarnContext& context, const client::QuarnFaultEvent& event) {
    context.api().dispatchEvent(event.clone());
}

QString AccountFaults::platformVersion() {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName());
}

} // namespace app
