#pragma once

#include <QPoint>

class QAbstractItemView;

namespace platform::ui {
class List;
}

namespace app {

// The vertical list layout whose scrolling to an element brings the element to the top: the
// delta puts its top edge at the top of the view and its left edge at the left, also when it is
// already in sight. Rows follow each other without gaps.
class ScrollToVerticalLayout {
public:
    static void apply(platform::ui::List& list);
    // The scroll delta to the element at a row; none (0, 0) for a row the view does not have.
    static QPoint scrollDeltaTo(const QAbstractItemView& view, int row);
};

} // namespace app
