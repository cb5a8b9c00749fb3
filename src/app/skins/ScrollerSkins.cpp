#include "app/skins/ScrollerSkins.h"

#include "app/comps/ScrollToVerticalLayout.h"
#include "platform/ui/Draw.h"

#include <QPainter>

namespace app {

using namespace platform::ui;


void InitialFadeScrollerSkin::paintBars(QPainter& p, const ScrollState& s) {
    // What the scroller asks of its bar: full alpha while scrolling (which also ends the first
    // showing), then a short fade and hiding once the scrolling stopped.
    if (s.msSinceScroll >= 0 && s.msSinceScroll < SHOWN_AFTER_SCROLL_MS) {
        m_vertical.setVisible(true);
        m_vertical.setAlpha(1);
    } else if (s.msSinceScroll >= SHOWN_AFTER_SCROLL_MS && !m_vertical.holding() && !m_vertical.fading()) {
        const qreal t = qreal(s.msSinceScroll - SHOWN_AFTER_SCROLL_MS) / FADE_AFTER_SCROLL_MS;
        if (t >= 1)
            m_vertical.setVisible(false);
        else
            m_vertical.setAlpha(1 - t);
    }
    if (m_vertical.visible())
        paintThumb(p, thumbRect(s), m_vertical.alpha());
}

bool InitialFadeScrollerSkin::animating(const ScrollState& s) const {
    return m_vertical.holding() || m_vertical.fading() ||
           (s.msSinceScroll >= 0 && s.msSinceScroll < SHOWN_AFTER_SCROLL_MS + FADE_AFTER_SCROLL_MS);
}

void ScrollToListSkin::apply(List& list) {
    ScrollToVerticalLayout::apply(list);
    list.setRequestedMinRowCount(MIN_ROWS);
    if (!list.renderer())
        list.setRenderer(std::make_shared<TextItemRenderer>());
}

} // namespace app
