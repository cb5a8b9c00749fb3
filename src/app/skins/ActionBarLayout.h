#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace app {

// The measuring and layout rules of the action bar: the navigation group at the left, the
// action group at the right and the title between them, a centred title centred on the whole
// bar. Plain arithmetic, so that the skin only places and paints.
class ActionBarLayout {
public:
    struct Metrics {
        int contentHeight;           // the bar's least content height
        int titleHorizontalPadding;  // side padding of the title group
    };
    // The row of the density class (640, 480, 320, 240; any other class takes the 160 row).
    static Metrics metricsFor(int density);

    struct Input {
        QSize size;  // the bar's size (layout only)
        int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
        bool navigationVisible = false, actionVisible = false, titleContentVisible = false;
        QSize navigationPreferred, actionPreferred;  // an empty group is 0 × 0
        QSize titleGroupPreferred, titleDisplayPreferred;
        int titleLayoutPaddingLeft = 0, titleLayoutPaddingRight = 0;  // tl and tr
        QString titleAlign = QStringLiteral("center");
        int contentHeight = 0;  // from the metrics (measuring only)
    };

    struct Geometry {
        bool navigationShown = false, actionShown = false;
        QRect navigationGroup, actionGroup;
        bool titleDisplayShown = false, titleGroupShown = false;
        QRect titleDisplay, titleGroup;
    };

    // The flags are not consulted: every group counts with its preferred size.
    static QSize measure(const Input& in);
    static Geometry layout(const Input& in);

    // The three flags of a state name ("titleContentWithNavigationAndAction", ...).
    struct Flags {
        bool navigation, action, titleContent;
    };
    static Flags flagsOfState(const QString& state);
};

} // namespace app
