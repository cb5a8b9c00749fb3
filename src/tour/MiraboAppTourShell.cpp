// The tour's steps for the screens of src/app/views/shell: add one step per screen, in the order a learner
// would meet them (see MiraboAppTour::Step). A step's check reads the screen's state, not only
// its picture; its next leaves for the following screen.
#include "tour/MiraboAppTour.h"

#include "app/comps/EmptyAwareList.h"
#include "app/comps/FormInputs.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/OfflineView.h"
#include "app/views/shell/ReportErrorView.h"
#include "app/views/shell/SettingsView.h"
#include "app/views/shell/WhatsNewView.h"
#include "platform/ui/Button.h"
#include "platform/ui/RichText.h"

#include <QLabel>

#include <memory>

namespace app {

namespace {

// Ready once the screen is on top and the application has settled; the first poll asks for it
// when the step before left for no screen of its own.
std::function<bool(MiraboAppTour&)> onTop(const QString& view, const QString& action) {
    // The flag is shared because a std::function may be copied: all copies of this condition see
    // one flag, so the screen is asked for once however often the step is polled.
    auto asked = std::make_shared<bool>(false);
    return [view, action, asked](MiraboAppTour& tour) {
        // Nothing is read or asked while a screen change still runs, so a screen already on its
        // way is not requested a second time.
        if (!tour.settled())
            return false;
        if (tour.topName() == view)
            return true;
        // Reached when another screen is on top, or none. This poll still answers false and a
        // later one finds the screen; if the request brings nothing up, the condition stays false
        // and does not ask again.
        if (!*asked) {
            *asked = true;
            tour.navigate(view, {}, action);
        }
        return false;
    };
}

// Null when the top screen is of another class, so each check tests the pointer before it reads
// from the screen.
template <typename View>
View* topAs(MiraboAppTour& tour) {
    return qobject_cast<View*>(tour.top());
}

} // namespace

void tourShellScreens(MiraboAppTour& tour) {
    // This one lookup decides for all four steps: without a registered settings screen none is
    // added.
    if (!MiraboAppTour::registered(QuarnViews::SETTINGS))
        return;

    // None of the steps sets a next, so each screen is opened by its own onTop, unless it is on
    // top already.
    MiraboAppTour::Step settings;
    settings.name = QStringLiteral("settings");
    settings.ready = onTop(QuarnViews::SETTINGS, NavigatorAction::PUSH);
    settings.check = [](MiraboAppTour& tour) -> QString {
        auto* view = topAs<SettingsView>(tour);
        if (!view)
            return QStringLiteral("no settings screen");
        // The expected count comes from the same settings array, so it follows rows being added.
        // The lower bound of 9 is needed because two empty sides, 0 and 0, would otherwise agree.
        const int shown = int(SettingsView::shownRows(SettingsView::SETTINGS_ARRAY()).size());
        if (shown < 9 || view->list()->dataProvider().size() != shown)
            return QStringLiteral("the settings list shows %1 rows, expected %2")
                .arg(view->list()->dataProvider().size())
                .arg(shown);
        if (!SettingsView::toString().startsWith(QStringLiteral("ver ")))
            return QStringLiteral("the settings dump does not start with the version");
        return {};
    };
    tour.add(settings);

    MiraboAppTour::Step report;
    report.name = QStringLiteral("report");
    report.ready = onTop(QuarnViews::REPORT_ERROR, NavigatorAction::PUSH);
    report.check = [](MiraboAppTour& tour) -> QString {
        auto* view = topAs<ReportErrorView>(tour);
        if (!view)
            return QStringLiteral("no report screen");
        if (!view->labelInput()->isVisible() || !view->textArea()->isVisible() || !view->sendButton()->isVisible())
            return QStringLiteral("an application report shows its subject, text and send button");
        return {};
    };
    tour.add(report);

    MiraboAppTour::Step news;
    news.name = QStringLiteral("whats-new");
    news.ready = onTop(QuarnViews::WHATS_NEW, NavigatorAction::PUSH);
    news.check = [](MiraboAppTour& tour) -> QString {
        auto* view = topAs<WhatsNewView>(tour);
        if (!view)
            return QStringLiteral("no what's-new screen");
        if (!view->text()->html().contains(QStringLiteral("<li>")) || !view->button()->isVisible())
            return QStringLiteral("the news or its button is missing");
        return {};
    };
    tour.add(news);

    MiraboAppTour::Step offline;
    offline.name = QStringLiteral("offline");
    // The three steps before push their screens; this one asks with POP_ALL, so the offline screen
    // does not pile up on them.
    offline.ready = onTop(QuarnViews::OFFLINE, NavigatorAction::POP_ALL);
    offline.check = [](MiraboAppTour& tour) -> QString {
        auto* view = topAs<OfflineView>(tour);
        if (!view)
            return QStringLiteral("no offline screen");
        // The two halves differ on purpose: the button must be visible and the label must not.
        if (!view->retryButton()->isVisible() || view->messageLabel()->isVisible())
            return QStringLiteral("the offline screen shows its retry and no message before a retry");
        return {};
    };
    tour.add(offline);
}

} // namespace app
