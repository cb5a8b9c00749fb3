/*
 * Checks a navigation request, turns it into a call on the navigator and reports the result as an
 * Outcome. handle() first turns away requests for the screen already on top, those made during a
 * change and those for unregistered screens; then it signs out if the target is the welcome
 * screen, picks the transition and acts. The order matters, since a request turned away early must
 * not sign the user out.
 */
#include "app/MiraboAppNavigation.h"

#include "app/views/QuarnViews.h"
#include "platform/logging/Log.h"

namespace app {

using platform::ui::Transition;

MiraboAppNavigation::MiraboAppNavigation(platform::ui::ViewNavigator& navigator, Hooks hooks)
    : m_navigator(navigator), m_hooks(std::move(hooks)),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.MiraboApp"))) {}

QString MiraboAppNavigation::topName() const {
    if (m_navigator.length() == 0)
        return {};
    return QuarnViews::nameOf(m_navigator.viewClassAt(m_navigator.length() - 1));
}

MiraboAppNavigation::Outcome MiraboAppNavigation::handle(const NavigationEvent& request, const QString& senderClass) {
    using Kind = Outcome::Kind;
    const QString& view = request.view();
    const QString& action = request.action();
    m_log->debug("navigating to: {0} action: {1} from: {2}", view, action, senderClass);
    Outcome outcome;

    // NONE is exempt, so it can rebuild the screen on top. Every other action stops here, even a
    // POP that names the top screen.
    if (action != NavigatorAction::NONE && !view.isEmpty() && topName() == view) {
        if (view == QuarnViews::LEARN) {
            if (m_hooks.reloadLearn)
                m_hooks.reloadLearn(m_navigator.activeView());
            outcome.kind = Kind::Reloaded;
        } else {
            outcome.kind = Kind::Ignored;
        }
        return outcome;
    }
    // Runs ahead of the isChanging() check, so a change under way does not hold it back here; the
    // outcome may then still read Dropped.
    if (action == NavigatorAction::POP_TO_FIRST)
        m_navigator.popToFirstView();
    if (m_navigator.length() > 0 && m_navigator.isChanging()) {
        m_log->warn("view change already requested. ignoring.");
        outcome.kind = Kind::Dropped;
        return outcome;
    }

    // The pops to an existing screen need no class, so their view name is not looked up.
    const bool needsClass = action == NavigatorAction::REPLACE || action == NavigatorAction::PUSH ||
                            action == NavigatorAction::POP_ALL || action == NavigatorAction::NONE;
    const QMetaObject* viewClass = needsClass ? QuarnViews::metaObject(view) : nullptr;
    if (needsClass && !viewClass) {
        // A screen of a part of the application that is not built in: stay where we are.
        m_log->warn("no screen is registered as {0}; staying on {1}", view, topName());
        outcome.kind = Kind::Unknown;
        return outcome;
    }

    // Depends on the view alone, whatever the action, and comes before the navigator calls below.
    if (view == QuarnViews::HOME) {
        if (m_hooks.signOut)
            m_hooks.signOut();
        outcome.signedOut = true;
    }

    const QVariant& data = request.data();
    std::optional<Transition> own = request.transition();
    // The first screen has nothing to fade from: it is there at once.
    if (m_navigator.length() == 0)
        own = Transition::none();
    outcome.kind = Kind::Carried;
    if (action == NavigatorAction::REPLACE) {
        outcome.transition = own.value_or(standardTransition());
        m_navigator.replaceView(viewClass, data, *outcome.transition);
    } else if (action == NavigatorAction::PUSH) {
        // A push takes the navigator's own default; a transition given in the request is not used.
        outcome.transition = m_navigator.length() == 0 ? Transition::none() : m_navigator.defaultPushTransition();
        m_navigator.pushView(viewClass, data, *outcome.transition);
    } else if (action == NavigatorAction::POP_ALL) {
        outcome.transition = own.value_or(standardTransition());
        m_navigator.popAll(viewClass, data, *outcome.transition);
    } else if (action == NavigatorAction::POP) {
        outcome.transition = own.value_or(standardTransition());
        m_navigator.popView(*outcome.transition);
    } else if (action == NavigatorAction::NONE) {
        outcome.transition = own.value_or(fastTransition());
        m_navigator.replaceView(viewClass, data, *outcome.transition);
    } else {
        // "popToFirst" was carried out above; "cover" and unknown actions do nothing.
        outcome.kind = Kind::Nothing;
    }
    return outcome;
}

} // namespace app
