/*
 * Computes the bar's size and the places of its parts from an Input alone, with no state kept
 * between calls. measure() adds up preferred sizes, while layout() serves the two groups first and
 * gives the title what is left. A part without a place keeps its shown flag false and its
 * rectangle empty, so a caller has to read the flags along with the rectangles.
 */
#include "app/skins/ActionBarLayout.h"

#include "platform/ui/DeviceProfile.h"

#include <algorithm>
#include <cmath>

namespace app {

ActionBarLayout::Metrics ActionBarLayout::metricsFor(int density) {
    static const std::pair<int, Metrics> rows[] = {
        {640, {172, 52}}, {480, {129, 39}}, {320, {86, 26}}, {240, {65, 20}}, {0, {43, 13}}, // 0: any other
    };
    return platform::ui::metricRow(rows, density);
}

// The search is case-sensitive and finds the words anywhere in the name: "titleContentWithAction"
// gives {false, true, true}.
ActionBarLayout::Flags ActionBarLayout::flagsOfState(const QString& state) {
    return {state.contains(QStringLiteral("Navigation")), state.contains(QStringLiteral("Action")),
            state.contains(QStringLiteral("titleContent"))};
}

QSize ActionBarLayout::measure(const Input& in) {
    int titleWidth, titleHeight;
    if (in.titleContentVisible) {
        titleWidth = in.titleGroupPreferred.width();
        titleHeight = in.titleGroupPreferred.height();
    } else {
        // Only the title text brings its own side paddings. With groups of 60 and 40, a text of
        // 100, paddings of 13 on each side and no bar padding, the width is 60 + 126 + 40 = 226.
        titleWidth = in.titleLayoutPaddingLeft + in.titleLayoutPaddingRight + in.titleDisplayPreferred.width();
        titleHeight = in.titleDisplayPreferred.height();
    }
    const int width = in.paddingLeft + in.navigationPreferred.width() + titleWidth + in.actionPreferred.width() +
                      in.paddingRight;
    const int content = std::max({in.contentHeight, in.navigationPreferred.height(), in.actionPreferred.height(),
                                  titleHeight});
    return {width, in.paddingTop + content + in.paddingBottom};
}

ActionBarLayout::Geometry ActionBarLayout::layout(const Input& in) {
    Geometry g;
    const int W = in.size.width(), H = in.size.height();
    const int pl = in.paddingLeft, pr = in.paddingRight, pt = in.paddingTop, pb = in.paddingBottom;
    const int CH = std::max(0, H - pt - pb);
    // These values stand for hidden groups: no width, the action edge at the bar's right end and
    // the title starting after the left padding.
    int NW = 0, AW = 0, AX = W, TX = pl;

    if (in.navigationVisible) {
        NW = in.navigationPreferred.width();
        TX = pl + NW;
        g.navigationShown = true;
        g.navigationGroup = QRect(pl, pt, NW, CH);
    }
    if (in.actionVisible) {
        AW = in.actionPreferred.width();
        AX = W - AW - pr;
        g.actionShown = true;
        g.actionGroup = QRect(AX, pt, AW, CH);
    }
    int TW = W - NW - AW - pl - pr;
    if (TW <= 0)
        return g;  // no room: neither title text nor title content
    if (in.titleContentVisible) {
        // Title content spans the whole bar, whatever the groups take.
        g.titleGroupShown = true;
        g.titleGroup = QRect(0, pt, W, CH);
        return g;
    }

    const int tl = in.titleLayoutPaddingLeft, tr = in.titleLayoutPaddingRight;
    // The side paddings use up the room: the title still counts as shown, but with no width.
    if (TW - tl - tr <= 0) {
        TX = 0;
        TW = 0;
    } else if (in.titleAlign == QStringLiteral("center")) {
        TW = in.titleDisplayPreferred.width();
        // Halves round up: a bar of 481 and a text of 200 give 140.5, so 141.
        TX = static_cast<int>(std::floor((W - TW) / 2.0 + 0.5));
        const int navigationOverlap = NW + tl - TX;
        int actionOverlap = TX + TW + tr - AX;
        // Squeezed from both sides, the text loses its centring and fills the gap. With a bar of
        // 480, groups of 100 each, paddings of 10 and a text of 300, it runs from 110 with a width
        // of 260.
        if (navigationOverlap > 0 && actionOverlap > 0) {
            TX = NW + tl;
            TW = W - NW - AW - tl - tr;
        } else if (navigationOverlap > 0 || actionOverlap > 0) {
            // With one overlap the text moves first and is cut only if it then hits the other
            // side. Bar 480, navigation 100, no action, paddings 10: a text of 300 moves from 90
            // to 110 uncut, while one of 380 moves from 50 to 110 and is cut to 360.
            if (navigationOverlap > 0)
                TX += navigationOverlap;
            else
                TX = std::max(TX - actionOverlap, NW + tl);
            actionOverlap = TX + TW + tr - AX;
            if (actionOverlap > 0)
                TW -= actionOverlap;
        }
    } else {
        TX += tl;
        TW -= tl + tr;
    }
    g.titleDisplayShown = true;
    g.titleDisplay = QRect(TX, pt, std::max(TW, 0), CH);
    return g;
}

} // namespace app
