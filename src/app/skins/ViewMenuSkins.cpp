/*
 * Lays out and paints an options menu and its entries. The menu's layout gives each entry a tile
 * and hides the entries when closed; an entry then fills its tile with a colour chosen by state
 * and fits its icon inside. Both read their colours from styles while painting, so the fallbacks
 * apply when a style gives none.
 */
#include "app/skins/ViewMenuSkins.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

namespace app {

using namespace platform::ui;

QRectF QuarnViewMenuItemSkin::iconRect() const {
    const Styles& s = styles();
    const QPixmap icon = host()->icon();
    if (icon.isNull())
        return {};
    // The icon's logical size is used, so a pixmap with a higher pixel ratio is not taken for a
    // larger one.
    return skins::MenuItemRules::fitIcon(QSizeF(host()->size()), s.number(QStringLiteral("paddingLeft")),
                                         s.number(QStringLiteral("paddingRight")), s.number(QStringLiteral("paddingTop")),
                                         s.number(QStringLiteral("paddingBottom")), icon.deviceIndependentSize());
}

void QuarnViewMenuItemSkin::paint(QPainter& p) {
    const Styles& s = styles();
    p.fillRect(host()->rect(), s.color(skins::MenuItemRules::fillStyle(host()->state()), Qt::white));
    const QRectF icon = iconRect();
    if (!icon.isEmpty()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The source rectangle is in the pixmap's own pixels, unlike the fitted target, so the
        // whole icon is drawn at any pixel ratio.
        p.drawPixmap(icon, host()->icon(), QRectF(host()->icon().rect()));
    }
}

ViewMenuSkin::ViewMenuSkin() : m_metrics(skins::ViewMenuMetrics::forDensity(Density::application())) {}

void ViewMenuSkin::attached() { host()->setColumns(skins::ViewMenuMetrics::COLUMNS); }

QSize ViewMenuSkin::measure() const {
    // Without a parent the width is 0.
    return QSize(host()->parentWidget() ? host()->parentWidget()->width() : 0, skins::ViewMenuMetrics::MEASURED_HEIGHT);
}

void ViewMenuSkin::layout(const QSize& size) {
    const QList<ViewMenuItem*> items = host()->items();
    const bool closed = skins::ViewMenuMetrics::isClosedState(host()->state());
    const QList<QRectF> tiles = m_metrics.tiles(int(items.size()), QSizeF(size));
    // There is one tile per item, so the index fits both lists. Closed entries still get their
    // geometry; only their visibility differs.
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setVisible(!closed);
        items[i]->setGeometry(tiles[i].toRect());
    }
}

void ViewMenuSkin::paint(QPainter& p) {
    if (skins::ViewMenuMetrics::isClosedState(host()->state()))
        return;
    const Styles& s = styles();
    const QRectF r(host()->rect());
    const double d = m_metrics.dividerWeight;
    p.fillRect(QRectF(0, 0, r.width(), d), s.color(QStringLiteral("dividerColor"), QColor(0xB8C0C8)));
    // The background starts below the divider, so it does not paint over the line.
    p.fillRect(QRectF(0, d, r.width(), r.height() - d), s.color(QStringLiteral("backgroundColor"), QColor(0xDDE2E7)));
}

// A disabled menu keeps full opacity.
void ViewMenuSkin::stateChanged(const QString&, const QString&) { host()->setDrawOpacity(1); }

} // namespace app
