#pragma once

#include <QColor>
#include <QList>
#include <QPainter>

#include <optional>

namespace app {

// What a row tells the one drawing routine about itself.
struct RowState {
    bool down = false;     // being pressed
    bool selected = false; // shows the list's selected item
    bool hovered = false;  // a pointer is over it
    bool caret = false;    // carries the list's keyboard position
    int itemIndex = 0;     // from 0
    bool last = false;     // shows the list's last item
};

// The colour styles the routine reads: "downColor", "selectionColor", "rollOverColor",
// "alternatingItemColors", "topSeparatorColor", "bottomSeparatorColor" (unset separators are black).
struct RowColors {
    std::optional<QColor> down;
    std::optional<QColor> selection;
    std::optional<QColor> rollOver;
    QList<QColor> alternating;
    QColor topSeparator = Qt::black;
    QColor bottomSeparator = Qt::black;
};

// What the background of one row is: a fill over the whole row (transparent when no colour
// applies, so the row still has a filled area), an optional 5 % black darkening over it, and the
// plain colour the display may assume behind the row (none when darkened or transparent).
struct RowBackground {
    QColor fill;
    bool darkened = false;
    std::optional<QColor> opaque;
    bool operator==(const RowBackground&) const = default;
};

// One separator line: a filled rectangle 1 pixel high over the row's width at y (which may lie
// just outside the row, -1 or height + 1).
struct SeparatorLine {
    int y = 0;
    QColor color;
    bool operator==(const SeparatorLine&) const = default;
};

// The one routine that paints the background, highlight and separators of every list row (the
// settings row draws its own).
class RendererUtil {
public:
    static constexpr qreal DARKEN_ALPHA = 0.05;

    static RowBackground background(const RowState& state, const RowColors& colors);
    static QList<SeparatorLine> separators(const RowState& state, const RowColors& colors, int height);

    // Paints background and separators into a row of width x height at the painter's origin and
    // returns the opaque background the row may report.
    static std::optional<QColor> draw(QPainter& painter, const RowState& state, const RowColors& colors, int width,
                                      int height);
    static void drawBorder(QPainter& painter, const RowState& state, const RowColors& colors, int width, int height);
};

} // namespace app
