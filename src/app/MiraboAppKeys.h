#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace app {

// The hardware keys: BACK (the top-most pop-up first; then the menu, the double press that ends
// the application on the first screen, or the screen behind) and SEARCH.
class MiraboAppKeys : public QObject {
    Q_OBJECT
public:
    static constexpr int EXIT_WINDOW_MS = 1000;

    struct Hooks {
        std::function<bool()> menuOpen;
        std::function<void()> closeMenu;
        std::function<int()> screenCount;
        // The navigator's own BACK with several screens: pop the top one.
        std::function<void()> popTop;
        std::function<void(const QString& text)> toast;
        // The session token goes back to the service (the stored sign-in stays).
        std::function<void()> giveTokenBack;
        std::function<void()> exit;
        std::function<void()> search;
        // BACK to the top-most pop-up, as its cancel; false when none shows.
        std::function<bool()> backToPopup;
        // A screen with a BACK rule of its own (the offline screen) takes the key: true when it did.
        std::function<bool()> screenBack;
    };

    explicit MiraboAppKeys(Hooks hooks, QObject* parent = nullptr);

    // True when the key's default handling is prevented.
    bool back();
    void search();

    // Off after the second BACK: no key is handled any more.
    bool listening() const { return m_listening; }
    const QTimer& exitTimer() const { return m_exitTimer; }

signals:
    // What a BACK came to: "popup", "menu", "screen", "pop", "again_to_exit" or "exit".
    void backHandled(const QString& what);

private:
    Hooks m_hooks;
    QTimer m_exitTimer;
    bool m_listening = true;
    bool m_exiting = false;
};

} // namespace app
