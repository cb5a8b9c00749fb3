/*
 * Sets a list to scroll rows to its top without gaps, and finds the delta that brings one row
 * there.
 */
#include "app/comps/ScrollToVerticalLayout.h"

#include "platform/ui/List.h"

namespace app {

void ScrollToVerticalLayout::apply(platform::ui::List& list) {
    list.setScrollToTop(true);
    list.setSpacing(0);
}

QPoint ScrollToVerticalLayout::scrollDeltaTo(const QAbstractItemView& view, int row) {
    if (!view.model() || row < 0 || row >= view.model()->rowCount(view.rootIndex()))
        return {};
    const QRect r = view.visualRect(view.model()->index(row, 0, view.rootIndex()));
    // visualRect() is relative to the viewport, so its corner is already the delta: a row starting
    // 120 pixels down gives y = 120, one 40 pixels above the top gives -40.
    return r.isValid() ? r.topLeft() : QPoint();
}

} // namespace app
