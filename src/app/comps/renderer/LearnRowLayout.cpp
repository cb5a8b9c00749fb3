/*
 * Computes where the parts of a learn row go and how its progress bar is split, without painting
 * or keeping state. compute() works in row coordinates from sizes measured beforehand, and places
 * the bar first so that the progress text can follow from it. MiniProgressBarShape::parts() works
 * from the bar's own corner, so its caller shifts the result.
 */
#include "app/comps/renderer/LearnRowLayout.h"

#include "platform/ui/DeviceProfile.h"

#include <cmath>

namespace app {

int LearnRowLayout::layoutPaddingRightFor(int densityClass) {
    static constexpr std::pair<int, int> rows[] = {{640, 20}, {480, 15}, {320, 10}, {240, 8}, {0, 5}}; // 0: any other
    return platform::ui::metricRow(rows, densityClass);
}

LearnRowLayout::Output LearnRowLayout::compute(const Input& in) {
    Output out;
    const qreal w = in.row.width();
    const qreal h = in.row.height();
    const qreal s = in.scale;

    out.picture = QRectF(QPointF(in.paddingLeft, std::round((h - in.picture.height()) / 2)), in.picture);

    const qreal dw = in.decorator.width();
    const qreal dh = in.decorator.height();
    const qreal bx = w - in.paddingRight - dw - in.layoutPaddingRight;
    const qreal by = std::round((h - dh) / 2);
    out.decorator = QRectF(bx, by, dw, dh);

    // Equal gaps above, between and below the button's texts.
    int lines = 1;
    qreal free = dh;
    if (in.count) {
        ++lines;
        free -= in.count->height();
    }
    if (in.label) {
        ++lines;
        free -= in.label->height();
    }
    // With a button 60 high, a label of 16 and a count of 20, 24 remain for three gaps of 8: the
    // label starts at 8 and the count at 32.
    const qreal gap = free / lines;
    if (in.label) {
        const qreal k = std::trunc(std::round(dw - in.label->width()) / 2 + 1);
        out.label = QRectF(QPointF(std::round(bx + k), by + gap), *in.label);
    }
    if (in.count)
        out.count = QRectF(QPointF(bx + (dw - in.count->width()) / 2 - 1, by + dh - gap - in.count->height()),
                           *in.count);

    const qreal barWidth = std::trunc(80 * s);
    const qreal barHeight = 10 * s;
    qreal px = in.messageX + 3 * s;
    qreal py;
    if (in.messageHeight) {
        const qreal block = *in.messageHeight + in.verticalGap + barHeight;
        // Message, gap and bar are centred as one block, then the bar alone drops by 5 * s * s.
        // With h = 100, a message of 30, a gap of 4 and s = 1, the message starts at 28 and the
        // bar at 67.
        const qreal my = (h - block) / 2;
        out.message = QPointF(in.messageX, my);
        py = my + block - barHeight + 5 * s * s;
    } else {
        // No message to hang under: the bar sits in the middle of the row.
        py = (h - barHeight) / 2;
    }
    out.bar = QRectF(px, py, barWidth, barHeight);
    if (in.progressText)
        out.progressText = QRectF(QPointF(px + barWidth + in.verticalGap, py - (in.progressText->height() - barHeight) / 2),
                                  *in.progressText);
    return out;
}

QList<MiniProgressBarShape::Part> MiniProgressBarShape::parts(std::optional<double> progress, qreal width,
                                                              qreal height) {
    QList<Part> out;
    if (!progress)
        return out;
    const double p = *progress;
    qreal greyStart = 0;
    qreal greyLeft = CORNER_RADIUS;
    // Up to 2 percent no green is shown and grey takes the rounded left end.
    if (p > 0.02) {
        out.append({QRectF(0, 0, p * width, height), CORNER_RADIUS, p >= 1 ? CORNER_RADIUS : 0, DONE_COLOR});
        // Rounding down lets grey overlap green rather than leave a gap: at p = 0.5 and width 81,
        // green ends at 40.5 and grey starts at 40.
        greyStart = std::trunc(p * width);
        greyLeft = 0;
    }
    if (p < 1)
        out.append({QRectF(greyStart, 0, (1 - p) * width, height), greyLeft, CORNER_RADIUS, REST_COLOR});
    return out;
}

} // namespace app
