/*
 * Draws a bar split into right, wrong and remaining parts of a total. The setters store the counts
 * and ask for a repaint, segments() turns them into coloured rectangles, and paintEvent() draws
 * these. Set the total before the counts, because a count that does not fit is refused.
 */
#include "app/views/learn/controls/ProgressBar.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QPainter>

#include <cmath>

namespace app {

ProgressBar::Metrics ProgressBar::metricsFor(int density) {
    switch (density) {
    case 120:
        return {6, 2};
    case 240:
        return {12, 4};
    case 320:
        return {16, 5};
    case 480:
        return {24, 8};
    case 640:
        return {48, 12};
    // Densities not listed, such as 160, get this size; nothing is interpolated.
    default:
        return {10, 3};
    }
}

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    const Metrics m = metricsFor(platform::ui::Density::application());
    m_height = m.height;
    m_cornerRadius = m.cornerRadius;
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The rounded corners leave pixels unpainted, so Qt has to fill the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ProgressBar::setAll(quint32 all) {
    m_all = all;
    update();
}

bool ProgressBar::setGood(quint32 good) {
    // Added in 64 bits so that large counts cannot wrap. With a total of 10 and 4 wrong, 7 right
    // is refused and the old count stays.
    if (quint64(good) + m_bad > m_all)
        return false;
    m_good = good;
    update();
    return true;
}

bool ProgressBar::setBad(quint32 bad) {
    if (quint64(bad) + m_good > m_all)
        return false;
    m_bad = bad;
    update();
    return true;
}

QList<ProgressBar::Segment> ProgressBar::segments(quint32 all, quint32 good, quint32 bad, QSizeF size,
                                                  qreal cornerRadius) {
    const qreal w = size.width();
    const qreal h = size.height();
    if (all == 0)
        return {{QRectF(0, 0, w, h), EMPTY_COLOR, 0, 0}};
    // Counts written after `all` shrank can exceed it; the parts then stop at the bar's end.
    good = std::min(good, all);
    // The right count has priority: with a total of 10, 8 right and 5 wrong, the wrong part is cut
    // to 2.
    bad = std::min(bad, all - good);
    QList<Segment> out;
    qreal x = 0;
    auto add = [&](quint32 count, const QColor& color, qreal left, qreal right) {
        const qreal width = w * count / all;
        out.append({QRectF(x, 0, width, h), color, left, right});
        // The next part starts on a whole pixel. One of 3 in a width of 100 is 33.33 wide and the
        // next starts at 33, so they overlap slightly and leave no gap.
        x = std::trunc(x + width);
    };
    // Only the bar's outer ends are rounded: the left one while x is still 0, the right one when
    // no further part follows.
    if (good > 0)
        add(good, GOOD_COLOR, cornerRadius, good == all ? cornerRadius : 0);
    if (bad > 0)
        add(bad, BAD_COLOR, x == 0 ? cornerRadius : 0, (bad == all || good + bad == all) ? cornerRadius : 0);
    if (good + bad < all)
        add(all - bad - good, REMAINING_COLOR, x == 0 ? cornerRadius : 0, cornerRadius);
    return out;
}

// A widget that has no width yet asks for 100.
QSize ProgressBar::sizeHint() const { return {width() > 0 ? width() : 100, m_height}; }
QSize ProgressBar::minimumSizeHint() const { return {0, m_height}; }

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Segment& s : segments(m_all, m_good, m_bad, size(), m_cornerRadius)) {
        p.setBrush(s.color);
        if (s.leftRadius == 0 && s.rightRadius == 0)
            p.drawRect(s.rect);
        else
            p.drawPath(platform::ui::draw::roundRectLeftRight(s.rect, s.leftRadius, s.rightRadius));
    }
}

void ProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

} // namespace app
