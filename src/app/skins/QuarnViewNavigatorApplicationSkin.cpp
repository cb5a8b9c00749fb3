/*
 * Gives an application without content its screen navigator and fills the background, white unless
 * styled otherwise.
 */
#include "app/skins/QuarnViewNavigatorApplicationSkin.h"

#include "app/comps/QuarnViewNavigator.h"

#include <QPainter>

namespace app {

void QuarnViewNavigatorApplicationSkin::attached() {
    // Content already present is kept, also when the skin is attached again.
    if (host()->content())
        return;
    auto* navigator = new QuarnViewNavigator;
    navigator->setObjectName(QStringLiteral("navigator"));
    host()->setContent(navigator);
}

void QuarnViewNavigatorApplicationSkin::paint(QPainter& p) {
    p.fillRect(host()->rect(), styles().color(QStringLiteral("backgroundColor"), Qt::white));
}

} // namespace app
