/*
 * Paints the options menu and its entries, and animates the menu's opening and closing. A state
 * change from closed to open starts the opening, while closing starts through playClose, which
 * takes a callback for its end. Both go through play, which keeps at most one transition running
 * and drives the menu's opacity and y. While closing, m_closing keeps the entries and background
 * showing even if the state is already a closed one.
 */
#include "app/skins/ViewMenuSkins.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <cmath>

namespace app {

using namespace platform::ui;

QRectF QuarnViewMenuItemSkin::iconRect() const {
    const Styles& s = styles();
    const QPixmap icon = host()->icon();
    if (icon.isNull())
        return {};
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
        // The target is in the entry's coordinates, but the source rectangle is in the pixmap's
        // own pixels.
        p.drawPixmap(icon, host()->icon(), QRectF(host()->icon().rect()));
    }
}

ViewMenuSkin::ViewMenuSkin() : m_metrics(skins::ViewMenuMetrics::forDensity(Density::application())) {}

void ViewMenuSkin::attached() { host()->setColumns(skins::ViewMenuMetrics::COLUMNS); }

QSize ViewMenuSkin::measure() const {
    return QSize(host()->parentWidget() ? host()->parentWidget()->width() : 0, skins::ViewMenuMetrics::MEASURED_HEIGHT);
}

bool ViewMenuSkin::showsOpen() const { return m_closing || !skins::ViewMenuMetrics::isClosedState(host()->state()); }

void ViewMenuSkin::layout(const QSize& size) {
    const QList<ViewMenuItem*> items = host()->items();
    const bool closed = !showsOpen();
    // tiles returns one rectangle per entry in the same order, so the index below is valid. Hidden
    // entries get their geometry too.
    const QList<QRectF> tiles = m_metrics.tiles(int(items.size()), QSizeF(size));
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setVisible(!closed);
        items[i]->setGeometry(tiles[i].toRect());
    }
}

void ViewMenuSkin::paint(QPainter& p) {
    if (!showsOpen())
        return;
    const Styles& s = styles();
    const QRectF r(host()->rect());
    const double d = m_metrics.dividerWeight;
    p.fillRect(QRectF(0, 0, r.width(), d), s.color(QStringLiteral("dividerColor"), QColor(0xB8C0C8)));
    p.fillRect(QRectF(0, d, r.width(), r.height() - d), s.color(QStringLiteral("backgroundColor"), QColor(0xDDE2E7)));
}

// A disabled menu keeps full opacity; opening from a closed state plays the opening transition.
void ViewMenuSkin::stateChanged(const QString& from, const QString& to) {
    // An empty previous state counts as not open, so a menu whose first state is open also plays
    // the opening.
    const bool wasOpen = !from.isEmpty() && !skins::ViewMenuMetrics::isClosedState(from);
    const bool open = !skins::ViewMenuMetrics::isClosedState(to);
    if (open && !wasOpen)
        play(true, {});
    else if (!m_transition)
        host()->setDrawOpacity(1);
}

void ViewMenuSkin::playClose(std::function<void()> done) { play(false, std::move(done)); }

void ViewMenuSkin::play(bool opening, std::function<void()> done) {
    ViewMenu* menu = host();
    // m_restY is kept when a transition is interrupted, because the menu's present y includes part
    // of the slide. The old animation is disconnected before it is stopped, so its finish handler
    // and the callback it holds never run. The new one starts from its own end of the range, not
    // from the opacity reached.
    if (m_transition) {
        m_transition->disconnect(menu);
        m_transition->stop();
        delete m_transition;
    } else if (opening) {
        m_restY = menu->y(); // ViewMenu::open placed it at the bottom before the state changed
    } else {
        m_restY = menu->y();
    }
    m_closing = !opening;
    auto* animation = new QVariantAnimation(menu);
    m_transition = animation;
    animation->setDuration(TRANSITION_MS);
    animation->setEasingCurve(opening ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    animation->setStartValue(opening ? 0.0 : 1.0);
    animation->setEndValue(opening ? 1.0 : 0.0);
    // Shown: 1 is the menu in place and opaque, 0 the menu a fifth of its height lower and
    // transparent; a short move, so that a tap during the opening still meets the entry under it.
    QObject::connect(animation, &QVariantAnimation::valueChanged, menu, [this, menu](const QVariant& value) {
        const double shown = value.toDouble();
        menu->setDrawOpacity(shown);
        menu->move(menu->x(), m_restY + int(std::lround((1 - shown) * menu->height() / 5.0)));
    });
    // The position and opacity are restored before done runs, and m_transition is already cleared,
    // so done may start another transition. The animation is still emitting its signal here, hence
    // deleteLater rather than delete. done must leave the menu alive, as update() follows it.
    QObject::connect(animation, &QVariantAnimation::finished, menu, [this, menu, animation, done = std::move(done)] {
        m_closing = false;
        if (m_transition == animation)
            m_transition = nullptr;
        menu->setDrawOpacity(1);
        menu->move(menu->x(), m_restY);
        animation->deleteLater();
        if (done)
            done();
        menu->update();
    });
    // Sets the look of the first step before the animation starts; for a menu 200 high, opening
    // begins 40 pixels below the resting place.
    menu->setDrawOpacity(opening ? 0.0 : 1.0);
    if (opening)
        menu->move(menu->x(), m_restY + menu->height() / 5);
    animation->start();
}

// The animation belongs to the menu, but its handlers use this skin, so they must be cut off
// before the skin goes. A pending close callback is dropped without being called.
void ViewMenuSkin::detached() {
    if (m_transition) {
        m_transition->disconnect();
        m_transition->stop();
        delete m_transition;
    }
    m_closing = false;
}

} // namespace app
