// The tour's steps for the learning screens: a session of the first folder with flashcards due
// today, shown in each mode that this build has, then answered through to the round summary.
#include "tour/MiraboAppTour.h"

#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/RoundSummaryView.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/CallMode.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/event/PageEvents.h"
#include "platform/ui/Button.h"

#include <QLabel>

namespace app {

namespace {

// The tour's session: five flashcards, enough for every mode.
constexpr int SESSION_SIZE = 5;

// Shared by the closures of all the learn steps: loadSession and its callbacks write it, the ready
// and check functions read it. While all three members are empty, the steps that need a quiz
// screen keep waiting for the replies.
struct LearnTourState {
    std::shared_ptr<QuizViewData> session;
    QString problem;
    // Why this run has no session to tour (offline, nothing due today); its steps are skipped.
    QString skipped;
};

// One instance for the whole program; loadSession empties it, so nothing of an earlier load
// remains.
LearnTourState& state() {
    static LearnTourState s;
    return s;
}

// Null when there is no screen on top or it is not a quiz screen, so callers test the result or
// first make sure of the screen.
QuizViewBase* quizOf(MiraboAppTour& tour) { return qobject_cast<QuizViewBase*>(tour.top()); }

// The answer controls' visible button with that label.
platform::ui::Button* buttonOf(QuizViewBase* screen, const QString& label) {
    // Null stands for "no such button now": hidden and disabled buttons are passed over, so
    // callers can use the result to tell whether an answer has been revealed.
    if (!screen || !screen->quizControls())
        return nullptr;
    for (auto* b : screen->quizControls()->findChildren<platform::ui::Button*>())
        if (b->text() == label && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

// Chains two calls: the folders' reply picks a folder, and that folder's flashcards become the
// session that opens the first quiz screen. The function returns before the session is there, and
// the callbacks keep a reference to the tour, which must still exist when the replies arrive.
void loadSession(MiraboAppTour& tour) {
    QuarnContext& context = QuarnContext::instance();
    // Must come before the offline test, which writes its reason into the fresh state.
    state() = {};
    // Offline the folders' reply comes from nowhere: nothing to learn from in this run.
    if (!context.hasNetConnection()) {
        state().skipped = QStringLiteral("offline: no session can be loaded");
        return;
    }
    auto folders = std::make_shared<client::GetFolders>(context.isLogged());
    folders->addCallback([&tour, &context](client::GetFoldersEvent& event) {
        const auto items = event.result().items;
        // Takes the first match in the order of the reply: with 0, 3 and 7 flashcards due, the
        // second folder is chosen.
        auto due = std::find_if(items.begin(), items.end(), [](const client::Folder& f) { return f.forToday > 0; });
        if (due == items.end()) {
            state().skipped = QStringLiteral("no folder has flashcards due today");
            return;
        }
        // Copied out because the list of folders is gone when the inner callback runs.
        const quint32 folderId = due->id;
        auto today = std::make_shared<client::GetFlashcardsForToday>(folderId);
        today->addCallback([&tour, folderId](client::GetFlashcardsForTodayEvent& result) {
            // At most five: a folder with 12 due gives the first 5, one with 3 gives all 3. The
            // later steps therefore have to cope with a shorter round.
            QList<client::Flashcard> cards = result.result().items.mid(0, SESSION_SIZE);
            auto session = ViewData::forQuiz();
            session->withIdentifier(QStringLiteral("p%1").arg(folderId)).usingFlashcards(cards);
            // Stored before the navigation, so it is there when a quiz screen is compared with it.
            state().session = session;
            tour.navigate(QuarnViews::QUIZ_TRUE_FALSE, ViewData::wrap(session));
        });
        context.call(today, client::CallMode::REQUIRED);
    });
    // A recorded problem makes the steps that wait for a screen ready at once, so they fail with
    // this text instead of each using up its timeout.
    folders->addFaultCallback([](client::QuarnFaultEvent& fault) {
        state().problem = QStringLiteral("the folders did not load: ") + fault.type();
        return true;
    });
    // The callbacks are attached before the call is made, so no reply can arrive without them.
    context.call(folders, client::CallMode::REQUIRED);
}

// A mode screen of that class is on top, showing a flashcard.
std::function<bool(MiraboAppTour&)> showing(const QString& view) {
    // Also true once a problem or a skip reason is recorded, since no quiz screen will come then;
    // checkScreen tells these cases apart. The name is captured by copy because the closure
    // outlives the caller's string.
    return [view](MiraboAppTour& tour) {
        QuizViewBase* screen = quizOf(tour);
        return !state().problem.isEmpty() || !state().skipped.isEmpty() ||
               (tour.topName() == view && screen && screen->currentFlashcard() && tour.settled());
    };
}

// A recorded problem fails the step and a recorded skip reason skips it, both before the screen is
// looked at. An empty result can thus mean "skipped" as well as "fine", and callers that go on to
// use the screen must tell the two apart.
QString checkScreen(MiraboAppTour& tour, const QString& view) {
    if (!state().problem.isEmpty())
        return state().problem;
    if (!state().skipped.isEmpty()) {
        tour.skip(state().skipped);
        return {};
    }
    QuizViewBase* screen = quizOf(tour);
    if (!screen || tour.topName() != view)
        return QStringLiteral("expected %1 on top, not %2").arg(view, tour.topName());
    const QString label = screen->questionNoLabel()->text();
    // A label such as "1/5" passes, a bare "5" does not.
    if (!label.contains(u'/'))
        return QStringLiteral("the round label reads \"%1\"").arg(label);
    if (!screen->quizControls() || !screen->quizControls()->isVisible())
        return QStringLiteral("no answer controls");
    // Compares the session object itself, not its contents: changing the mode must hand on the
    // same object, or the progress of the round would be split.
    if (screen->session() != state().session)
        return QStringLiteral("the mode screen holds another session");
    return {};
}

// The menu numbers its modes upwards from MENU_FIRST_MODE, so mode 3 is MENU_FIRST_MODE + 3. Does
// nothing without a quiz screen on top, as in a skipped run.
void pickMode(MiraboAppTour& tour, int mode) {
    if (QuizViewBase* screen = quizOf(tour))
        screen->menuItemTapped(QuizViewBase::MENU_FIRST_MODE + mode);
}

} // namespace

void tourLearnScreens(MiraboAppTour& tour) {
    if (!MiraboAppTour::registered(QuarnViews::QUIZ_TRUE_FALSE))
        return;
    // Collected here first because the loop over the modes still changes the next of the step
    // before; the tour gets them at the end.
    std::vector<MiraboAppTour::Step> steps;
    {
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-session");
        // The screen the session starts from: the Learn screen, online.
        step.check = [](MiraboAppTour& t) -> QString {
            if (!QuarnContext::instance().hasNetConnection())
                t.skip(QStringLiteral("offline: no session can be loaded"));
            else if (t.topName() != QuarnViews::LEARN)
                t.skip(QStringLiteral("the session starts from %1, not the Learn screen").arg(t.topName()));
            return {};
        };
        // Runs even if the check has just skipped the step. Offline, loadSession then records the
        // reason that the following steps report.
        step.next = [](MiraboAppTour& t) { loadSession(t); };
        steps.push_back(step);
    }
    {
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-true-false");
        step.ready = showing(QuarnViews::QUIZ_TRUE_FALSE);
        step.check = [](MiraboAppTour& t) { return checkScreen(t, QuarnViews::QUIZ_TRUE_FALSE); };
        // Only reveals the answer; the following step waits for answerRevealed before it looks at
        // the face.
        step.next = [](MiraboAppTour& t) {
            if (auto* show = buttonOf(quizOf(t), QuizControls::LABEL_SHOW()))
                emit show->clicked();
        };
        steps.push_back(step);
    }
    {
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-true-false-answer");
        step.ready = [](MiraboAppTour& t) {
            QuizViewBase* screen = quizOf(t);
            return !state().problem.isEmpty() || !state().skipped.isEmpty() ||
                   (screen && screen->answerRevealed() && t.settled());
        };
        step.check = [](MiraboAppTour& t) -> QString {
            QString problem = checkScreen(t, QuarnViews::QUIZ_TRUE_FALSE);
            // checkScreen has already passed on the skip and returned an empty text. Without this
            // return the next line would use quizOf's null result.
            if (!state().skipped.isEmpty())
                return {};
            if (problem.isEmpty() && !quizOf(t)->quizComp()->answered())
                problem = QStringLiteral("the face does not show the answer");
            if (problem.isEmpty() && !buttonOf(quizOf(t), Locale::getString(QStringLiteral("known"))))
                problem = QStringLiteral("no \"known\" button after the reveal");
            return problem;
        };
        steps.push_back(step);
    }
    // Every other mode of this build, chosen from the menu in turn, then self evaluation again.
    struct Mode {
        QString view;
        int number;
        QString name;
    };
    // The numbers are menu positions, not the order of the visit. True-false comes last because
    // the answer steps below need that screen.
    const Mode modes[] = {{QuarnViews::QUIZ_CHOOSE, 2, QStringLiteral("learn-choose")},
                          {QuarnViews::QUIZ_COPY, 3, QStringLiteral("learn-copy")},
                          {QuarnViews::QUIZ_TEXT, 4, QStringLiteral("learn-text")},
                          {QuarnViews::QUIZ_LOOKING, 0, QStringLiteral("learn-looking")},
                          {QuarnViews::QUIZ_TRUE_FALSE, 1, QStringLiteral("learn-true-false-again")}};
    for (const Mode& mode : modes) {
        if (!MiraboAppTour::registered(mode.view))
            continue;
        const int number = mode.number;
        // Must come before the push_back, while back() is still the preceding step. A mode that is
        // not built in leaves no gap: without QUIZ_COPY, the step "learn-choose" goes straight to
        // number 4.
        steps.back().next = [number](MiraboAppTour& t) { pickMode(t, number); };
        MiraboAppTour::Step step;
        step.name = mode.name;
        const QString view = mode.view;
        // Multiple choice is refused for a round of fewer than five flashcards.
        const bool refusable = number == 2;
        // With 3 flashcards the multiple choice screen never opens and the previous mode stays on
        // top, so a settled application is enough. The session is null in a skipped or failed run,
        // which showing then handles.
        step.ready = [view, refusable](MiraboAppTour& t) {
            if (refusable && state().session && state().session->count() < 5)
                return t.settled();
            return showing(view)(t);
        };
        step.check = [view, refusable](MiraboAppTour& t) -> QString {
            if (refusable && state().session && state().session->count() < 5) {
                t.skip(QStringLiteral("multiple choice needs five flashcards, the round has %1")
                           .arg(state().session->count()));
                return {};
            }
            return checkScreen(t, view);
        };
        steps.push_back(step);
    }
    // The whole round in self evaluation: every flashcard known.
    for (int k = 0; k < SESSION_SIZE; ++k) {
        // The size of the round is not known when the steps are added, so there are always five.
        // With 3 flashcards, k = 3 and k = 4 are ready at once and are reported as skipped.
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-answer-%1").arg(k + 1);
        step.ready = [k](MiraboAppTour& t) {
            if (!state().problem.isEmpty() || !state().skipped.isEmpty() ||
                (state().session && k >= state().session->count()))
                return true;
            QuizViewBase* screen = quizOf(t);
            // The index must have reached k, or the step could check the previous flashcard again
            // before the round has moved on.
            return screen && t.topName() == QuarnViews::QUIZ_TRUE_FALSE && screen->currentFlashcard() &&
                   screen->session()->currentRoundIndex() == k && t.settled();
        };
        step.check = [k](MiraboAppTour& t) -> QString {
            // Without a session, checkScreen reports the recorded problem or skip reason instead.
            if (state().session && (k >= state().session->count() || t.topName() != QuarnViews::QUIZ_TRUE_FALSE)) {
                t.skip(QStringLiteral("the round has %1 flashcards").arg(state().session->count()));
                return {};
            }
            return checkScreen(t, QuarnViews::QUIZ_TRUE_FALSE);
        };
        step.next = [](MiraboAppTour& t) {
            QuizViewBase* screen = quizOf(t);
            // The order matters: buttonOf finds visible buttons only, so "known" is looked up
            // after the click that reveals the answer. Without a quiz screen neither is found and
            // nothing happens.
            if (auto* show = buttonOf(screen, QuizControls::LABEL_SHOW()))
                emit show->clicked();
            if (auto* known = buttonOf(screen, Locale::getString(QStringLiteral("known"))))
                emit known->clicked();
        };
        steps.push_back(step);
    }
    {
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-round-summary");
        step.ready = [](MiraboAppTour& t) {
            return !state().problem.isEmpty() || !state().skipped.isEmpty() ||
                   (t.topName() == QuarnViews::ROUND_SUMMARY && t.settled());
        };
        step.check = [](MiraboAppTour& t) -> QString {
            if (!state().problem.isEmpty())
                return state().problem;
            if (!state().skipped.isEmpty()) {
                t.skip(state().skipped);
                return {};
            }
            auto* summary = qobject_cast<RoundSummaryView*>(t.top());
            if (!summary || !summary->summary())
                return QStringLiteral("no round summary");
            // The answer steps press only "known", so any other figure means that an answer was
            // lost or counted wrongly.
            if (summary->summary()->correctPercent() != 100)
                return QStringLiteral("the round shows %1% known").arg(summary->summary()->correctPercent());
            // With every flashcard known there is nothing left to repeat, so the button has to
            // offer the end and not another round.
            if (summary->nextRound()->text() != Locale::getString(QStringLiteral("end")))
                return QStringLiteral("the session should be over");
            return {};
        };
        step.next = [](MiraboAppTour& t) {
            if (auto* summary = qobject_cast<RoundSummaryView*>(t.top()))
                summary->nextRoundTapped();
        };
        steps.push_back(step);
    }
    {
        // Has no ready function, so it waits until the application has settled after the tap on
        // the summary.
        MiraboAppTour::Step step;
        step.name = QStringLiteral("learn-session-over");
        step.check = [](MiraboAppTour& t) -> QString {
            if (!state().skipped.isEmpty()) {
                t.skip(state().skipped);
                return {};
            }
            const QString top = t.topName();
            // With no screen below the session (a build without the Learn screen) nothing can
            // show again; otherwise the screen that started the session is on top.
            const bool alone = t.app().navigator().length() <= 1;
            // The summary is recognised by its name and the quiz screens by their common class, so
            // one left open in any mode is noticed.
            if (!alone && (top == QuarnViews::ROUND_SUMMARY || qobject_cast<QuizViewBase*>(t.top())))
                return QStringLiteral("still on %1 after the session").arg(top);
            return {};
        };
        steps.push_back(step);
    }
    // Added in the order collected, since each next prepares the screen for the step after it. The
    // local steps are moved from and not used again.
    for (MiraboAppTour::Step& step : steps)
        tour.add(std::move(step));
}

} // namespace app
