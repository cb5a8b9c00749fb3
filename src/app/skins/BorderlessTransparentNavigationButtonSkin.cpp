/*
 * Sizes and paints a button whose pressed look depends on the iOS style flag: either another
 * border picture or a lower opacity for the whole host. borderPicture() and opacityFor() derive
 * both from the state name, so painting and the state hooks follow the same rule. The opacity is
 * kept by the host, not the skin, which is why attaching, state changes and detaching each have to
 * set it. measure() and paint() share the same border and padding values and must change together.
 */
#include "app/skins/BorderlessTransparentNavigationButtonSkin.h"

#include "app/globals/BrandProperties.h"
#include "app/skins/SkinPictures.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetrics>

#include <cmath>

namespace app {

using namespace platform::ui;

BorderlessTransparentNavigationButtonSkin::BorderlessTransparentNavigationButtonSkin()
    : BorderlessTransparentNavigationButtonSkin(skins::NavigationButtonMetrics::forDensity(Density::application())) {}

BorderlessTransparentNavigationButtonSkin::BorderlessTransparentNavigationButtonSkin(
    const skins::NavigationButtonMetrics& metrics)
    : m_metrics(metrics), m_density(Density::application()) {}

// Only the metrics differ; measuring, painting and the opacity handling are inherited.
MenuBorderlessTransparentNavigationButtonSkin::MenuBorderlessTransparentNavigationButtonSkin()
    : BorderlessTransparentNavigationButtonSkin(skins::NavigationButtonMetrics::menuForDensity(
          Density::application(), int(BrandProperties::BORDERLESS_SCALE))) {}

QString BorderlessTransparentNavigationButtonSkin::borderPicture(const QString& state, bool iosButtonStyle) {
    // A prefix test, so longer state names that begin with "down" count as pressed too.
    const bool down = state.startsWith(QStringLiteral("down"));
    return down && !iosButtonStyle ? QStringLiteral("nav_button_down.svg") : QStringLiteral("nav_button_up.svg");
}

qreal BorderlessTransparentNavigationButtonSkin::opacityFor(const QString& state, bool iosButtonStyle) {
    return iosButtonStyle && state.startsWith(QStringLiteral("down")) ? 0.5 : 1.0;
}

void BorderlessTransparentNavigationButtonSkin::attached() {
    // The button may already be pressed when it gets this skin, so the opacity comes from its
    // present state instead of waiting for a change.
    host()->setDrawOpacity(opacityFor(host()->state(), BrandProperties::IOS_ACTIONBAR_BUTTON_STYLE()));
}

// Without this a button that loses the skin while pressed in the iOS style would stay at half
// opacity.
void BorderlessTransparentNavigationButtonSkin::detached() { host()->setDrawOpacity(1); }

void BorderlessTransparentNavigationButtonSkin::stateChanged(const QString&, const QString& to) {
    // Only the iOS style touches the opacity; a disabled button is not dimmed.
    if (BrandProperties::IOS_ACTIONBAR_BUTTON_STYLE())
        host()->setDrawOpacity(opacityFor(to, true));
}

QSize BorderlessTransparentNavigationButtonSkin::measure() const {
    const Button* b = host();
    const QFontMetrics fm(styles().font());
    int w = b->text().isEmpty() ? 0 : fm.horizontalAdvance(b->text());
    // Without text neither a line height nor a gap is counted, so an icon-only button is sized by
    // its icon.
    int h = b->text().isEmpty() ? 0 : fm.height();
    if (!b->icon().isNull()) {
        // Logical size, not pixels: a 48-pixel icon with a device pixel ratio of 2 counts as 24.
        // With a text of 60 and a gap of 7 the content is then 91 wide.
        const QSize icon = b->icon().deviceIndependentSize().toSize();
        w += icon.width() + (b->text().isEmpty() ? 0 : int(styles().scaled(QStringLiteral("gap"), 7)));
        h = qMax(h, icon.height());
    }
    const auto& m = m_metrics;
    // The label and icon sit inside the border picture's edge and then the paddings.
    return QSize(qMax(m.defaultWidth, w + 2 * m.border + m.paddingLeft + m.paddingRight),
                 qMax(m.defaultHeight, h + 2 * m.border + m.paddingTop + m.paddingBottom));
}

void BorderlessTransparentNavigationButtonSkin::paint(QPainter& p) {
    const Button* b = host();
    const Styles& s = styles();
    const QRectF r(b->rect());
    // The border goes first, since icon and label are painted on top of it.
    skins::SkinPictures::drawBorder(p, r, borderPicture(b->state(), BrandProperties::IOS_ACTIONBAR_BUTTON_STYLE()),
                             m_density);
    const auto& m = m_metrics;
    // The same insets that measure() adds, so the content keeps its room at the measured size.
    QRectF content = r.adjusted(m.border + m.paddingLeft, m.border + m.paddingTop, -(m.border + m.paddingRight),
                                -(m.border + m.paddingBottom));
    const QSizeF icon = b->icon().isNull() ? QSizeF(0, 0) : b->icon().deviceIndependentSize();
    const draw::IconAndLabel at =
        draw::centreIconAndLabel(content, icon, b->text(), s.font(), s.scaled(QStringLiteral("gap"), 7));
    // Skips buttons without an icon, for which the size was set to 0 × 0 above.
    if (!icon.isEmpty())
        p.drawPixmap(at.iconAt, b->icon());
    if (at.shown.isEmpty())
        return;
    p.setFont(s.font());
    // One unit wider at the right only; the text is left-aligned, so its start does not move.
    const QRectF label = at.label.adjusted(0, 0, 1, 0);
    draw::shadowedText(p, label, Qt::AlignLeft | Qt::AlignVCenter, at.shown, s.color(QStringLiteral("color"), Qt::white),
                       s.color(QStringLiteral("textShadowColor")), s.number(QStringLiteral("textShadowAlpha")));
}

} // namespace app
