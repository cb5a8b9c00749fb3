#include "app/views/account/SignedInRoad.h"

#include "app/MiraboApp.h"
#include "app/globals/BootstrapHelper.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "client/api/call/ReportCalls.h"

namespace app {

SignedInRoad::SignedInRoad() = default;
SignedInRoad::~SignedInRoad() = default;

void SignedInRoad::start(MiraboViewBase& view) {
    m_started = true;
    QuarnContext& context = view.context();
    // Offline the configuration can come from the cache only; without it nothing would ever
    // answer, and the learner would wait on this screen for good. The Learn screen opens without it.
    client::ServerConfig probe;
    if (!context.hasNetConnection() && !ContextUtils::hasInCache(context, probe)) {
        finish(view, nullptr);
        return;
    }
    m_bootstrap = std::make_unique<BootstrapHelper>(&view);
    m_done = m_bootstrap->addEventListener(BootstrapHelper::COMPLETE, [this, &view](platform::Event& event) {
        m_done.remove();
        finish(view, &event);
    });
    m_bootstrap->bootstrapAccountData();
}

void SignedInRoad::finish(MiraboViewBase& view, platform::Event* completion) {
    if (MiraboApp* application = MiraboApp::instance())
        application->afterLoggedIn(completion);
    else
        view.context().persistUserData();
    view.navigate(QuarnViews::LEARN, {}, NavigatorAction::POP_ALL);
}

} // namespace app
