/*
 * Animates a ring of spokes with a timer that runs only between the show and hide events. Each
 * tick advances the step and asks for a repaint, and the skin derives the opacity of the spokes
 * from that step. At 12 steps of 80 ms one turn takes 960 ms.
 */
#include "platform/ui/BusyIndicator.h"

#include "platform/ui/DeviceProfile.h"

#include <QTimerEvent>

#include <cmath>

namespace platform::ui {

BusyIndicator::BusyIndicator(QWidget* parent) : Component(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::unique_ptr<Skin> BusyIndicator::makeDefaultSkin() const { return std::make_unique<DefaultBusyIndicatorSkin>(); }

void BusyIndicator::showEvent(QShowEvent* event) {
    Component::showEvent(event);
    m_timer.start(kFrameMs, this);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    Component::hideEvent(event);
    // The step is kept, so the spinner goes on from the same frame when it is shown again.
    m_timer.stop();
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId()) {
        Component::timerEvent(event);
        return;
    }
    m_step = (m_step + 1) % kSteps;
    update();
}

QSize DefaultBusyIndicatorSkin::measure() const {
    const int side = int(std::lround(40.0 * Density::application() / 160.0));
    return QSize(side, side);
}

void DefaultBusyIndicatorSkin::paint(QPainter& p) {
    const QColor symbol = styles().color(QStringLiteral("symbolColor"), QColor(0x333333));
    const qreal side = qMin(host()->width(), host()->height());
    const QPointF c(host()->width() / 2.0, host()->height() / 2.0);
    const qreal outer = side / 2 - 1;
    const qreal inner = outer * 0.5;
    const qreal weight = qMax<qreal>(1.5, side / 12);
    for (int i = 0; i < BusyIndicator::kSteps; ++i) {
        // Counts how many ticks ago the spoke was the newest; adding kSteps keeps the value from
        // going negative. At step 3, spoke 3 has age 0 and full opacity, spoke 2 has age 1 and
        // about 0.93, and spoke 4 has age 11 and about 0.22.
        const int age = (host()->step() - i + BusyIndicator::kSteps) % BusyIndicator::kSteps;
        QColor col = symbol;
        col.setAlphaF(float(1.0 - age / qreal(BusyIndicator::kSteps) * 0.85));
        // Spoke 0 points straight up, and since y grows downwards the following ones go clockwise.
        const qreal a = i * 2 * M_PI / BusyIndicator::kSteps - M_PI / 2;
        p.setPen(QPen(col, weight, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * inner, c + QPointF(std::cos(a), std::sin(a)) * outer);
    }
}

} // namespace platform::ui
