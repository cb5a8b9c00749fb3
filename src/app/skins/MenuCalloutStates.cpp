/*
 * Chooses from m_open and m_fading whether a new state shows at once or through a fade, and drives
 * the hooks accordingly.
 */
#include "app/skins/MenuCalloutStates.h"

#include "app/skins/SkinMetrics.h"

namespace app::skins {

void MenuCalloutStates::stateChanged(const QString& to) {
    const bool opens = MenuCalloutRules::isOpenState(to);
    if (!opens && m_open) {
        m_open = false;
        m_fading = true;
        // A fade out of "disabled" also starts from full opacity, not from 0.5.
        m_hooks.show(1, true);
        m_hooks.startFade();
        return;
    }
    m_open = opens;
    if (m_fading) {
        m_fading = false;
        m_hooks.stopFade();
    }
    if (to == QStringLiteral("disabled"))
        m_hooks.show(0.5, true);
    else if (to == QStringLiteral("normal"))
        m_hooks.show(1, false);
    else
        m_hooks.show(0, false);
    m_hooks.stateChangeComplete();
}

void MenuCalloutStates::fadeEnded() {
    // An end signal arriving after the fade was cancelled must not report completion again.
    if (!m_fading)
        return;
    m_fading = false;
    m_hooks.stateChangeComplete();
}

} // namespace app::skins
