#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The per-density metric tables of the skins and the small rules that place their parts. Each
// skin picks its row once, when it is made, by the application density class.
namespace app::skins {

// The action-bar buttons' transparent skin.
struct NavigationButtonMetrics {
    int border, paddingTop, paddingBottom, paddingLeft, paddingRight, defaultWidth, defaultHeight;

    static NavigationButtonMetrics forDensity(int density);
    // The menu variant: border and the top, bottom and left paddings times the edition's scale.
    static NavigationButtonMetrics menuForDensity(int density, int borderlessScale);
};

// The gradient push button; the expanding form has a narrower default width and a maximum.
struct QuarnButtonMetrics {
    double cornerEllipse = 20;  // not scaled
    double padding = 0;         // each side
    double border = 0;
    double defaultWidth = 0, defaultHeight = 0;
    double gap = 0;             // between icon and label
    double maxWidth = 0;        // 0: none

    static QuarnButtonMetrics forDensity(int density);
    static QuarnButtonMetrics expandingForDensity(int density);
};

// The toggle switch.
struct ToggleMetrics {
    double thumbWidth, thumbHeight, stroke, border, labelShadowOffset, innerPadding, outerPadding;
    int overlayClass;  // the density class of the overlay picture
    double cornerEllipse() const { return thumbHeight; }

    static ToggleMetrics forDensity(int density);
};

// Where the toggle switch's parts go for a skin of a given size and a thumb position.
struct ToggleGeometry {
    QSizeF content;         // CW × CH
    QRectF contents;        // in the skin
    QRectF thumb;           // in the contents, before the slide
    QRectF selectedLabel;   // in the sliding foreground
    QRectF unselectedLabel; // in the sliding foreground
    QRectF accentFill;      // in the sliding background
    QRectF errorFill;       // in the sliding background
    QRectF outerBorder;     // in the skin
    double slideX = 0;      // of the sliding layers and the thumb, in the contents

    static ToggleGeometry compute(const ToggleMetrics& m, const QSizeF& size, double thumbPosition);
    static QSizeF minimumSize(const ToggleMetrics& m);
    static QSizeF measuredSize(const ToggleMetrics& m, double widestLabel);
};

// The check box's pictures: the "on" picture of the density class (120 for any other).
struct CheckBoxPictures {
    static int onPictureClass(int density);
    static bool showsOnPicture(const QString& state);  // the three selected states
};

// Options-menu entries: fill by state and the icon fitted into the entry.
struct MenuItemRules {
    static QString fillStyle(const QString& state);  // "focusColor" or "chromeColor"
    static QRectF fitIcon(const QSizeF& entry, double pl, double pr, double pt, double pb, const QSizeF& icon);
};

// The options menu.
struct ViewMenuMetrics {
    int dividerWeight, separatorWeight;
    static constexpr int COLUMNS = 5;
    static constexpr int MEASURED_HEIGHT = 200;
    static ViewMenuMetrics forDensity(int density);
    // The entries' tiles for a menu of the size: five columns justified to the whole width, rows
    // sharing the content height; the content starts below the divider and one separator and
    // ends one separator above the bottom; tiles stand a separator apart.
    QList<QRectF> tiles(int count, const QSizeF& size) const;
    static bool isClosedState(const QString& state);  // "closed", "closedAndLandscape"
};

// The main menu pop-up.
struct MenuCalloutRules {
    static constexpr int BORDER = 3;
    static constexpr int MIN_ROWS = 4;
    static constexpr int BOTTOM_GAP = 2;
    static constexpr int FADE_MS = 200;
    static QRectF listRect(const QSizeF& size, double listPreferredHeight);
    static bool isOpenState(const QString& state);  // "normal" and "disabled"
};

// The text input's border picture class (160 for any class without its own picture).
struct TextInputPictures {
    static int borderPictureClass(int density);
};

// The application background: "inColor" at the top reaching "outColor" at 122/255 of the height.
struct ApplicationBackground {
    static constexpr double RATIO_IN = 0;
    static constexpr double RATIO_OUT = 122;
};

} // namespace app::skins
