/*
 * Fills the host's rectangle with a vertical gradient between two style colours, read again at
 * each paint; at a height of 510 the second colour is reached at 244.
 */
#include "app/skins/ViewNavigatorApplicationGradientSkin.h"

#include "app/globals/QuarnStyles.h"
#include "app/skins/SkinMetrics.h"
#include "platform/ui/Draw.h"

namespace app {

using namespace platform::ui;

void ViewNavigatorApplicationGradientSkin::paint(QPainter& p) {
    const QRectF r(host()->rect());
    const Styles& s = styles();
    p.fillRect(r, draw::verticalGradient(r, {s.color(QuarnStyles::IN_COLOR), s.color(QuarnStyles::OUT_COLOR)}, {1, 1},
                                         {skins::ApplicationBackground::RATIO_IN, skins::ApplicationBackground::RATIO_OUT}));
}

} // namespace app
