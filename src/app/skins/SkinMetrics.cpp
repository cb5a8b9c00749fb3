/*
 * Turns a density class into the sizes the skins draw with, and turns those sizes plus a
 * component's size into rectangles. The functions hold no state: a skin first gets its metrics
 * from a forDensity function, then passes them or calls on them to place its parts. Most sizes
 * come from tables whose row with key 0 serves the classes not listed, while the push button
 * scales linearly and the options menu uses thresholds.
 */
#include "app/skins/SkinMetrics.h"

#include "platform/ui/DeviceProfile.h"

#include <algorithm>

namespace app::skins {

NavigationButtonMetrics NavigationButtonMetrics::forDensity(int density) {
    static constexpr std::pair<int, NavigationButtonMetrics> rows[] = {
        {640, {2, 10, 10, 20, 20, 106, 86}}, {480, {2, 8, 10, 15, 15, 79, 64}}, {320, {1, 5, 5, 10, 10, 53, 43}},
        {240, {1, 5, 5, 8, 8, 40, 32}},      {0, {1, 3, 3, 5, 5, 26, 21}}, // any other (160, 120)
    };
    return platform::ui::metricRow(rows, density);
}

NavigationButtonMetrics NavigationButtonMetrics::menuForDensity(int density, int borderlessScale) {
    // The right padding and the default width and height stay unscaled. At density 320 with scale
    // 2 the border becomes 1 * 2 = 2, top and bottom 10 and left 20, while right stays 10 and the
    // size 53 by 43.
    NavigationButtonMetrics m = forDensity(density);
    m.border *= borderlessScale;
    m.paddingTop *= borderlessScale;
    m.paddingBottom *= borderlessScale;
    m.paddingLeft *= borderlessScale;
    return m;
}

QuarnButtonMetrics QuarnButtonMetrics::forDensity(int density) {
    // The constants are the sizes at 240, and the results are not rounded: at 320 the padding is
    // 20, the width 352 and the height about 90.67.
    const double scale = density / 240.0;
    QuarnButtonMetrics m;
    m.padding = 15 * scale;
    m.defaultWidth = 264 * scale;
    m.defaultHeight = 68 * scale;
    m.gap = 7 * scale;
    return m;
}

QuarnButtonMetrics QuarnButtonMetrics::expandingForDensity(int density) {
    QuarnButtonMetrics m = forDensity(density);
    // The full width must be kept as the maximum before the default is narrowed from it: at 240
    // the maximum is 264 and the default 174.24.
    m.maxWidth = m.defaultWidth;
    m.defaultWidth = 0.66 * m.maxWidth;
    return m;
}

ToggleMetrics ToggleMetrics::forDensity(int density) {
    static constexpr std::pair<int, ToggleMetrics> rows[] = {
        {480, {140, 84, 2, 2, -2, 20, 34, 480}},
        {320, {94, 56, 2, 2, -2, 14, 22, 320}},
        {240, {70, 42, 2, 1, -1, 10, 17, 240}},
        {0, {47, 28, 1, 1, -1, 7, 11, 160}}, // 160, and 120 and 640 with it
    };
    return platform::ui::metricRow(rows, density);
}

QSizeF ToggleGeometry::minimumSize(const ToggleMetrics& m) {
    // Both from the thumb's width.
    return {m.thumbWidth + 2 * m.border, m.thumbWidth + 2 * m.border};
}

QSizeF ToggleGeometry::measuredSize(const ToggleMetrics& m, double widestLabel) {
    return {m.thumbWidth + widestLabel + m.innerPadding + m.outerPadding + 2 * m.border,
            m.thumbHeight + 2 * m.border};
}

// Label and fill rectangles are relative to the sliding layers, so at position 0 those left of the
// thumb have negative x. Take the 240 row and a width of 129, which measuredSize gives for a label
// 30 wide: CW is 127, VW 57 and LW 30. The selected label starts at 17 - 57 = -40, and position 1
// slides it by 57 to x = 17. Both fills meet at 35, under the middle of the thumb.
ToggleGeometry ToggleGeometry::compute(const ToggleMetrics& m, const QSizeF& size, double thumbPosition) {
    const double B = m.border, TW = m.thumbWidth, TH = m.thumbHeight;
    ToggleGeometry g;
    // Content is never smaller than the thumb, so the travel CW - TW cannot turn negative.
    const double CW = std::max(size.width() - 2 * B, TW);
    const double CH = std::max(size.height() - 2 * B, TH);
    g.content = QSizeF(CW, CH);
    g.contents = QRectF(B, B + (CH - TH) / 2, CW, TH);
    g.thumb = QRectF(0, 0, TW, TH);
    const double VW = CW - TW;
    const double LW = VW - m.innerPadding - m.outerPadding;
    g.selectedLabel = QRectF(m.outerPadding - VW, 0, LW, TH);
    g.unselectedLabel = QRectF(TW + m.innerPadding, 0, LW, TH);
    g.accentFill = QRectF(TW - CW, 0, CW - TW / 2, TH);
    g.errorFill = QRectF(TW / 2, 0, CW - TW / 2, TH);
    g.outerBorder = QRectF(0, (CH - TH) / 2, CW + 2 * B, TH + 2 * B);
    g.slideX = (CW - TW) * thumbPosition;  // the track's x is 0
    return g;
}

int CheckBoxPictures::onPictureClass(int density) {
    static constexpr std::pair<int, int> rows[] = {{640, 640}, {480, 480}, {320, 320}, {240, 240}, {160, 160}, {0, 120}};
    return platform::ui::metricRow(rows, density);
}

bool CheckBoxPictures::showsOnPicture(const QString& state) {
    return state == QStringLiteral("upAndSelected") || state == QStringLiteral("downAndSelected") ||
           state == QStringLiteral("disabledAndSelected");
}

QString MenuItemRules::fillStyle(const QString& state) {
    return state == QStringLiteral("showsCaret") || state == QStringLiteral("down") ? QStringLiteral("focusColor")
                                                                                    : QStringLiteral("chromeColor");
}

// Scales the icon up or down, keeping its proportions, into what is left after at least a fifth of
// the entry is kept free on each side. In a 100 by 100 entry without paddings the box is 60 by 60:
// a 60 by 30 icon lands at (20, 35) sized 60 by 30, and a 30 by 60 icon at (35, 20) sized 30 by
// 60. An icon with no width or height gives an empty rectangle, which also avoids dividing by
// zero.
QRectF MenuItemRules::fitIcon(const QSizeF& entry, double pl, double pr, double pt, double pb, const QSizeF& icon) {
    const double w = entry.width(), h = entry.height();
    const double iw = icon.width(), ih = icon.height();
    if (iw <= 0 || ih <= 0)
        return {};
    const double left = std::max(pl, 0.2 * w), right = std::max(pr, 0.2 * w);
    const double top = std::max(pt, 0.2 * h), bottom = std::max(pb, 0.2 * h);
    const double bw = std::max(w - left - right, 0.0), bh = std::max(h - top - bottom, 0.0);
    const double fittedHeight = bw / iw * ih;
    if (fittedHeight > bh) {
        const double width = bh / ih * iw;
        return QRectF((w - width) / 2, top, width, bh);
    }
    return QRectF(left, (h - fittedHeight) / 2, bw, fittedHeight);
}

// These are lower bounds, not exact matches, so 480 and 640 share the values of 320.
ViewMenuMetrics ViewMenuMetrics::forDensity(int density) {
    if (density >= 320)
        return {2, 4};
    if (density >= 240)
        return {1, 2};
    return {1, 1};
}

QList<QRectF> ViewMenuMetrics::tiles(int count, const QSizeF& size) const {
    QList<QRectF> out;
    if (count <= 0)
        return out;
    const double gap = separatorWeight;
    const double top = dividerWeight + separatorWeight;
    const double height = std::max(0.0, size.height() - top - separatorWeight);
    // Rounds up, so 7 entries make 2 rows. With both weights 1 and a menu of 500 by 200, the
    // content height is 197, each tile is 99.2 by 98, and the second row starts at y = 101. A
    // part-filled last row keeps the same column width.
    const int rows = (count + COLUMNS - 1) / COLUMNS;
    const double tileWidth = std::max(0.0, (size.width() - (COLUMNS - 1) * gap) / COLUMNS);
    const double tileHeight = std::max(0.0, (height - (rows - 1) * gap) / rows);
    for (int i = 0; i < count; ++i) {
        const int row = i / COLUMNS, column = i % COLUMNS;
        out.append(QRectF(column * (tileWidth + gap), top + row * (tileHeight + gap), tileWidth, tileHeight));
    }
    return out;
}

bool ViewMenuMetrics::isClosedState(const QString& state) { return state.startsWith(QStringLiteral("closed")); }

// The list is anchored to the bottom: in a height of 300, a list of 200 starts at y = 98. One
// taller than the space grows past the top, giving a negative y.
QRectF MenuCalloutRules::listRect(const QSizeF& size, double listPreferredHeight) {
    return QRectF(0, size.height() - listPreferredHeight - BOTTOM_GAP, size.width(), listPreferredHeight);
}

bool MenuCalloutRules::isOpenState(const QString& state) {
    return state == QStringLiteral("normal") || state == QStringLiteral("disabled");
}

int TextInputPictures::borderPictureClass(int density) {
    static constexpr std::pair<int, int> rows[] = {{640, 640}, {480, 480}, {320, 320}, {240, 240}, {0, 160}};
    return platform::ui::metricRow(rows, density);
}

} // namespace app::skins
