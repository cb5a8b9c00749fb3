/*
 * Works out a row's background and separator lines from its state and draws them at the painter's
 * origin. draw fills first and puts the lines on top. The decisions are separate functions so that
 * the row cache can ask them without painting.
 */
#include "app/comps/renderer/RendererUtil.h"

#include <QLinearGradient>

namespace app {

RowBackground RendererUtil::background(const RowState& state, const RowColors& colors) {
    std::optional<QColor> chosen;
    // The first match wins. A pressed row without a down colour goes on to the next tests, while a
    // selected one without a selection colour stays unfilled. Item 5 of two alternating colours
    // takes the second.
    if (state.down && colors.down)
        chosen = colors.down;
    else if (state.selected)
        chosen = colors.selection;
    else if (state.hovered)
        chosen = colors.rollOver;
    else if (state.caret)
        chosen = colors.selection;
    else if (!colors.alternating.isEmpty())
        chosen = colors.alternating.at(state.itemIndex % colors.alternating.size());

    RowBackground out;
    // rgb() drops any transparency of the styled colour, so a chosen fill covers fully.
    out.fill = chosen ? QColor(chosen->rgb()) : QColor(0, 0, 0, 0);
    out.darkened = state.selected || state.down;
    if (!out.darkened && chosen)
        out.opaque = QColor(chosen->rgb());
    return out;
}

// For a height of 50, a middle row has lines at 0 and 49, and the last row at 0, 50 and 51. The
// first row adds one at -1, so callers need room outside the row.
QList<SeparatorLine> RendererUtil::separators(const RowState& state, const RowColors& colors, int height) {
    QList<SeparatorLine> lines;
    if (!state.selected && !state.down)
        lines.append({0, colors.topSeparator});
    lines.append({state.last ? height : height - 1, colors.bottomSeparator});
    if (state.itemIndex == 0)
        lines.append({-1, colors.bottomSeparator});
    if (state.last)
        lines.append({height + 1, colors.topSeparator});
    return lines;
}

std::optional<QColor> RendererUtil::draw(QPainter& painter, const RowState& state, const RowColors& colors, int width,
                                         int height) {
    const RowBackground bg = background(state, colors);
    const QRect area(0, 0, width, height);
    painter.fillRect(area, bg.fill);
    if (bg.darkened) {
        QLinearGradient shade(0, 0, 0, height);
        const QColor black(0, 0, 0, qRound(255 * DARKEN_ALPHA));
        shade.setColorAt(0, black);
        shade.setColorAt(1, black);
        painter.fillRect(area, shade);
    }
    drawBorder(painter, state, colors, width, height);
    return bg.opaque;
}

void RendererUtil::drawBorder(QPainter& painter, const RowState& state, const RowColors& colors, int width,
                              int height) {
    for (const SeparatorLine& line : separators(state, colors, height))
        painter.fillRect(QRect(0, line.y, width, 1), QColor(line.color.rgb()));
}

} // namespace app
