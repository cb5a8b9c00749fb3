/*
 * Runs a modal layer over a window: a dimmed widget that swallows input and holds a centred card
 * for labels and buttons. open() enters the pop-up in the open list and in PopupStack, and close()
 * takes it out of both; cancel(), dismiss() and finish() all end there. m_showing guards the
 * cycle, so a second open or close does nothing. Cancelling sends canceled() before closed(), the
 * other two ways closed() alone.
 */
#include "platform/ui/popups/Popup.h"

#include "platform/ui/Draw.h"
#include "platform/ui/popups/PopupStack.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace platform::ui {

namespace {

// The card in the middle of a pop-up: a rounded light panel with a soft shadow.
class PopupCard : public Component {
public:
    explicit PopupCard(QWidget* parent) : Component(parent) { setStyleName(QStringLiteral("popupCard")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Styles& s = styles();
        const double radius = s.scaled(QStringLiteral("cornerRadius"), 6);
        // A 1 px pen is centred on the path, so the inset keeps the border's outer half inside the
        // widget: at 100 px wide the path runs from 1 to 99.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        p.fillPath(path, s.color(QStringLiteral("backgroundColor"), Qt::white));
        p.setPen(QPen(s.color(QStringLiteral("borderColor"), QColor(0xC8C8C8)), 1));
        p.drawPath(path);
    }
};

QList<QPointer<ModalPopup>>& openList() {
    static QList<QPointer<ModalPopup>> list;
    return list;
}

int scaledInt(const Styles& s, const QString& name, double fallback) {
    return int(std::lround(s.scaled(name, fallback)));
}

void styleLabel(QLabel* label, const QString& styleName) {
    const Styles s = StyleRegistry::instance().resolve({QStringLiteral("Component")}, {styleName});
    label->setFont(s.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, s.color(QStringLiteral("color"), QColor(0x333333)));
    label->setPalette(pal);
    label->setWordWrap(true);
    // Markup in a caller's text is shown as typed, not rendered.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

void loadPopupStyles() {
    static const bool loaded = [] {
        StyleRegistry::instance().loadFile(QStringLiteral(":/platform/ui/styles/popups.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

QWidget* popupHost(QWidget* preferred) {
    if (preferred)
        return preferred->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowFlags() & Qt::Popup) && w->windowType() != Qt::ToolTip)
            return w;
    return nullptr;
}

PopupButton::PopupButton(const QString& text, QWidget* parent) : Component(parent), m_text(text) {
    loadPopupStyles();
    setStyleName(QStringLiteral("popupButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PopupButton::sizeHint() const {
    const Styles& s = styles();
    const QFontMetrics fm(s.font());
    const int pad = scaledInt(s, QStringLiteral("paddingLeft"), 16);
    const int height = scaledInt(s, QStringLiteral("height"), 64);
    // With 50 px of text and a padding of 16 the width is 82. A font taller than the styled height
    // wins, so the text keeps its full line.
    return QSize(fm.horizontalAdvance(m_text) + 2 * pad, qMax(height, fm.height()));
}

void PopupButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Styles& s = styles();
    if (m_pressed) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 4, -2, -4), 4, 4);
        p.fillPath(path, s.color(QStringLiteral("pressedColor"), QColor(0xDDE8F3)));
    }
    p.setFont(s.font());
    p.setPen(s.color(QStringLiteral("accentColor"), QColor(0x0473BB)));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void PopupButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget, so the mouse's back button can still
        // reach the pop-up and cancel it.
        e->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void PopupButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_pressed) {
        e->ignore();
        return;
    }
    m_pressed = false;
    update();
    // Releasing outside the button drops the press without a click. The signal comes last because
    // a handler may close the pop-up.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

ModalPopup::ModalPopup(QWidget* window) : Component(window), m_window(window) {
    loadPopupStyles();
    setStyleName(QStringLiteral("modalPopup"));
    setFocusPolicy(Qt::StrongFocus);
    // An explicit hide keeps the pop-up hidden when its window is shown later; only open() shows
    // it.
    hide();
    m_card = new PopupCard(this);
    m_layout = new QVBoxLayout(m_card);
    const Styles& s = m_card->styles();
    const int pad = scaledInt(s, QStringLiteral("padding"), 24);
    m_layout->setContentsMargins(pad, pad, pad, scaledInt(s, QStringLiteral("paddingBottom"), 8));
    m_layout->setSpacing(scaledInt(s, QStringLiteral("gap"), 16));
    if (window)
        window->installEventFilter(this);
}

// Covers a pop-up destroyed while open, for instance along with its window: no closed() is sent,
// but neither list keeps it. The second sweep drops entries that are already null.
ModalPopup::~ModalPopup() {
    PopupStack::closed(this);
    openList().removeAll(QPointer<ModalPopup>(this));
    openList().removeAll(QPointer<ModalPopup>());
}

QList<ModalPopup*> ModalPopup::openPopups(const QWidget* window) {
    QList<ModalPopup*> found;
    for (const auto& p : openList())
        if (p && p->m_showing && (!window || p->m_window == window))
            found << p.data();
    return found;
}

QLabel* ModalPopup::addTitle(const QString& text) {
    auto* label = new QLabel(text, m_card);
    styleLabel(label, QStringLiteral("popupTitle"));
    label->setObjectName(QStringLiteral("title"));
    label->setVisible(!text.isEmpty());
    m_layout->addWidget(label);
    return label;
}

QLabel* ModalPopup::addMessage(const QString& text, QBoxLayout* into, int stretch) {
    auto* label = new QLabel(text, m_card);
    styleLabel(label, QStringLiteral("popupMessage"));
    label->setObjectName(QStringLiteral("message"));
    // Inside a given row the label stays visible even when empty, keeping its place there.
    label->setVisible(!text.isEmpty() || into);
    (into ? into : static_cast<QBoxLayout*>(m_layout))->addWidget(label, stretch);
    return label;
}

QList<PopupButton*> ModalPopup::addButtons(const QStringList& texts) {
    QList<PopupButton*> buttons;
    if (texts.isEmpty())
        return buttons;
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new PopupButton(texts.at(i), m_card);
        connect(b, &PopupButton::clicked, this, [this, i] {
            // After a close, clicks that still arrive are ignored until the pop-up is opened
            // again.
            if (m_showing)
                buttonPressed(i);
        });
        row->addWidget(b);
        buttons << b;
    }
    m_layout->addLayout(row);
    return buttons;
}

void ModalPopup::open() {
    if (!m_window || m_showing)
        return;
    m_showing = true;
    openList().append(QPointer<ModalPopup>(this));
    setGeometry(m_window->rect());
    relayout();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    // The callback holds a bare this; close() and the destructor both remove it from the stack, so
    // it cannot outlive the pop-up there.
    PopupStack::opened(this, [this] { cancel(); });
}

void ModalPopup::relayout() {
    if (!m_window)
        return;
    setGeometry(m_window->rect());
    const Styles& s = m_card->styles();
    const int margin = scaledInt(s, QStringLiteral("margin"), 36);
    const int maxWidth = scaledInt(s, QStringLiteral("maxWidth"), 560);
    // Unscaled, a 400 px window gives min(400 - 72, 560) = 328 px and a 1000 px one 560. The floor
    // of zero covers windows narrower than both margins.
    const int w = qMax(0, qMin(width() - 2 * margin, maxWidth));
    // Wrapped labels grow taller as the card narrows, so the width must be settled first. The
    // height then stops at 85% of the pop-up's: at most 680 of 800 px.
    int h = m_layout->hasHeightForWidth() ? m_layout->totalHeightForWidth(w) : m_layout->totalSizeHint().height();
    h = qMin(h, int(height() * 0.85));
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ModalPopup::cancel() {
    if (!m_showing || !m_cancelable)
        return;
    // A slot on canceled() may delete the pop-up, so close() runs only if it is still there.
    QPointer<ModalPopup> self(this);
    emit canceled();
    if (self)
        close();
}

void ModalPopup::dismiss() { close(); }

void ModalPopup::finish() { close(); }

void ModalPopup::close() {
    if (!m_showing)
        return;
    // Cleared first, so a close() or cancel() made from a slot of closed() returns at once. Both
    // lists are updated before the signal too, so a slot no longer finds this pop-up among the
    // open ones.
    m_showing = false;
    openList().removeAll(QPointer<ModalPopup>(this));
    PopupStack::closed(this);
    hide();
    emit closed();
    // Deletion waits for the event loop, as the call may come from one of the pop-up's own event
    // handlers or from a button inside it.
    if (m_deleteOnClose)
        deleteLater();
}

void ModalPopup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Styles& s = styles();
    p.fillRect(rect(), draw::withAlpha(s.color(QStringLiteral("dimColor"), Qt::black),
                                       s.number(QStringLiteral("dimAlpha"), 0.45)));
}

void ModalPopup::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() == Qt::BackButton) {
        cancel();
        return;
    }
    if (m_cancelOnOutside && !m_card->geometry().contains(e->position().toPoint()))
        cancel();
}

void ModalPopup::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void ModalPopup::keyPressEvent(QKeyEvent* e) {
    const bool back = e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back ||
                      (e->key() == Qt::Key_Left && (e->modifiers() & Qt::AltModifier));
    if (back) {
        e->accept();
        cancel();
        return;
    }
    // Every other key stays with the pop-up: nothing behind it may react while it shows.
    e->accept();
}

bool ModalPopup::eventFilter(QObject* watched, QEvent* event) {
    // No layout resizes the pop-up with its window, so the filter installed in the constructor
    // does it here. A closed pop-up skips this, as open() measures afresh.
    if (watched == m_window && event->type() == QEvent::Resize && m_showing)
        relayout();
    return Component::eventFilter(watched, event);
}

} // namespace platform::ui
