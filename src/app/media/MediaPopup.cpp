/*
 * Builds a title, one content slot and a row of buttons, and keeps them covering the host window.
 * The owner fills it with setContent and addButton, then calls present(), which also enters it in
 * PopupStack with a callback that turns BACK into backPressed. It does not hide itself on BACK;
 * that is left to the owner, and the destructor reports it closed.
 */
#include "app/media/MediaPopup.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/popups/PopupStack.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace app {

using platform::ui::Density;

MediaPopup::MediaPopup(const QString& title, QWidget* window) : QWidget(window), m_window(window) {
    setAttribute(Qt::WA_StyledBackground, false);
    const double scale = Density::scaleFactor();
    auto* layout = new QVBoxLayout(this);
    const int pad = qRound(12 * scale);
    layout->setContentsMargins(pad, pad, pad, pad);
    layout->setSpacing(pad);
    m_title = new platform::ui::Label(title, this);
    m_title->setStyle(QStringLiteral("fontSize"), QStringLiteral("26"));
    m_title->setStyle(QStringLiteral("fontWeight"), QStringLiteral("bold"));
    m_title->setStyle(QStringLiteral("color"), QStringLiteral("#333333"));
    layout->addWidget(m_title);
    // Layout index 1, between the title and the buttons, is the content's place; setContent relies
    // on this order.
    layout->addStretch(1);
    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(pad);
    layout->addWidget(m_buttons);
    if (window) {
        window->installEventFilter(this);
    } else {
        setWindowTitle(title);
        setFixedSize(platform::ui::DeviceProfile::current().resolution);
    }
}

MediaPopup::~MediaPopup() { platform::ui::PopupStack::closed(this); }

void MediaPopup::setContent(QWidget* content) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (m_content) {
        layout->removeWidget(m_content);
        // Deleted later, so content may be replaced from inside one of its own signals.
        m_content->deleteLater();
    } else {
        delete layout->takeAt(1); // the stretch held the content's place
    }
    m_content = content;
    content->setParent(this);
    layout->insertWidget(1, content, 1);
}

platform::ui::Button* MediaPopup::addButton(const QString& text) {
    auto* button = new platform::ui::Button(text, m_buttons);
    button->setMinimumHeight(qRound(60 * Density::scaleFactor()));
    static_cast<QHBoxLayout*>(m_buttons->layout())->addWidget(button, 1);
    return button;
}

void MediaPopup::present() {
    fitToWindow();
    show();
    raise();
    activateWindow();
    platform::ui::PopupStack::opened(this, [this] { emit backPressed(); });
}

void MediaPopup::fitToWindow() {
    // rect() and not geometry(), as a child is placed in its parent's coordinates: a 400x300
    // window at (100, 50) gives (0, 0, 400, 300).
    if (m_window)
        setGeometry(m_window->rect());
}

bool MediaPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Resize)
        fitToWindow();
    // The base returns false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void MediaPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF4, 0xF4, 0xF4));
}

} // namespace app
