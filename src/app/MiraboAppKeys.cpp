#include "app/MiraboAppKeys.h"

#include "app/utils/Locale.h"

namespace app {

MiraboAppKeys::MiraboAppKeys(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(EXIT_WINDOW_MS);
    connect(&m_exitTimer, &QTimer::timeout, this, [this] {
        if (m_exiting && m_hooks.exit)
            m_hooks.exit();
    });
}

void MiraboAppKeys::search() {
    if (m_listening && m_hooks.search)
        m_hooks.search();
}

bool MiraboAppKeys::back() {
    if (!m_listening)
        return false;
    // A pop-up takes BACK before anything behind it, and is all that BACK does then.
    if (m_hooks.backToPopup && m_hooks.backToPopup()) {
        emit backHandled(QStringLiteral("popup"));
        return true;
    }
    bool prevented = false;
    if (m_hooks.menuOpen && m_hooks.menuOpen()) {
        if (m_hooks.closeMenu)
            m_hooks.closeMenu();
        prevented = true;
        emit backHandled(QStringLiteral("menu"));
    }
    if (!prevented && m_hooks.screenBack && m_hooks.screenBack()) {
        emit backHandled(QStringLiteral("screen"));
        return true;
    }
    const int screens = m_hooks.screenCount ? m_hooks.screenCount() : 0;
    // With nothing to go back to (one screen, or none while a start-up settles on none), the
    // double press ends the application.
    if (screens <= 1) {
        if (m_exitTimer.isActive()) {
            m_listening = false;
            if (m_hooks.giveTokenBack)
                m_hooks.giveTokenBack();
            m_exiting = true;
            m_exitTimer.start();
            emit backHandled(QStringLiteral("exit"));
            return prevented;
        }
        if (m_hooks.toast)
            m_hooks.toast(Locale::getString(QStringLiteral("again_to_exit")));
        m_exitTimer.start();
        emit backHandled(QStringLiteral("again_to_exit"));
        return true;
    }
    if (screens > 1 && !prevented && m_hooks.popTop) {
        m_hooks.popTop();
        emit backHandled(QStringLiteral("pop"));
        return true;
    }
    return prevented;
}

} // namespace app
