#pragma once

#include "app/events/NavigationEvent.h"
#include "platform/logging/Logger.h"
#include "platform/ui/ViewNavigator.h"

#include <functional>
#include <optional>

namespace app {

// Carries out the screens' navigation requests on the application's navigator. Screens are
// named by their registry names (QuarnViews) and made from the registered classes.
class MiraboAppNavigation {
public:
    // The standard and the quick cross-fade of screen changes.
    static constexpr int CROSS_FADE_MS = 300;
    static constexpr int FAST_CROSS_FADE_MS = 120;

    struct Hooks {
        // Every road to the welcome screen signs the user out: flush the answers, then log out.
        std::function<void()> signOut;
        // The Learn screen asked for while it is on top reloads.
        std::function<void(platform::ui::View*)> reloadLearn;
    };

    // What a request came to, for the log and the tests.
    struct Outcome {
        enum class Kind { Carried, Ignored, Reloaded, Dropped, Unknown, Nothing };
        Kind kind = Kind::Nothing;
        std::optional<platform::ui::Transition> transition; // the transition asked of the navigator
        bool signedOut = false;
    };

    MiraboAppNavigation(platform::ui::ViewNavigator& navigator, Hooks hooks);

    Outcome handle(const NavigationEvent& request, const QString& senderClass = {});

    platform::ui::Transition standardTransition() const { return platform::ui::Transition::crossFade(CROSS_FADE_MS); }
    platform::ui::Transition fastTransition() const { return platform::ui::Transition::crossFade(FAST_CROSS_FADE_MS); }

    // The registry name of the screen on top; empty with no screen.
    QString topName() const;

private:
    platform::ui::ViewNavigator& m_navigator;
    Hooks m_hooks;
    platform::LoggerPtr m_log;
};

} // namespace app
