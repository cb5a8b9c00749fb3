/*
 * Shows a pop-up as a child of the anchor's window, above a sibling layer that covers the window
 * and takes the presses beside it. Opening builds the layer first, then places the pop-up and
 * raises it over the layer. Closing stores the result and changes the state; hiding, removing the
 * layer and sending the closed signal form a last step, run at once or when an animating skin
 * reports its end.
 */
#include "platform/ui/Callout.h"

#include "platform/ui/Draw.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace platform::ui {

namespace {

// Dims the window under a callout and closes the callout on a press anywhere on it.
class DimLayer : public QWidget {
public:
    DimLayer(QWidget* window, Callout* callout, bool dim) : QWidget(window), m_callout(callout), m_dim(dim) {
        setGeometry(window->rect());
    }

protected:
    // Without dimming the layer is still there to take presses; it only paints nothing.
    void paintEvent(QPaintEvent*) override {
        if (!m_dim || !m_callout)
            return;
        QPainter p(this);
        const Styles& s = m_callout->styles();
        p.fillRect(rect(), draw::withAlpha(s.color(QStringLiteral("dimColor"), Qt::black),
                                           s.number(QStringLiteral("dimAlpha"), 0.4)));
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        if (m_callout)
            m_callout->close();
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }

private:
    QPointer<Callout> m_callout;
    bool m_dim;
};

} // namespace

Callout::Callout(QWidget* parent) : Component(parent) { hide(); }

// The layer is a child of the window, not of the callout, so it is deleted here; m_dim is already
// null if the window took the layer with it.
Callout::~Callout() { delete m_dim.data(); }

void Callout::setContent(QWidget* content) {
    if (m_content == content)
        return;
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    invalidateSkin();
}

QWidget* Callout::dimLayer() const { return m_dim; }

// Tries below the anchor, then above, then clamps into the window, where it may cover the anchor.
// For an anchor at (10, 700) sized 100x40, a 200x150 callout and a 480x800 window, below would end
// at 890, past 796, so y becomes 700 - 150 = 550.
QRect Callout::placement(const QRect& anchor, const QSize& wanted, const QSize& window, int margin) {
    const int w = qMin(wanted.width(), window.width() - 2 * margin);
    const int h = qMin(wanted.height(), window.height() - 2 * margin);
    const int x = qBound(margin, anchor.left(), qMax(margin, window.width() - w - margin));
    int y;
    if (anchor.bottom() + 1 + h <= window.height() - margin)
        y = anchor.bottom() + 1;
    else if (anchor.top() - h >= margin)
        y = anchor.top() - h;
    else
        y = qBound(margin, anchor.bottom() + 1, window.height() - h - margin);
    return QRect(x, y, w, h);
}

void Callout::open(QWidget* anchor, bool dim) {
    if (!anchor)
        return;
    QWidget* window = anchor->window();
    delete m_dim.data();
    m_dim = new DimLayer(window, this, dim);
    m_dim->show();
    m_dim->raise();
    setParent(window);
    const QRect anchorRect(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    setGeometry(placement(anchorRect, sizeHint(), window->size()));
    m_open = true;
    m_closing = false;
    invalidateState();
    // setParent() above hid the callout, so it has to be shown again.
    show();
    raise();
    emit opened();
}

void Callout::close(const QVariant& result) {
    if (!m_open || m_closing)
        return;
    m_closing = true;
    m_result = result;
    m_open = false;
    auto* calloutSkin = dynamic_cast<CalloutSkin*>(skin());
    if (calloutSkin && calloutSkin->animatesClose()) {
        // Connected before the state changes, because a skin may report its end from within
        // stateChanged().
        connect(this, &Component::stateChangeComplete, this, &Callout::finishClose,
                Qt::UniqueConnection);
        invalidateState();
        return;
    }
    invalidateState();
    finishClose();
}

void Callout::finishClose() {
    // Opening again during a closing animation clears m_closing, so a late stateChangeComplete
    // stops here and leaves the callout open.
    if (!m_closing)
        return;
    disconnect(this, &Component::stateChangeComplete, this, &Callout::finishClose);
    m_closing = false;
    hide();
    if (m_dim) {
        m_dim->hide();
        // The close can start in the layer's own mousePressEvent(), so the layer must outlive this
        // call.
        m_dim->deleteLater();
    }
    emit closed(m_result);
}

QString Callout::computeState() const {
    if (!m_open)
        return QStringLiteral("closed");
    return isEnabled() ? QStringLiteral("normal") : QStringLiteral("disabled");
}

std::unique_ptr<Skin> Callout::makeDefaultSkin() const { return std::make_unique<DefaultCalloutSkin>(); }

QSize DefaultCalloutSkin::measure() const {
    const int pad = int(std::lround(styles().scaled(QStringLiteral("padding"), 6)));
    const QSize c = host()->content() ? host()->content()->sizeHint() : QSize(0, 0);
    return c + QSize(2 * pad, 2 * pad);
}

void DefaultCalloutSkin::layout(const QSize& size) {
    const int pad = int(std::lround(styles().scaled(QStringLiteral("padding"), 6)));
    if (QWidget* c = host()->content())
        c->setGeometry(QRect(QPoint(0, 0), size).adjusted(pad, pad, -pad, -pad));
}

void DefaultCalloutSkin::paint(QPainter& p) {
    const Styles& s = styles();
    // The 1.5 wide pen reaches 0.75 beyond its path; the inset of 1 keeps the outline from being
    // cut off at the widget's edge.
    const QRectF r = QRectF(host()->rect()).adjusted(1, 1, -1, -1);
    p.fillPath(draw::roundRect(r, s.scaled(QStringLiteral("cornerEllipse"), 12)),
               s.color(QStringLiteral("backgroundColor"), Qt::white));
    p.setPen(QPen(s.color(QStringLiteral("borderColor"), QColor(0xA0A0A0)), 1.5));
    p.drawPath(draw::roundRect(r, s.scaled(QStringLiteral("cornerEllipse"), 12)));
}

} // namespace platform::ui
