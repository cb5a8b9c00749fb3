#pragma once

#include "platform/events/Event.h"
#include "platform/ui/ViewNavigator.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace app {

// The action names of a navigation request.
struct NavigatorAction {
    static inline const QString NONE = QStringLiteral("none");
    static inline const QString PUSH = QStringLiteral("push");
    static inline const QString POP = QStringLiteral("pop");
    static inline const QString POP_ALL = QStringLiteral("popAll");
    static inline const QString POP_TO_FIRST = QStringLiteral("popToFirst");
    static inline const QString REPLACE = QStringLiteral("replace");
    static inline const QString COVER = QStringLiteral("cover");
};

// A request to change the screen, carried out by the application. Bubbling, not cancelable. The
// screen is named by its class name ("HomeView"); none for "pop". A transition given here replaces
// the one the application would choose.
class NavigationEvent : public platform::Event {
public:
    static inline const QString NAVIGATE = QStringLiteral("navigate");

    explicit NavigationEvent(QString view, QVariant data = {}, QString action = NavigatorAction::PUSH,
                             std::optional<platform::ui::Transition> transition = std::nullopt)
        : Event(NAVIGATE, true, false), m_view(std::move(view)), m_data(std::move(data)),
          m_action(std::move(action)), m_transition(transition) {}

    const QString& view() const { return m_view; }
    const QVariant& data() const { return m_data; }
    const QString& action() const { return m_action; }
    const std::optional<platform::ui::Transition>& transition() const { return m_transition; }

    platform::EventPtr clone() const override { return std::make_shared<NavigationEvent>(*this); }

private:
    QString m_view;
    QVariant m_data;
    QString m_action;
    std::optional<platform::ui::Transition> m_transition;
};

} // namespace app
