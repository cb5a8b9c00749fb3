// A new learner's journey against the stand-in service, in one running client driven by the
// tour: welcome, registration, sign-out, sign-in, the Learn screen with the day's counts, a folder's
// lessons, the search with its suggestions and results, a found lesson learned through a round whose
// answers change the day's counts; then the service stops: the Learn screen is filled from the
// cache, a lesson is learned offline and its answers wait on the device; the service comes back and
// takes them. Every screen's state is checked, and its picture saved.
#include "app/MiraboApp.h"
#include "tour/MiraboAppTour.h"
#include "app/comps/FormInputs.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/globals/Configuration.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterUserView.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "app/views/browse/SearchView.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/RoundSummaryView.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "client/model/FlashcardAnswer.h"
#include "client/model/VariantValues.h"
#include "platform/services/ServiceOwner.h"
#include "platform/store/NamedValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewMenu.h"
#include "support/StandInService.h"
#include "support/ScreenInput.h"

#include <QCommandLineParser>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace app;

namespace {

// The account made here also names the user's store that storedAnswers() opens, so the name must
// equal the one the client signs in with, without the blanks typed around it.
const QString kUser = QStringLiteral("journey-learner");
const QString kPassword = QStringLiteral("journey-Secret-7");
// How the learner looks for the tutorial's first lesson.
const QString kQuery = QStringLiteral("Getting");
// The flashcards of that lesson in the demo content.
constexpr int kLessonSize = 5;

// What the journey learns on one screen and checks on a later one.
struct Journey {
    // Filled once the Learn screen has passed its online check; later steps compare the day's
    // counts and the offline folder with it.
    client::Folder before; // the tutorial folder before any answer
    // The Learn title while online: offline the title has to differ from it, and after
    // reconnecting it has to be the same again.
    QString onlineTitle;
    // The tutorial's first lesson, saved from the lesson list, then looked for among the
    // suggestions, the results and the cached lessons.
    client::Set lesson;
    int foundRow = 0;
    // Grows as addRound() answers. It keeps the first round's ids until the offline lesson has
    // been opened, since their number is the expected size there, and is cleared before the second
    // round.
    QList<quint32> given; // the flashcards answered in the current round, in order
    bool broken = false;  // a step failed: the screens the rest expect are not there
};

// Adds a step that is passed over once an earlier one failed, so that its input never meets a
// screen it was not written for.
void add(MiraboAppTour& tour, Journey& journey, MiraboAppTour::Step step) {
    // Holds the last answer of ready. It is shared because ready and next are separate lambdas
    // that are moved into the tour; a plain bool captured by value would give each its own copy.
    // The journey is held by reference and must live as long as the tour runs.
    auto held = std::make_shared<bool>(false);
    // Taken out before the member is replaced, for the wrapper still has to call the step's own
    // function. When the step sets none, settled() decides.
    auto ready = step.ready;
    // Once the journey is broken, a step counts as ready at once, so the rest goes by without
    // waiting for screens that will not come.
    step.ready = [&journey, ready, held](MiraboAppTour& t) {
        *held = journey.broken || (ready ? ready(t) : t.settled());
        return *held;
    };
    auto check = step.check;
    // The first problem marks the journey as broken, and the steps after it report "not reached"
    // in place of a problem of their own.
    step.check = [&journey, check](MiraboAppTour& t) -> QString {
        if (journey.broken)
            return QStringLiteral("not reached");
        const QString problem = check ? check(t) : QString();
        journey.broken = !problem.isEmpty();
        return problem;
    };
    auto next = step.next;
    // A step whose ready never held breaks the journey too, even when its check found nothing.
    // Only in an unbroken journey is the step's own input sent.
    step.next = [&journey, next, held](MiraboAppTour& t) {
        journey.broken = journey.broken || !*held;
        if (!journey.broken && next)
            next(t);
    };
    tour.add(std::move(step));
}

template <typename T>
T* topAs(MiraboAppTour& tour) {
    // Null when another kind of screen is on top, so a ready function has to test it, or the
    // screen's name, before using it.
    return qobject_cast<T*>(tour.top());
}

bool on(MiraboAppTour& tour, const QString& view) { return tour.settled() && tour.topName() == view; }

// The folders the Learn screen shows once it has been filled; none before.
std::optional<QList<client::Folder>> learnFolders(MiraboAppTour& tour) {
    auto* learn = topAs<BrowseFoldersView>(tour);
    // A screen that is filled but lists nothing gives an empty list, not nullopt, so waiting steps
    // can tell "not loaded" from "nothing there".
    if (!learn || !learn->filled())
        return std::nullopt;
    return learn->shownFolders();
}

// Nullopt has two causes: the Learn screen is not filled, or it lists no folder of the tutorial
// type. A step that has already waited for learnFolders() can only meet the second.
std::optional<client::Folder> tutorialFolder(MiraboAppTour& tour) {
    const auto folders = learnFolders(tour);
    if (!folders)
        return std::nullopt;
    for (const client::Folder& folder : *folders)
        if (folder.type == client::Folder::TYPE_TUTORIAL)
            return folder;
    return std::nullopt;
}

// The tutorial's lessons: a tap on its row beside the learn button.
void tapFolderName(MiraboAppTour& tour) {
    auto* learn = topAs<BrowseFoldersView>(tour);
    const QList<client::Folder> folders = learn->shownFolders();
    for (int row = 0; row < folders.size(); ++row)
        if (folders[row].type == client::Folder::TYPE_TUTORIAL)
            testsupport::clickRow(&learn->list(), row, QPoint(20, 10));
}

void tap(QWidget* control) { testsupport::click(control); }

// A learner's tap on a row of a list.
void clickRow(EmptyAwareList& list, int row) { testsupport::clickRow(&list, row); }

void type(QuarnTextInput* input, const QString& text) {
    input->lineEdit()->setFocus();
    // Clearing first matters on the sign-in screen, where the name from the refused attempt may
    // still stand in its input.
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

int learnStackDepth(MiraboAppTour& tour) { return tour.app().navigator().length(); }

// The answer controls' visible button with that label.
platform::ui::Button* answerButton(QuizViewBase* screen, const QString& label) {
    // Also null when the button exists but is hidden or disabled, so a caller gets only a button a
    // learner could press at that moment.
    if (!screen || !screen->quizControls())
        return nullptr;
    for (auto* b : screen->quizControls()->findChildren<platform::ui::Button*>())
        if (b->text() == label && b->isVisible() && b->isEnabled())
            return b;
    return nullptr;
}

QList<quint32> answerIds(const QList<client::FlashcardAnswer>& answers) {
    QList<quint32> ids;
    for (const client::FlashcardAnswer& a : answers)
        ids << a.id;
    return ids;
}

// Whether the answers are those of the ids, in order. Compared element by element: QList's own
// comparison hands memcmp the null data of an empty list.
bool sameIds(const QList<client::FlashcardAnswer>& answers, const QList<quint32>& ids) {
    const QList<quint32> got = answerIds(answers);
    // The sizes are compared first: this form of std::equal reads as many ids as there are answers
    // and would run past the end of a shorter list.
    return got.size() == ids.size() && std::equal(got.cbegin(), got.cend(), ids.cbegin());
}

// The answer queue as the user's store on disk holds it, read afresh.
QList<client::FlashcardAnswer> storedAnswers() {
    // Opens a store of its own by the user's name instead of asking the queue, so that answers
    // held only in memory do not count as stored. A key that is absent gives an empty list.
    const platform::NamedValueStore store(QuarnSettings::unmanagedStoreName(kUser));
    const auto value = store.value(FlashcardResponseManager::FLASHCARD_ANSWERS_KEY);
    return value ? client::listFromVariant<client::FlashcardAnswer>(*value) : QList<client::FlashcardAnswer>{};
}

// One step per flashcard of a round in self evaluation: the learner reveals the answer and says
// whether it was known. Until the round ends every answer waits in the queue, in order.
void addRound(MiraboAppTour& tour, Journey& journey, const QString& name, std::function<bool(int)> known) {
    // Each flashcard gets its own step, named from 1 while the index counts from 0:
    // "search-lesson-1" waits for index 0. k is captured by value, as the lambdas run long after
    // the loop has ended.
    for (int k = 0; k < kLessonSize; ++k) {
        MiraboAppTour::Step step;
        step.name = QStringLiteral("%1-%2").arg(name).arg(k + 1);
        step.ready = [k](MiraboAppTour& t) {
            auto* quiz = topAs<QuizViewBase>(t);
            // Waiting for the round index keeps a step from answering the flashcard of the step
            // before, as the screen is the same for the whole round.
            return on(t, QuarnViews::QUIZ_TRUE_FALSE) && quiz->currentFlashcard() &&
                   quiz->session()->currentRoundIndex() == k;
        };
        step.check = [&journey, k](MiraboAppTour& t) -> QString {
            auto* quiz = topAs<QuizViewBase>(t);
            if (quiz->session()->count() != kLessonSize)
                return QStringLiteral("a round of %1 flashcards").arg(quiz->session()->count());
            // Runs before this step's own answer: at k = 2 the queue must hold the two ids given
            // so far, at k = 0 none. A queue left over from an earlier round fails here.
            if (!sameIds(FlashcardResponseManager::queue(), journey.given))
                return QStringLiteral("the queue does not hold the %1 answers given").arg(k);
            return {};
        };
        step.next = [&journey, known, k](MiraboAppTour& t) {
            auto* quiz = topAs<QuizViewBase>(t);
            // The id is noted before any tap, because the answer may move the quiz on to the next
            // flashcard.
            journey.given << quiz->currentFlashcard()->id;
            if (platform::ui::Button* show = answerButton(quiz, QuizControls::LABEL_SHOW()))
                tap(show);
            // Looked up only after the tap on the show button, since answerButton() passes over
            // buttons that are not visible yet.
            platform::ui::Button* answer =
                answerButton(quiz, Locale::getString(known(k) ? QStringLiteral("known") : QStringLiteral("unknown")));
            if (answer)
                tap(answer);
        };
        add(tour, journey, step);
    }
}

} // namespace

class TestAccountJourney : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;

private slots:
    void initTestCase() {
        // Skipping here skips the whole class; the test needs the service and has nothing to check
        // without it.
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start());
    }

    // Sets the client up, then only describes the steps: their lambdas run later, once tour.run()
    // is called. In a step ready is the condition waited for, check returns a problem or an empty
    // string, and next is the input that leads to the following screen.
    void aNewLearnersJourney() {
        // A new directory for each run, so no account, cache or queued answers of an earlier run
        // are met. Declared before the window, it is removed only after the window is gone.
        QTemporaryDir data;
        platform::ServiceOwner services;
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        parser.process(QStringList{"journey", "--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(),
                                   "--data-dir", data.path()});
        QString problem;
        QVERIFY2(Configuration::applyOptions(parser, &problem), qPrintable(problem));
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        client::setSiteBaseUrl(Configuration::current().siteUrl);
        DPI::install();
        registerSkins();
        registerViews();
        // Asked only after registerViews(), which fills in the views; a build without the Learn
        // screen is skipped, as the journey runs through it.
        if (!QuarnViews::metaObject(QuarnViews::LEARN))
            QSKIP("the Learn screen is not built in");

        MiraboApp::Options options;
        options.splashMs = 0;
        MiraboApp window(options);
        platform::ui::applyProfileToWindow(&window);
        window.show();
        window.start();

        // The folder beside the test program is emptied first, so the pictures in it all belong to
        // this run.
        const QString pictures = QCoreApplication::applicationDirPath() + "/journey";
        QDir(pictures).removeRecursively();
        MiraboAppTour tour(window, pictures);
        Journey journey;
        QStringList lines;
        // Keeps the tour's lines to be counted at the end and prints them as they come, which
        // shows how far a run got.
        connect(&tour, &MiraboAppTour::line, this, [&lines](const QString& l) {
            lines << l;
            qInfo("%s", qPrintable(l));
        });

        MiraboAppTour::Step welcome;
        welcome.name = QStringLiteral("welcome");
        welcome.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::HOME); };
        welcome.check = [](MiraboAppTour&) -> QString {
            // The monitor probes often, so that the journey sees the service go and come back soon.
            QuarnContext::instance().networkMonitor().setCheckInterval(300);
            return QuarnContext::instance().isLogged() ? QStringLiteral("somebody is signed in") : QString();
        };
        welcome.next = [](MiraboAppTour& t) { tap(topAs<HomeView>(t)->registerButton()); };
        add(tour, journey, welcome);

        MiraboAppTour::Step registration;
        registration.name = QStringLiteral("registration");
        registration.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::REGISTER_USER); };
        registration.next = [](MiraboAppTour& t) {
            auto* view = topAs<RegisterUserView>(t);
            // Blanks typed around the name: the account is made, and later signed in, without them.
            type(view->usernameField().input, QStringLiteral(" ") + kUser + QStringLiteral(" "));
            type(view->emailField().input, kUser + QStringLiteral("@example.org"));
            type(view->passwordField().input, kPassword);
            tap(view->registerButton());
        };
        add(tour, journey, registration);

        MiraboAppTour::Step registered;
        registered.name = QStringLiteral("learn-after-registration");
        registered.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LEARN) && QuarnContext::instance().isLogged(); };
        registered.check = [](MiraboAppTour& t) -> QString {
            // The name compared has no blanks, though it was typed with one on each side. The
            // depth of 1 asked for next says that the welcome and registration screens are no
            // longer under the Learn screen.
            if (QuarnContext::instance().name() != kUser)
                return QStringLiteral("signed in as '%1'").arg(QuarnContext::instance().name());
            if (learnStackDepth(t) != 1)
                return QStringLiteral("%1 screens in the stack after registration").arg(learnStackDepth(t));
            return {};
        };
        // Signing out: every way to the welcome screen signs the user out.
        registered.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::HOME, {}, NavigatorAction::POP_ALL); };
        add(tour, journey, registered);

        MiraboAppTour::Step signedOut;
        signedOut.name = QStringLiteral("signed-out");
        signedOut.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::HOME) && !QuarnContext::instance().isLogged(); };
        signedOut.next = [](MiraboAppTour& t) { tap(topAs<HomeView>(t)->loginButton()); };
        add(tour, journey, signedOut);

        MiraboAppTour::Step wrongPassword;
        wrongPassword.name = QStringLiteral("sign-in-wrong-password");
        wrongPassword.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LOG_IN_USER); };
        wrongPassword.next = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            type(view->usernameInput(), kUser);
            type(view->passwordInput(), QStringLiteral("not-the-password"));
            tap(view->loginButton());
        };
        add(tour, journey, wrongPassword);

        MiraboAppTour::Step refused;
        refused.name = QStringLiteral("sign-in-refused");
        refused.ready = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            // The sign-in screen stays on top after a refusal, so its name tells nothing. The step
            // waits until the attempt is over and an error stands at the password.
            return view && t.settled() && !view->isSigningIn() && !view->passwordField().error().isEmpty();
        };
        refused.check = [](MiraboAppTour& t) -> QString {
            auto* view = topAs<LogInUserView>(t);
            if (!view->passwordInput()->text().isEmpty())
                return QStringLiteral("the wrong password stays in its input");
            if (QuarnContext::instance().credentials())
                return QStringLiteral("the refused credentials are still held");
            return {};
        };
        refused.next = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            type(view->usernameInput(), QStringLiteral("  ") + kUser);
            type(view->passwordInput(), kPassword);
            tap(view->loginButton());
        };
        add(tour, journey, refused);

        MiraboAppTour::Step learn;
        learn.name = QStringLiteral("learn");
        learn.ready = [](MiraboAppTour& t) {
            // An empty optional is false here, a filled one is true even with an empty list, so a
            // list without the tutorial goes on to the check and is reported there.
            return on(t, QuarnViews::LEARN) && QuarnContext::instance().isLogged() && learnFolders(t);
        };
        learn.check = [&journey](MiraboAppTour& t) -> QString {
            if (QuarnContext::instance().name() != kUser)
                return QStringLiteral("signed in as '%1'").arg(QuarnContext::instance().name());
            if (learnStackDepth(t) != 1)
                return QStringLiteral("the sign-in left %1 screens in the stack").arg(learnStackDepth(t));
            const auto tutorial = tutorialFolder(t);
            if (!tutorial)
                return QStringLiteral("no tutorial folder listed");
            // The day's counts: a new learner has the tutorial's flashcards to learn today.
            if (tutorial->newToday == 0 || tutorial->remainingToday != tutorial->newToday || tutorial->doneToday != 0)
                return QStringLiteral("the tutorial reads %1 new, %2 remaining, %3 done")
                    .arg(tutorial->newToday)
                    .arg(tutorial->remainingToday)
                    .arg(tutorial->doneToday);
            auto* view = topAs<BrowseFoldersView>(t);
            if (view->viewTitle().isLink())
                return QStringLiteral("online, the title reads as offline");
            journey.before = *tutorial;
            journey.onlineTitle = view->viewTitle().text();
            return {};
        };
        // The folder's lessons: a tap on the row beside its learn button.
        learn.next = [](MiraboAppTour& t) { tapFolderName(t); };
        add(tour, journey, learn);

        MiraboAppTour::Step lessons;
        lessons.name = QStringLiteral("lesson-list");
        lessons.ready = [](MiraboAppTour& t) {
            auto* list = topAs<BrowseSetsShortView>(t);
            return t.settled() && list && list->filled();
        };
        lessons.check = [&journey](MiraboAppTour& t) -> QString {
            auto* list = topAs<BrowseSetsShortView>(t);
            if (list->shownSets().isEmpty())
                return QStringLiteral("the folder shows no lessons");
            journey.lesson = list->shownSets().first();
            // Ties the demo content to the two constants: the query must find this lesson, and
            // addRound() plans one step for each of the kLessonSize flashcards. A change in the
            // content is reported here and not as a round that never ends.
            if (!journey.lesson.name.startsWith(kQuery) || journey.lesson.flashcards_count != kLessonSize)
                return QStringLiteral("the tutorial's first lesson is '%1' of %2 flashcards")
                    .arg(journey.lesson.name)
                    .arg(journey.lesson.flashcards_count);
            return {};
        };
        // The learner looks for that lesson with the search key.
        lessons.next = [](MiraboAppTour& t) { QTest::keyClick(&t.app(), Qt::Key_Search); };
        add(tour, journey, lessons);

        MiraboAppTour::Step search;
        search.name = QStringLiteral("search");
        search.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::SEARCH); };
        search.check = [](MiraboAppTour& t) -> QString {
            auto* view = topAs<SearchView>(t);
            if (view->background().isHidden() || !view->suggestions().isEmpty())
                return QStringLiteral("the empty search shows no hint");
            return {};
        };
        search.next = [](MiraboAppTour& t) {
            auto* view = topAs<SearchView>(t);
            type(view->field().textInput(), kQuery);
        };
        add(tour, journey, search);

        MiraboAppTour::Step suggested;
        suggested.name = QStringLiteral("search-suggestions");
        suggested.ready = [](MiraboAppTour& t) {
            auto* view = topAs<SearchView>(t);
            // Also waits for the pacer to be at rest, so that the list checked is the one tapped.
            return view && t.settled() && !view->suggestions().isEmpty() && !view->pacer().underWay();
        };
        suggested.check = [&journey](MiraboAppTour& t) -> QString {
            auto* view = topAs<SearchView>(t);
            if (!view->suggestions().contains(journey.lesson.name))
                return QStringLiteral("'%1' not among the suggestions %2")
                    .arg(journey.lesson.name, view->suggestions().join(QStringLiteral(", ")));
            if (!view->background().isHidden())
                return QStringLiteral("the suggestions are listed behind the hint");
            if (view->text() != kQuery)
                return QStringLiteral("the field reads '%1'").arg(view->text());
            return {};
        };
        suggested.next = [&journey](MiraboAppTour& t) {
            auto* view = topAs<SearchView>(t);
            // indexOf() cannot give -1 here: add() calls this only if the check found the lesson's
            // name in the list.
            clickRow(view->suggestionsList(), int(view->suggestions().indexOf(journey.lesson.name)));
        };
        add(tour, journey, suggested);

        MiraboAppTour::Step found;
        found.name = QStringLiteral("search-results");
        found.ready = [](MiraboAppTour& t) {
            auto* view = topAs<BrowseSetsFullView>(t);
            return view && t.settled() && view->filled();
        };
        found.check = [&journey](MiraboAppTour& t) -> QString {
            auto* view = topAs<BrowseSetsFullView>(t);
            if (view->viewTitle().text() != journey.lesson.name)
                return QStringLiteral("the results are titled '%1'").arg(view->viewTitle().text());
            const QList<client::Set> sets = view->shownSets();
            // The distance from the start is the row; for a lesson not found it equals
            // sets.size(), which the return below turns into a problem.
            journey.foundRow = int(std::find_if(sets.begin(), sets.end(),
                                                [&](const client::Set& s) { return s.id == journey.lesson.id; }) -
                                   sets.begin());
            return journey.foundRow < sets.size() ? QString() : QStringLiteral("the lesson is not among the results");
        };
        found.next = [&journey](MiraboAppTour& t) {
            clickRow(topAs<BrowseSetsFullView>(t)->list(), journey.foundRow);
        };
        add(tour, journey, found);

        // The found lesson in self evaluation: the first three known, the rest not.
        addRound(tour, journey, QStringLiteral("search-lesson"), [](int k) { return k < 3; });

        MiraboAppTour::Step summary;
        summary.name = QStringLiteral("search-lesson-summary");
        // The round's end flushes the queue: the service acknowledges every answer.
        summary.ready = [](MiraboAppTour& t) {
            // Waits for an empty queue and for no batch under way; only then can the counts on the
            // Learn screen take in the whole round.
            return on(t, QuarnViews::ROUND_SUMMARY) && FlashcardResponseManager::queue().isEmpty() &&
                   !FlashcardResponseManager::batchOut();
        };
        summary.check = [&journey](MiraboAppTour& t) -> QString {
            auto* view = topAs<RoundSummaryView>(t);
            const int expected = RoundSummaryViewData::percent(3, int(journey.given.size()));
            if (!view->summary() || view->summary()->correctPercent() != expected)
                return QStringLiteral("the summary does not read %1% known").arg(expected);
            return {};
        };
        summary.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::LEARN, {}, NavigatorAction::POP_TO_FIRST); };
        add(tour, journey, summary);

        MiraboAppTour::Step learned;
        learned.name = QStringLiteral("learn-after-the-lesson");
        // The screen reloads when it comes back; the service's schedule now counts the answers.
        learned.ready = [&journey](MiraboAppTour& t) {
            const auto tutorial = on(t, QuarnViews::LEARN) ? tutorialFolder(t) : std::nullopt;
            // Before the lesson doneToday was 0. As long as the screen still shows that, its new
            // counts have not arrived and the step waits.
            return tutorial && tutorial->doneToday != journey.before.doneToday;
        };
        learned.check = [&journey](MiraboAppTour& t) -> QString {
            const client::Folder now = *tutorialFolder(t);
            const int given = int(journey.given.size());
            // Known answers are done for today, unknown ones remain: of 5 given, 3 done and 5 - 3
            // = 2 remaining.
            if (int(now.doneToday) != 3 || int(now.remainingToday) != given - 3)
                return QStringLiteral("after 3 of %1 known the tutorial reads %2 done, %3 remaining")
                    .arg(given)
                    .arg(now.doneToday)
                    .arg(now.remainingToday);
            return {};
        };
        // The service is stopped only after the online counts have passed; from here on the client
        // has to live on what it holds.
        learned.next = [this](MiraboAppTour&) { m_service.stop(); };
        add(tour, journey, learned);

        MiraboAppTour::Step offline;
        offline.name = QStringLiteral("learn-offline");
        offline.ready = [](MiraboAppTour& t) {
            return !QuarnContext::instance().hasNetConnection() && on(t, QuarnViews::LEARN) && learnFolders(t) &&
                   topAs<BrowseFoldersView>(t)->viewTitle().isLink();
        };
        // Offline the screen shows what the cache holds: the tutorial, whose lesson was opened, and
        // not the own-lessons folder, which never was.
        offline.check = [&journey](MiraboAppTour& t) -> QString {
            const QList<client::Folder> folders = *learnFolders(t);
            if (folders.size() != 1 || folders.first().id != journey.before.id)
                return QStringLiteral("offline the Learn screen lists %1 folders").arg(folders.size());
            if (topAs<BrowseFoldersView>(t)->viewTitle().text() == journey.onlineTitle)
                return QStringLiteral("the offline title reads as the online one");
            return {};
        };
        offline.next = [](MiraboAppTour& t) { tapFolderName(t); };
        add(tour, journey, offline);

        MiraboAppTour::Step offlineLessons;
        offlineLessons.name = QStringLiteral("lesson-list-offline");
        offlineLessons.ready = [](MiraboAppTour& t) {
            auto* list = topAs<BrowseSetsShortView>(t);
            return t.settled() && list && list->filled();
        };
        offlineLessons.check = [&journey](MiraboAppTour& t) -> QString {
            auto* list = topAs<BrowseSetsShortView>(t);
            if (!list->viewTitle().isLink())
                return QStringLiteral("offline, the lesson list's title does not say so");
            const QList<client::Set> sets = list->shownSets();
            // The step goes on to tap row 0, so the lesson has to be first, not just somewhere in
            // the list.
            if (sets.isEmpty() || sets.first().id != journey.lesson.id)
                return QStringLiteral("the cached lesson is not listed offline");
            return {};
        };
        offlineLessons.next = [](MiraboAppTour& t) {
            testsupport::clickRow(&topAs<BrowseSetsShortView>(t)->list(), 0, QPoint(20, 10));
        };
        add(tour, journey, offlineLessons);

        // A tutorial lesson opens in browsing; the learner picks self evaluation from the menu.
        MiraboAppTour::Step browsing;
        browsing.name = QStringLiteral("lesson-offline-browsing");
        browsing.ready = [](MiraboAppTour& t) {
            return on(t, QuarnViews::QUIZ_LOOKING) && topAs<QuizViewBase>(t)->currentFlashcard();
        };
        browsing.check = [&journey](MiraboAppTour& t) -> QString {
            if (topAs<QuizViewBase>(t)->session()->count() != int(journey.given.size()))
                return QStringLiteral("offline the lesson has %1 flashcards").arg(topAs<QuizViewBase>(t)->session()->count());
            return FlashcardResponseManager::queue().isEmpty() ? QString() : QStringLiteral("answers wait already");
        };
        browsing.next = [&journey](MiraboAppTour& t) {
            // Must come before the first step of the next round, whose check compares the queue
            // with this list, and after the check above, which needs its old size.
            journey.given.clear();
            // The options menu from its button, then the browsing mode in it.
            auto* quiz = topAs<QuizViewBase>(t);
            // The menu has to be opened before an item in it can be tapped. Modes start at
            // MENU_FIRST_MODE; the item taken is the second of them.
            testsupport::click(quiz->menuButton());
            testsupport::click(quiz->optionsMenu()->items().at(QuizViewBase::MENU_FIRST_MODE + 1));
        };
        add(tour, journey, browsing);

        addRound(tour, journey, QStringLiteral("lesson-offline"), [](int) { return true; });

        MiraboAppTour::Step waiting;
        waiting.name = QStringLiteral("lesson-offline-summary");
        waiting.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::ROUND_SUMMARY); };
        // Nothing reached the service: every answer waits in the queue, on the device.
        waiting.check = [&journey](MiraboAppTour&) -> QString {
            if (!sameIds(FlashcardResponseManager::queue(), journey.given))
                return QStringLiteral("the queue does not hold the offline answers");
            // Compares the disk as well as the queue: answers held only in memory would be lost if
            // the client were closed now.
            if (!sameIds(storedAnswers(), journey.given))
                return QStringLiteral("the user's store does not hold the offline answers");
            return {};
        };
        waiting.next = [](MiraboAppTour& t) { topAs<RoundSummaryView>(t)->nextRoundTapped(); };
        add(tour, journey, waiting);

        MiraboAppTour::Step offlineAgain;
        offlineAgain.name = QStringLiteral("learn-offline-after-the-lesson");
        offlineAgain.ready = [](MiraboAppTour& t) {
            // This ready also acts: when the summary leads back to the lesson list, it asks for
            // the Learn screen. It may be called many times, but navigates only while the list is
            // on top, and holds once the Learn screen is there and filled.
            if (t.settled() && qobject_cast<BrowseSetsShortView*>(t.top()))
                t.navigate(QuarnViews::LEARN, {}, NavigatorAction::POP_TO_FIRST);
            return on(t, QuarnViews::LEARN) && learnFolders(t);
        };
        offlineAgain.check = [&journey](MiraboAppTour&) -> QString {
            return sameIds(FlashcardResponseManager::queue(), journey.given)
                       ? QString()
                       : QStringLiteral("offline the answers left the queue");
        };
        // A failed QVERIFY records the failure and leaves only this lambda; the tour itself goes
        // on.
        offlineAgain.next = [this](MiraboAppTour&) { QVERIFY(m_service.restart()); };
        add(tour, journey, offlineAgain);

        MiraboAppTour::Step back;
        back.name = QStringLiteral("learn-online-again");
        // Back online the screen flushes the queue: the service acknowledges every answer.
        back.ready = [](MiraboAppTour& t) {
            return QuarnContext::instance().hasNetConnection() && on(t, QuarnViews::LEARN) && learnFolders(t) &&
                   !topAs<BrowseFoldersView>(t)->viewTitle().isLink() && FlashcardResponseManager::queue().isEmpty() &&
                   !FlashcardResponseManager::batchOut();
        };
        back.check = [&journey](MiraboAppTour& t) -> QString {
            if (!QuarnContext::instance().isLogged())
                return QStringLiteral("signed out while offline");
            // The copy on disk must go together with the queue, else the answers could be sent
            // again after a restart.
            if (!storedAnswers().isEmpty())
                return QStringLiteral("acknowledged answers are still stored");
            if (topAs<BrowseFoldersView>(t)->viewTitle().text() != journey.onlineTitle)
                return QStringLiteral("online again, the title reads '%1'").arg(topAs<BrowseFoldersView>(t)->viewTitle().text());
            return {};
        };
        add(tour, journey, back);

        MiraboAppTour::Step schedule;
        schedule.name = QStringLiteral("learn-with-the-offline-answers");
        // The reload on reconnecting asks for the counts once the service has taken the answers.
        schedule.ready = [](MiraboAppTour& t) {
            const auto tutorial = on(t, QuarnViews::LEARN) ? tutorialFolder(t) : std::nullopt;
            // From 3 done and 2 remaining, the five offline answers, all known, must lead to 0
            // remaining and 5 done. The wait is on remaining; the check then looks at done.
            return tutorial && tutorial->remainingToday == 0;
        };
        schedule.check = [&journey](MiraboAppTour& t) -> QString {
            const client::Folder now = *tutorialFolder(t);
            if (int(now.doneToday) != int(journey.given.size()))
                return QStringLiteral("the tutorial reads %1 done of %2").arg(now.doneToday).arg(journey.given.size());
            return learnStackDepth(t) == 1 ? QString() : QStringLiteral("the Learn screen is not alone in the stack");
        };
        add(tour, journey, schedule);

        bool done = false;
        // -1 is no possible outcome, so a tour that never finishes cannot be taken for one with 0
        // failures.
        int failures = -1;
        connect(&tour, &MiraboAppTour::finished, this, [&](int f) {
            failures = f;
            done = true;
        });
        tour.run();
        // Keeps the event loop turning while the tour works, for up to 180 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(done, 180000);
        QCOMPARE(failures, 0);
        // One line for each step: 20 single ones and two rounds of 5 make 30. A step added or
        // taken out, or another kLessonSize, changes this number.
        QCOMPARE(lines.size(), 30);
        window.deactivate();
    }
};

QTEST_MAIN(TestAccountJourney)
#include "tst_account_journey.moc"
