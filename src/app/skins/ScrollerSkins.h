#pragma once

#include "app/comps/InitialFadeScrollBar.h"
#include "platform/ui/List.h"

namespace app {

// Scroll bars that show for a moment when the list appears and then fade out; afterwards they
// show while the learner scrolls and fade again when the scrolling stops.
class InitialFadeScrollerSkin : public platform::ui::ScrollerSkin {
public:
    static constexpr int SHOWN_AFTER_SCROLL_MS = 500;
    static constexpr int FADE_AFTER_SCROLL_MS = 300;

    void paintBars(QPainter& painter, const platform::ui::ScrollState& state) override;
    bool animating(const platform::ui::ScrollState& state) const override;

    const InitialFadeScrollBar& verticalScrollBar() const { return m_vertical; }
    const InitialFadeScrollBar& horizontalScrollBar() const { return m_horizontal; }

private:
    InitialFadeVScrollBar m_vertical;
    InitialFadeHScrollBar m_horizontal;
};

// No scroll bars at all, however far the list is scrolled (a list whose row is being dragged).
class NoScrollBarScrollerSkin : public platform::ui::ScrollerSkin {
public:
    void paintBars(QPainter&, const platform::ui::ScrollState&) override {}
};

// A list that brings an element it scrolls to up to its top, measures at least five rows high,
// has no gaps between rows and shows plain text rows unless it has a renderer of its own.
class ScrollToListSkin {
public:
    static constexpr int MIN_ROWS = 5;
    static void apply(platform::ui::List& list);
};

} // namespace app
