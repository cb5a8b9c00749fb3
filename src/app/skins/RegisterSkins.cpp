/*
 * Fills the process-wide skin registry with the application's skin classes, each under a text key
 * that repeats its class name, then installs the default scroller skin and loads the style sheet
 * from the program's resources. The keys are plain strings written by hand, so renaming a class
 * does not change the name it is registered under.
 */
#include "app/skins/RegisterSkins.h"

#include "app/skins/BorderlessTransparentNavigationButtonSkin.h"
#include "app/skins/MenuCalloutSkin.h"
#include "app/skins/QuarnActionBarSkin.h"
#include "app/skins/QuarnButtonSkin.h"
#include "app/skins/QuarnCheckBoxSkin.h"
#include "app/skins/QuarnTextInputSkin.h"
#include "app/skins/QuarnViewNavigatorApplicationSkin.h"
#include "app/skins/ScrollerSkins.h"
#include "app/skins/ToggleSkin.h"
#include "app/skins/ViewMenuSkins.h"
#include "app/skins/ViewNavigatorApplicationGradientSkin.h"
#include "platform/ui/Skin.h"
#include "platform/ui/Style.h"

namespace app {

QStringList registerSkins() {
    auto& skins = platform::ui::SkinRegistry::instance();
    skins.add<QuarnActionBarSkin>(QStringLiteral("QuarnActionBarSkin"));
    skins.add<BorderlessTransparentNavigationButtonSkin>(QStringLiteral("BorderlessTransparentNavigationButtonSkin"));
    skins.add<MenuBorderlessTransparentNavigationButtonSkin>(
        QStringLiteral("MenuBorderlessTransparentNavigationButtonSkin"));
    skins.add<QuarnButtonSkin>(QStringLiteral("QuarnButtonSkin"));
    skins.add<QuarnExpandingButtonSkin>(QStringLiteral("QuarnExpandingButtonSkin"));
    skins.add<ToggleSkin>(QStringLiteral("ToggleSkin"));
    skins.add<QuarnCheckBoxSkin>(QStringLiteral("QuarnCheckBoxSkin"));
    skins.add<QuarnTextInputSkin>(QStringLiteral("QuarnTextInputSkin"));
    skins.add<ViewNavigatorApplicationGradientSkin>(QStringLiteral("ViewNavigatorApplicationGradientSkin"));
    skins.add<QuarnViewNavigatorApplicationSkin>(QStringLiteral("QuarnViewNavigatorApplicationSkin"));
    skins.add<MenuCalloutSkin>(QStringLiteral("MenuCalloutSkin"));
    skins.add<QuarnViewMenuItemSkin>(QStringLiteral("QuarnViewMenuItemSkin"));
    skins.add<ViewMenuSkin>(QStringLiteral("ViewMenuSkin"));
    // Scrollers show their bars for the first second, then fade them.
    platform::ui::ScrollerSkin::setDefaultFactory([] { return std::make_unique<InitialFadeScrollerSkin>(); });
    // A function-local static is initialised only on the first call, so the style file is loaded
    // once and a later call returns the same error list. The registrations and the scroller
    // factory above have no such guard and run again on each call.
    static QStringList errors = platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/skins.css"));
    return errors;
}

} // namespace app
