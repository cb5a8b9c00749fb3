#pragma once

#include <QString>

#include <functional>

namespace app::skins {

// How the main menu pop-up shows its states: "normal" and "disabled" are open (the latter at
// half opacity); leaving them fades the pop-up out and tells the end of the state change only
// when the fade has ended; opening again during a fade stops it at once, without that signal.
class MenuCalloutStates {
public:
    struct Hooks {
        std::function<void()> startFade;             // to opacity 0 over FADE_MS
        std::function<void()> stopFade;              // without its end signal
        std::function<void(double opacity, bool asLayer)> show;
        std::function<void()> stateChangeComplete;
    };

    explicit MenuCalloutStates(Hooks hooks) : m_hooks(std::move(hooks)) {}

    void stateChanged(const QString& to);
    // The fade effect ended by itself.
    void fadeEnded();

    bool isOpen() const { return m_open; }
    bool isFading() const { return m_fading; }

private:
    Hooks m_hooks;
    bool m_open = false;
    bool m_fading = false;
};

} // namespace app::skins
