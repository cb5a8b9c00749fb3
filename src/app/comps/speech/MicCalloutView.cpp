/*
 * Puts the pop-up on screen as a child of the owner's window and passes presses and cancel
 * requests on to its host. The position is worked out again whenever that window is resized, and
 * painting and hit testing both use the resulting m_popup rectangle.
 */
#include "app/comps/speech/MicCalloutView.h"

#include "platform/ui/popups/PopupStack.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace app {

MicCalloutView::MicCalloutView(MicCallout& host, QWidget* owner, std::optional<MicCalloutSkin::Pictures> pictures)
    : QWidget(owner ? owner->window() : nullptr), m_host(host), m_owner(owner), m_skin(host, std::move(pictures)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_skin, &MicCalloutSkin::repaintNeeded, this, qOverload<>(&QWidget::update));
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    reposition();
    show();
    raise();
    platform::ui::PopupStack::opened(this, [this] { m_host.cancel(); });
}

MicCalloutView::~MicCalloutView() { platform::ui::PopupStack::closed(this); }

// For a 40 x 40 pop-up, an owner at (100, 20) sized 60 x 30 and a 320 x 480 window, x is 110; y
// would be -20, so it goes below, at 50. The inner max() keeps the clamp's upper bound from
// falling under 0 when the pop-up is larger than the window.
QRect MicCalloutView::place(QSize popup, QRect owner, QSize window) {
    int x = owner.x() + owner.width() / 2 - popup.width() / 2;
    int y = owner.top() - popup.height();
    if (y < 0)
        y = owner.bottom() + 1;
    x = std::clamp(x, 0, std::max(0, window.width() - popup.width()));
    y = std::clamp(y, 0, std::max(0, window.height() - popup.height()));
    return {QPoint(x, y), popup};
}

void MicCalloutView::reposition() {
    QWidget* window = parentWidget();
    if (!window)
        return;
    setGeometry(m_host.isModal() ? window->rect() : QRect());
    QRect owner = m_owner ? QRect(m_owner->mapTo(window, QPoint(0, 0)), m_owner->size()) : window->rect();
    m_popup = place(m_skin.measure(), owner, window->size());
    // Without modality the widget is just the pop-up itself, so its rectangle moves to the
    // widget's own origin; in the modal case it stays in window coordinates.
    if (!m_host.isModal())
        setGeometry(m_popup), m_popup.moveTo(0, 0);
}

bool MicCalloutView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        reposition();
    return QWidget::eventFilter(watched, event);
}

void MicCalloutView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_popup.topLeft());
    m_skin.paint(painter, m_popup.size());
}

void MicCalloutView::mousePressEvent(QMouseEvent* event) {
    // Presses outside the pop-up go nowhere while it is modal.
    QPainterPath round;
    round.addRoundedRect(QRectF(m_popup), m_skin.cornerRadius(), m_skin.cornerRadius());
    if (round.contains(event->position()))
        m_host.tap();
    // Accepting the press keeps it from travelling on to the parent window, also when it missed
    // the round shape.
    event->accept();
}

} // namespace app
