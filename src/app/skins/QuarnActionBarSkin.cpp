/*
 * Connects the action bar's widgets to the plain arithmetic of ActionBarLayout. input() collects
 * the styles, state flags and preferred sizes; measure() and layout() pass them on, and layout()
 * applies the resulting rectangles and visibility to the parts. The metrics are fixed at
 * construction, while everything else is read from the host at each call, so no layout result is
 * kept between calls.
 */
#include "app/skins/QuarnActionBarSkin.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

namespace app {

using namespace platform::ui;

QuarnActionBarSkin::QuarnActionBarSkin() : m_metrics(ActionBarLayout::metricsFor(Density::application())) {}

void QuarnActionBarSkin::attached() {
    ActionBar* bar = host();
    // With no gap or paddings of their own, the two groups add nothing around their buttons, and
    // the layout rules alone decide the space at the bar's edges.
    for (Group* g : {bar->navigationGroup(), bar->actionGroup()}) {
        g->setGap(0);
        g->setPaddings(0, 0, 0, 0);
    }
    bar->titleGroup()->setGap(0);
    // A title layout set on the bar brings its own paddings, which must not be overwritten;
    // input() reads them from there as well.
    if (!bar->hasOwnTitleLayout())
        bar->titleGroup()->setPaddings(m_metrics.titleHorizontalPadding, 0, m_metrics.titleHorizontalPadding, 0);
    bar->titleDisplay()->setShadowOffset(1);
    applyTitleAlign();
}

void QuarnActionBarSkin::stylesChanged() { applyTitleAlign(); }

// Centring is done by placing the title display, so its text itself is left-aligned.
void QuarnActionBarSkin::applyTitleAlign() {
    const QString align = styles().text(QStringLiteral("titleAlign"), QStringLiteral("center"));
    const QString textAlign = align == QStringLiteral("center") ? QStringLiteral("left") : align;
    Label* title = host()->titleDisplay();
    // The style is written only when it differs, so repeated calls from stylesChanged() leave the
    // title untouched.
    if (title->styles().text(QStringLiteral("textAlign")) != textAlign)
        title->setStyle(QStringLiteral("textAlign"), textAlign);
}

ActionBarLayout::Input QuarnActionBarSkin::input(const QSize& size) const {
    const ActionBar* bar = host();
    const Styles& s = styles();
    ActionBarLayout::Input in;
    in.size = size;
    in.paddingLeft = int(s.number(QStringLiteral("paddingLeft")));
    in.paddingRight = int(s.number(QStringLiteral("paddingRight")));
    in.paddingTop = int(s.number(QStringLiteral("paddingTop")));
    in.paddingBottom = int(s.number(QStringLiteral("paddingBottom")));
    // The state name alone decides which groups are wanted; whether the widgets are visible at the
    // moment is not asked, since layout() changes that itself.
    const auto flags = ActionBarLayout::flagsOfState(bar->state());
    in.navigationVisible = flags.navigation;
    in.actionVisible = flags.action;
    in.titleContentVisible = flags.titleContent;
    // An invalid size hint is -1 in each direction; raising it to 0 makes an empty group count as
    // 0 × 0 instead of taking a pixel off the sums.
    in.navigationPreferred = bar->navigationGroup()->sizeHint().expandedTo(QSize(0, 0));
    in.actionPreferred = bar->actionGroup()->sizeHint().expandedTo(QSize(0, 0));
    in.titleGroupPreferred = bar->titleGroup()->sizeHint().expandedTo(QSize(0, 0));
    in.titleDisplayPreferred = bar->titleDisplay()->sizeHint().expandedTo(QSize(0, 0));
    if (bar->hasOwnTitleLayout()) {
        // Negative paddings count as 0, so a value of -5 cannot widen the title's room.
        in.titleLayoutPaddingLeft = qMax(0, bar->titleLayout().paddingLeft);
        in.titleLayoutPaddingRight = qMax(0, bar->titleLayout().paddingRight);
    } else {
        // These are the paddings attached() put on the title group, so the arithmetic and the
        // widget agree; changing one means changing the other.
        in.titleLayoutPaddingLeft = in.titleLayoutPaddingRight = m_metrics.titleHorizontalPadding;
    }
    in.titleAlign = s.text(QStringLiteral("titleAlign"), QStringLiteral("center"));
    in.contentHeight = m_metrics.contentHeight;
    return in;
}

QSize QuarnActionBarSkin::measure() const { return ActionBarLayout::measure(input(host()->size())); }

void QuarnActionBarSkin::layout(const QSize& size) {
    ActionBar* bar = host();
    const auto g = ActionBarLayout::layout(input(size));
    // Each part is shown or hidden first and placed only when shown; a hidden part keeps its
    // former rectangle until it is next shown.
    bar->navigationGroup()->setVisible(g.navigationShown);
    if (g.navigationShown)
        bar->navigationGroup()->setGeometry(g.navigationGroup);
    bar->actionGroup()->setVisible(g.actionShown);
    if (g.actionShown)
        bar->actionGroup()->setGeometry(g.actionGroup);
    bar->titleGroup()->setVisible(g.titleGroupShown);
    if (g.titleGroupShown)
        bar->titleGroup()->setGeometry(g.titleGroup);
    bar->titleDisplay()->setVisible(g.titleDisplayShown);
    if (g.titleDisplayShown)
        bar->titleDisplay()->setGeometry(g.titleDisplay);
}

void QuarnActionBarSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QRectF r(host()->rect());
    const qreal alpha = s.number(QStringLiteral("backgroundAlpha"), 1);
    QList<double> ratios = s.numbers(QStringLiteral("ratios"));
    // Both stops are indexed below, so a list with fewer than two numbers is replaced whole: a
    // lone 64 gives 0 and 255. Numbers after the second are ignored.
    if (ratios.size() < 2)
        ratios = {0, 255};
    p.fillRect(r, draw::verticalGradient(r, {s.color(QStringLiteral("inColor")), s.color(QStringLiteral("outColor"))},
                                         {alpha, alpha}, {ratios[0], ratios[1]}));
}

} // namespace app
