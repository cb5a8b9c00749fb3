// The tour's steps for the screens of src/app/views/browse: the Learn screen, a folder's lessons,
// the search with its suggestions and the lessons it finds, then back to the Learn screen. Each
// check reads the screen's state, not only its picture. A run that does not reach the Learn screen
// (the welcome screen of a signed-out user) or has no service to search skips the steps it
// cannot take, saying why.
#include "tour/MiraboAppTour.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/events/NavigationEvent.h"
#include "app/events/StudyButtonClickedEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/views/QuarnViews.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "app/views/browse/SearchView.h"

#include <QDateTime>

namespace app {

namespace {

// A lesson of the demo content that search finds.
const QString QUERY = QStringLiteral("Animals");

struct BrowseTourState {
    // Why the following steps have nothing to show in this run; empty while they do.
    QString skipped;
    bool lessonsOpened = false;
    qint64 waitingSince = 0;
};

BrowseTourState& state() {
    static BrowseTourState s;
    return s;
}

template <typename T>
T* topAs(MiraboAppTour& tour) {
    return qobject_cast<T*>(tour.top());
}

bool online() { return QuarnContext::instance().hasNetConnection(); }

} // namespace

void tourBrowseScreens(MiraboAppTour& tour) {
    if (!MiraboAppTour::registered(QuarnViews::LEARN))
        return;

    MiraboAppTour::Step learn;
    learn.name = QStringLiteral("learn");
    learn.ready = [](MiraboAppTour& t) {
        if (!t.settled())
            return false;
        BrowseTourState& s = state();
        if (!s.waitingSince)
            s.waitingSince = QDateTime::currentMSecsSinceEpoch();
        auto* view = topAs<BrowseFoldersView>(t);
        if (!view) {
            s.skipped = QStringLiteral("the Learn screen is not on top (%1 is)").arg(t.topName());
            return true;
        }
        // Offline without a cached list nothing comes: the screen shows its offline title.
        return view->filled() || (!online() && QDateTime::currentMSecsSinceEpoch() - s.waitingSince > 1000);
    };
    learn.check = [](MiraboAppTour& t) -> QString {
        auto* view = topAs<BrowseFoldersView>(t);
        if (!view) {
            t.skip(state().skipped);
            return {};
        }
        if (!online()) {
            state().skipped = QStringLiteral("offline: no folder's lessons can be listed");
            return view->viewTitle().isLink() ? QString() : QStringLiteral("offline, but the title does not say so");
        }
        if (view->shownFolders().isEmpty())
            return QStringLiteral("no folder listed");
        if (view->viewTitle().text().isEmpty())
            return QStringLiteral("no title");
        return {};
    };
    learn.next = [](MiraboAppTour& t) {
        if (!state().skipped.isEmpty())
            return;
        auto* view = topAs<BrowseFoldersView>(t);
        // The learner taps the name of the first folder.
        const client::Folder folder = view->shownFolders().first();
        state().lessonsOpened = true;
        view->dispatchEvent(std::make_shared<StudyButtonClickedEvent>(StudyButtonClickedEvent::LIST_SETS_IN_FOLDER,
                                                                      QVariant::fromValue(folder)));
    };
    tour.add(learn);

    MiraboAppTour::Step lessons;
    lessons.name = QStringLiteral("lessons");
    lessons.ready = [](MiraboAppTour& t) {
        if (!state().skipped.isEmpty())
            return true;
        auto* view = topAs<BrowseSetsShortView>(t);
        return view && view->filled() && t.settled();
    };
    lessons.check = [](MiraboAppTour& t) -> QString {
        if (!state().skipped.isEmpty()) {
            t.skip(state().skipped);
            return {};
        }
        auto* view = topAs<BrowseSetsShortView>(t);
        if (view->shownSets().isEmpty() && !view->list().showsEmptyRow())
            return QStringLiteral("neither lessons nor the empty-list row");
        if (view->viewTitle().text().isEmpty())
            return QStringLiteral("no title");
        return {};
    };
    lessons.next = [](MiraboAppTour& t) {
        if (state().skipped.isEmpty())
            t.navigate(QuarnViews::SEARCH);
    };
    tour.add(lessons);

    MiraboAppTour::Step search;
    search.name = QStringLiteral("search");
    search.ready = [](MiraboAppTour& t) {
        if (!state().skipped.isEmpty())
            return true;
        auto* view = topAs<SearchView>(t);
        if (!view || !t.settled())
            return false;
        // Typed as the learner types; the suggestions come after the pause.
        if (view->text().isEmpty()) {
            view->field().textInput()->setText(QUERY);
            emit view->field().textInput()->textEdited(QUERY);
        }
        return !view->suggestions().isEmpty();
    };
    search.check = [](MiraboAppTour& t) -> QString {
        if (!state().skipped.isEmpty()) {
            t.skip(state().skipped);
            return {};
        }
        auto* view = topAs<SearchView>(t);
        if (!view->background().isHidden())
            return QStringLiteral("suggestions listed behind the hint");
        return {};
    };
    search.next = [](MiraboAppTour& t) {
        if (state().skipped.isEmpty())
            topAs<SearchView>(t)->search(QUERY);
    };
    tour.add(search);

    MiraboAppTour::Step found;
    found.name = QStringLiteral("search-results");
    found.ready = [](MiraboAppTour& t) {
        if (!state().skipped.isEmpty())
            return true;
        auto* view = topAs<BrowseSetsFullView>(t);
        return view && view->filled() && t.settled();
    };
    found.check = [](MiraboAppTour& t) -> QString {
        if (!state().skipped.isEmpty()) {
            t.skip(state().skipped);
            return {};
        }
        auto* view = topAs<BrowseSetsFullView>(t);
        if (view->shownSets().isEmpty())
            return QStringLiteral("nothing found for ") + QUERY;
        if (view->viewTitle().text() != QUERY)
            return QStringLiteral("title %1, not the query").arg(view->viewTitle().text());
        return {};
    };
    // Back to the Learn screen for the screens that follow.
    found.next = [](MiraboAppTour& t) {
        if (state().lessonsOpened)
            t.navigate(QuarnViews::LEARN, {}, NavigatorAction::POP_TO_FIRST);
    };
    tour.add(found);
}

} // namespace app
