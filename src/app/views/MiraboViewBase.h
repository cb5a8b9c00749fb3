#pragma once

#include "app/events/NavigationEvent.h"
#include "client/api/CallMode.h"
#include "client/api/CommandScope.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/View.h"

#include <vector>

namespace app {

class QuarnContext;

// The base of every screen. It dispatches events on itself that bubble up the widgets it sits in
// to the nearest dispatcher, and from the top to the application's. Calls made through it are
// tied to the screen: once it is destroyed their callbacks never run, and the listeners it keeps
// go with it. All screens share one busy indicator, which the newest screen holds.
class MiraboViewBase : public platform::ui::View, public platform::EventDispatcher {
    Q_OBJECT
public:
    explicit MiraboViewBase(QWidget* parent = nullptr);
    ~MiraboViewBase() override;

    QuarnContext& context() const;

    // QuarnContext::instance().call(command, mode), the command's callbacks tied to this screen.
    void call(const client::CommandPtr& command, unsigned mode = client::CallMode::REQUIRED);
    client::CommandScope& commands() { return m_commands; }

    void setBusy(bool busy);
    bool isBusy() const;

    // Keeps a listener registered for as long as the screen lives.
    void keep(platform::ListenerHandle handle);

    // Asks the application for a screen change: a NavigationEvent dispatched on this screen.
    void navigate(const QString& viewClass, const QVariant& data = {},
                  const QString& action = NavigatorAction::PUSH,
                  std::optional<platform::ui::Transition> transition = std::nullopt);

    // The dispatcher that events reach after the last widget dispatcher above a screen: the
    // application's (tests set their own). The link is weak only in that the owner clears it.
    static void setRootDispatcher(platform::EventDispatcher* root);
    static platform::EventDispatcher* rootDispatcher();

    // The shared busy indicator, made on first use (symbol colour 0x0473BB, hidden).
    static QWidget* busyIndicator();

protected:
    void activated() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBusyIndicator();
    void adoptBusyIndicator();

    client::CommandScope m_commands;
    std::vector<platform::ListenerHandle> m_kept;
};

} // namespace app
