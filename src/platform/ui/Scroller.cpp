/*
 * Turns mouse presses and moves over the content into kinetic scrolling and draws the skin's bars
 * on top. An application-wide filter feeds a QScroller on the viewport, whose scrolling ends in
 * scrollContentsBy(), which restarts the scroll clock and repaints the overlay. The overlay asks
 * for the current scroll state at each paint, so nothing has to push positions to it. The press
 * target and the two flags carry one gesture from press to release.
 */
#include "platform/ui/Scroller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

namespace platform::ui {

// Paints the skin's bars over the viewport; pointer input passes through.
class Scroller::Bars : public QWidget {
public:
    explicit Bars(Scroller* owner) : QWidget(owner), m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        ScrollerSkin* skin = m_owner->scrollerSkin();
        if (!skin)
            return;
        QPainter p(this);
        const ScrollState s = m_owner->scrollState();
        skin->paintBars(p, s);
        // While the skin still animates, each paint books the next one 30 ms later; no scroll
        // event is needed to finish a fade.
        if (skin->animating(s))
            QTimer::singleShot(30, this, qOverload<>(&QWidget::update));
    }

private:
    Scroller* m_owner;
};

Scroller::Scroller(QWidget* parent) : QScrollArea(parent), m_skin(ScrollerSkin::makeDefault()) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollerProperties props = QScroller::scroller(viewport())->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    QScroller::scroller(viewport())->setScrollerProperties(props);
    // The pointer is fed to the scroller by hand from every part of the content: presses reach
    // the content at once (a tap is a tap); a move that becomes a drag takes the press back.
    qApp->installEventFilter(this);
    m_bars = new Bars(this);
    m_sinceShown.start();
}

Scroller::~Scroller() { qApp->removeEventFilter(this); }

bool Scroller::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The made-up release below passes through this same filter; without the flag it would count
    // as the real release and end the drag.
    if (m_cancelling
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QScrollArea::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !(target == viewport() || viewport()->isAncestorOf(target)))
        return QScrollArea::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Viewport coordinates stay steady while the pressed child moves along with the content.
    const QPointF at = viewport()->mapFromGlobal(mouse->globalPosition());
    QScroller* scroller = QScroller::scroller(viewport());
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // A press its receiver ignores goes on to the parent and comes through here again, so the
        // last receiver becomes the target.
        m_pressTarget = target;
        m_dragging = false;
        scroller->handleInput(QScroller::InputPress, at, mouse->timestamp());
        return false;
    }
    if (!m_pressTarget)
        return QScrollArea::eventFilter(watched, event);
    if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        scroller->handleInput(QScroller::InputMove, at, mouse->timestamp());
        if (!m_dragging && (scroller->state() == QScroller::Dragging || scroller->state() == QScroller::Scrolling)) {
            m_dragging = true;
            // The part pressed first sees its press end far away: no click.
            const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
            QMouseEvent cancel(QEvent::MouseButtonRelease, away, away, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            m_cancelling = true;
            QCoreApplication::sendEvent(m_pressTarget, &cancel);
            m_cancelling = false;
        }
        // Moves reach the content until the drag begins, and are kept from it afterwards.
        return m_dragging;
    }
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        scroller->handleInput(QScroller::InputRelease, at, mouse->timestamp());
        // Read before the reset: after a drag the pressed part has already had its release, so the
        // real one is withheld. After a tap it goes through and clicks.
        const bool swallow = m_dragging;
        m_pressTarget = nullptr;
        m_dragging = false;
        return swallow;
    }
    return QScrollArea::eventFilter(watched, event);
}

void Scroller::setScrollerSkin(std::unique_ptr<ScrollerSkin> skin) {
    m_skin = std::move(skin);
    m_bars->update();
}

std::unique_ptr<ScrollerSkin> Scroller::takeScrollerSkin() {
    // update() only schedules a paint, which then finds no skin and draws nothing.
    m_bars->update();
    return std::move(m_skin);
}

ScrollState Scroller::scrollState() const {
    ScrollState s;
    s.viewport = QRect(QPoint(0, 0), viewport()->size());
    s.offset = verticalScrollBar()->value();
    // The bar's maximum is the content height less one viewport: 1000 pixels of content in a 400
    // pixel viewport give 600, and 600 + 400 is 1000 again. Content that fits gives the viewport
    // height.
    s.contentHeight = verticalScrollBar()->maximum() + viewport()->height();
    // -1 means not scrolled yet.
    s.msSinceScroll = m_sinceScroll.isValid() ? m_sinceScroll.elapsed() : -1;
    s.msSinceShown = m_sinceShown.elapsed();
    return s;
}

void Scroller::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    m_bars->setGeometry(viewport()->geometry());
    m_bars->raise();
}

void Scroller::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    m_sinceScroll.restart();
    m_bars->raise();
    m_bars->update();
}

} // namespace platform::ui
