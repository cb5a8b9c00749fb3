/*
 * Gives screens event bubbling, commands bound to their lifetime and one busy indicator that moves
 * from screen to screen. The indicator is a child of at most one screen, and a screen lays it out
 * only while holding it. Construction takes it over, destruction releases it, and setBusy() hands
 * one without a holder to the screen that asks.
 */
#include "app/views/MiraboViewBase.h"

#include "app/globals/QuarnContext.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/ViewNavigator.h"

#include <QPointer>
#include <QResizeEvent>

namespace app {

namespace {

platform::EventDispatcher* g_root = nullptr;
// Turns null when the widget is destroyed, so sharedBusy() makes a new one instead of using a
// dangling pointer.
QPointer<platform::ui::BusyIndicator> g_busy;

platform::ui::BusyIndicator& sharedBusy() {
    if (!g_busy) {
        g_busy = new platform::ui::BusyIndicator();
        g_busy->setStyle(QStringLiteral("symbolColor"), QStringLiteral("#0473BB"));
        g_busy->hide();
    }
    return *g_busy;
}

} // namespace

MiraboViewBase::MiraboViewBase(QWidget* parent) : platform::ui::View(parent) {
    // The parents are walked when the resolver runs, not now, so a screen moved under another
    // widget later still finds the right dispatcher.
    setParentResolver([this]() -> platform::EventDispatcher* {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* d = dynamic_cast<platform::EventDispatcher*>(w))
                return d;
        return g_root;
    });
    // The newest screen takes the indicator over from the one that held it.
    adoptBusyIndicator();
}

void MiraboViewBase::adoptBusyIndicator() {
    auto& busy = sharedBusy();
    if (busy.parentWidget() == this)
        return;
    // setParent() hides a widget, so the state is read before and restored after. isHidden() is
    // used because isVisible() would also be false when merely the old holder is hidden.
    const bool shown = !busy.isHidden();
    busy.setParent(this);
    busy.setVisible(shown);
    layoutBusyIndicator();
}

MiraboViewBase::~MiraboViewBase() {
    // The indicator outlives every screen: hand it back to no one rather than destroy it.
    if (g_busy && g_busy->parentWidget() == this) {
        // A busy state ends with the screen that holds the indicator: the next holder takes it
        // over hidden.
        g_busy->hide();
        g_busy->setParent(nullptr);
    }
    m_commands.cancelAll();
}

QuarnContext& MiraboViewBase::context() const { return QuarnContext::instance(); }

void MiraboViewBase::call(const client::CommandPtr& command, unsigned mode) {
    QuarnContext::instance().call(m_commands.bind(command), mode);
}

// Calls are not counted, and any screen may switch the indicator even while another holds it: one
// setBusy(false) ends several setBusy(true).
void MiraboViewBase::setBusy(bool busy) {
    // The newest screen holds the indicator; when that one is gone, the screen asking takes it.
    if (busy && g_busy && !g_busy->parentWidget())
        adoptBusyIndicator();
    auto& indicator = sharedBusy();
    if (busy) {
        // A hidden screen gets no resize event until shown: place it now.
        if (auto* holder = qobject_cast<MiraboViewBase*>(indicator.parentWidget()))
            holder->layoutBusyIndicator();
        indicator.raise();
    }
    indicator.setVisible(busy);
}

// Stays true while the holding screen itself is out of sight, since only an explicit hide counts.
bool MiraboViewBase::isBusy() const { return g_busy && !g_busy->isHidden(); }

void MiraboViewBase::keep(platform::ListenerHandle handle) { m_kept.push_back(std::move(handle)); }

void MiraboViewBase::navigate(const QString& viewClass, const QVariant& data, const QString& action,
                              std::optional<platform::ui::Transition> transition) {
    dispatchEvent(NavigationEvent(viewClass, data, action, transition));
}

void MiraboViewBase::setRootDispatcher(platform::EventDispatcher* root) { g_root = root; }
platform::EventDispatcher* MiraboViewBase::rootDispatcher() { return g_root; }

QWidget* MiraboViewBase::busyIndicator() { return &sharedBusy(); }

void MiraboViewBase::activated() {
    if (auto* nav = navigator())
        nav->setPointerInputEnabled(true);
}

void MiraboViewBase::resizeEvent(QResizeEvent* event) {
    platform::ui::View::resizeEvent(event);
    layoutBusyIndicator();
}

void MiraboViewBase::layoutBusyIndicator() {
    if (!g_busy || g_busy->parentWidget() != this)
        return;
    // A centred square of half the shorter side: on 400 × 600 it is 200 wide and sits at 100, 200.
    const int s = std::min(width(), height()) / 2;
    g_busy->setGeometry((width() - s) / 2, (height() - s) / 2, s, s);
}

} // namespace app
