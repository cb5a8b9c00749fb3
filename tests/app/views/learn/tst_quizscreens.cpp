#include "LearnHarness.h"

#include "app/globals/QuarnSettings.h"
#include "app/learning/LearningSettings.h"
#include "app/model/Setting.h"
#include "app/utils/Locale.h"
#include "app/views/learn/LearnModeSelectionEvent.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/controls/ProgressBar.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "client/api/BinaryDataCommand.h"
#include "client/api/ResponseCache.h"
#include "client/api/UriEncoding.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LoadImage.h"
#include "platform/ui/Picture.h"
#include "client/event/DownloadEvents.h"
#include "app/utils/ContextUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewMenu.h"
#include "support/ScreenInput.h"

#include <QLabel>

using namespace app;
using testsupport::LearnHarness;
using testsupport::lesson;

namespace {

// Expected labels come from the same Locale lookup as the keys on the screens, so the checks do
// not depend on the wording of a translation.
QString text(const QString& key) { return Locale::getString(key); }

// Looks through the recorded facade calls and counts those whose command is a batch of answers; a
// command of another type casts to null and adds nothing.
int batchesSent(const LearnHarness& h) {
    int n = 0;
    for (const auto& c : h.shell.facade->calls)
        n += std::dynamic_pointer_cast<client::RespondToFlashcardsBatch>(c.command) ? 1 : 0;
    return n;
}

// Two flashcards whose sides have recordings, heard before (in the response cache). Nothing plays
// by itself, so that what plays is what the taps asked for.
QList<client::Flashcard> withRecordings(LearnHarness& h) {
    QuarnSettings::setValue(Setting::AUTOPLAY, false);
    QList<client::Flashcard> cards = lesson(2);
    for (client::Flashcard& card : cards) {
        card.question.audio = QStringLiteral("https://media.test/q%1.mp3").arg(card.id);
        card.answer.audio = QStringLiteral("https://media.test/a%1.mp3").arg(card.id);
        for (const QString& link : {card.question.audio, card.answer.audio}) {
            // The bytes carry the encoded link, while the command they are stored under is built
            // from the plain link.
            const client::BinaryData bytes(client::encodeURI(link), QByteArray("ID3-sound"), false);
            ContextUtils::cache(*h.shell.context)
                ->put(QVariant::fromValue(bytes), client::BinaryDataCommand(link, client::BinaryDataEvent::SOUND));
        }
    }
    return cards;
}

// One touch screen for the whole run, as the test library means it; the application owns it.
QPointingDevice* touchScreen() {
    static QPointingDevice* const device = [] {
        QPointingDevice* made = QTest::createTouchDevice();
        made->setParent(qApp);
        return made;
    }();
    return device;
}

// Fingers on the screen, in its coordinates: all down in one event, lifted one by one.
struct Fingers {
    QPointingDevice* device;
    QWidget* screen;
    // With liftedAt empty the fingers lift where they went down. Otherwise it needs one point for
    // each finger, because it is read with the same index as points.
    void tap(const QList<QPoint>& points, const QList<QPoint>& liftedAt = {}) {
        {
            // The touch sequence sends its event when it is destroyed, so the inner block makes
            // all the presses go out together before the first finger lifts.
            auto down = QTest::touchEvent(screen->window(), device);
            for (int i = 0; i < points.size(); ++i)
                down.press(i, points.at(i), screen);
        }
        // One event per lifted finger. With two fingers the first pass releases finger 0 and
        // reports finger 1 as stationary; the second pass releases finger 1 and leaves out finger
        // 0, which is already up.
        for (int lifted = 0; lifted < points.size(); ++lifted) {
            auto up = QTest::touchEvent(screen->window(), device);
            for (int i = 0; i < points.size(); ++i) {
                if (i == lifted)
                    up.release(i, liftedAt.isEmpty() ? points.at(i) : liftedAt.at(i), screen);
                else if (i > lifted)
                    up.stationary(i);
            }
        }
    }
};

} // namespace

class TestQuizScreens : public QObject {
    Q_OBJECT
private slots:
    void selfEvaluationWholeRound();
    void browsingWholeRound();
    void thresholdEndsTheRoundEarly();
    void tapsTurnTheFaceOnlyInTheBand();
    // Qt Test calls this first and then runs twoFingerTapPlays once for each row it adds.
    void twoFingerTapPlays_data();
    void twoFingerTapPlays();
    void oneFingerTouchesTurnAndPress();
    void modeChangeFromTheMenu();
    void multipleChoiceRefusedForSmallRounds();
    void exchangeQuestionAndAnswer();
    void reportNeedsASignedInUser();
    void deactivationFlushesTheQueue();
    void summaryStartsTheNextRoundOrEnds();
    void emptySessionEndsAtOnce();
    void modeToastOnlyOnTheFirstScreen();
    void picturesComeFromTheSessionMemory();
};

// Self evaluation, five flashcards: every answer reaches the queue with its verdict and the time
// from the flashcard's arrival to the reveal; the round summary follows the last answer.
void TestQuizScreens::selfEvaluationWholeRound() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(5));
    QuizViewBase* screen = h.quiz();
    QVERIFY(screen);
    QCOMPARE(screen->questionNoLabel()->text(), text("round") + " 1\n1/5");
    QCOMPARE(screen->setLabel()->text(), QStringLiteral("Animals"));
    QCOMPARE(h.shell.native->toasts, QStringList{Locale::getString("learn_mode", {text("true_false_mode")})});

    // R stands for "known" and W for "unknown": three of five are right, which gives the 60
    // percent checked at the end.
    const QString verdicts = "RWRRW";
    QStringList expected;
    for (int i = 0; i < verdicts.size(); ++i) {
        QCOMPARE(screen->currentFlashcard()->id, quint32(i + 1));
        QVERIFY(!h.button(text("known"))); // before the reveal only "show answer"
        // The times run 1200, 1450, 1700, 1950, 2200. Since no two are equal, a time taken from
        // the wrong flashcard would not match.
        const int thinking = 1200 + 250 * i;
        h.now += thinking;
        h.click(h.button(QuizControls::LABEL_SHOW()));
        QVERIFY(screen->answerRevealed());
        QVERIFY(screen->quizComp()->answered());
        h.now += 4000; // the time to press the verdict does not count
        const bool right = verdicts.at(i) == u'R';
        h.click(h.button(text(right ? "known" : "unknown")));
        expected << QStringLiteral("%1 %2 IFKNOW %3").arg(i + 1).arg(right ? 1 : 0).arg(thinking);
        // The whole queue is compared after each verdict, so a lost, doubled or reordered entry
        // shows at the flashcard that caused it.
        QCOMPARE(h.queued(), expected);
        // After the last verdict the summary replaces this screen, so its labels and progress bar
        // are read only while flashcards remain.
        if (i + 1 < verdicts.size()) {
            QCOMPARE(screen->questionNoLabel()->text(), text("round") + QStringLiteral(" 1\n%1/5").arg(i + 2));
            QCOMPARE(screen->progressBar()->good() + screen->progressBar()->bad(), quint32(i + 1));
        }
    }
    QCOMPARE(h.activeClass(), QuarnViews::ROUND_SUMMARY);
    QCOMPARE(h.navigations.last()->action(), NavigatorAction::REPLACE);
    QCOMPARE(h.summary()->summary()->correctPercent(), 60);
    QCOMPARE(h.summary()->summary()->quizType(), QuarnViews::QUIZ_TRUE_FALSE);
    QCOMPARE(session->goodInRound, 3);
    QCOMPARE(h.shell.native->toasts.size(), 1); // the mode toast once
}

// Browsing three flashcards: "go" reveals and moves on, "back" moves back and is queued too;
// on the last one "go" stops once revealed, and a tap that turns it lets "go" end the round.
void TestQuizScreens::browsingWholeRound() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_LOOKING, lesson(3));
    QuizViewBase* screen = h.quiz();
    auto* go = h.button(QuizControls::LABEL_NEXT());
    auto* back = h.button(QuizControls::LABEL_BACK());
    QVERIFY(go && back);
    QVERIFY(!back->isEnabled());

    // Only the 700 before the reveal is queued for flashcard 1; the 300 that pass before the
    // second "go" are left out.
    h.now += 700;
    h.click(go); // reveal
    h.now += 300;
    h.click(go); // forward
    QCOMPARE(screen->currentFlashcard()->id, 2u);
    QVERIFY(back->isEnabled());
    // Flashcard 2 is left by "back" without being revealed, and still gives an entry, with the 500
    // spent on it.
    h.now += 500;
    h.click(back);
    QCOMPARE(screen->currentFlashcard()->id, 1u);
    QCOMPARE(screen->questionNoLabel()->text(), text("round") + " 1\n1/3");
    // On each flashcard the first "go" reveals and the second moves on. No time passes on
    // flashcard 1 this time, so its second entry has 0.
    h.click(go);
    h.click(go);
    h.now += 900;
    h.click(go);
    h.click(go);
    QCOMPARE(screen->currentFlashcard()->id, 3u);
    h.click(go); // revealed on the last: "go" stops there, "back" still works
    QVERIFY(!go->isEnabled());
    h.click(back);
    QCOMPARE(screen->currentFlashcard()->id, 2u);
    // Back to the last flashcard: one "go" reveals flashcard 2 and the next leaves it, which adds
    // the entry "2 1 LOOKIN 0".
    h.click(go);
    h.click(go);
    // Turned by a tap instead of "go": "go" stays enabled and moves past the last.
    h.now += 400;
    h.tapFace();
    QVERIFY(screen->quizComp()->answered());
    QVERIFY(go->isEnabled());
    // Browsing judges nothing: although its queue entries carry verdict 1, the session counters
    // and the progress bar stay at zero.
    QCOMPARE(session->goodInRound + session->badInRound, 0);
    QCOMPARE(screen->progressBar()->good() + screen->progressBar()->bad(), 0u);
    h.click(go);

    // One entry for each time a flashcard is left, forward or back, and none for a reveal.
    // Flashcard 3 appears twice: left by "back" with 0, then by the last "go" with the 400 that
    // passed before the tap.
    QCOMPARE(h.queued(), (QStringList{"1 1 LOOKIN 700", "2 1 LOOKIN 500", "1 1 LOOKIN 0", "2 1 LOOKIN 900",
                                      "3 1 LOOKIN 0", "2 1 LOOKIN 0", "3 1 LOOKIN 400"}));
    QCOMPARE(h.activeClass(), QuarnViews::ROUND_SUMMARY);
    // With no verdicts counted, both the right and the wrong share are 0 instead of adding up to
    // 100.
    QCOMPARE(h.summary()->summary()->correctPercent(), 0);
    QCOMPARE(h.summary()->summary()->wrongPercent(), 0);
    h.click(h.summary()->nextRound());
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_LOOKING);
    QCOMPARE(session->count(), 3); // the same flashcards again
}

// The threshold counts wrong answers, not answers. With 2 set, the round goes on after "unknown"
// and "known", and the second "unknown" ends it with three of the six flashcards not yet asked.
void TestQuizScreens::thresholdEndsTheRoundEarly() {
    LearnHarness h;
    // Written before the session starts; the check below shows that the session has taken the
    // value over.
    QuarnSettings::setValue(Setting::REPEAT_ROUND_THRESHOLD, 2);
    auto session = h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(6));
    QCOMPARE(session->repeatRoundThreshold(), 2);
    for (const char* verdict : {"unknown", "known", "unknown"}) {
        h.click(h.button(QuizControls::LABEL_SHOW()));
        h.click(h.button(text(verdict)));
    }
    QCOMPARE(h.activeClass(), QuarnViews::ROUND_SUMMARY);
    QCOMPARE(h.queued().size(), 3);
    QVERIFY(session->hasMoreFlashcards());
}

void TestQuizScreens::tapsTurnTheFaceOnlyInTheBand() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(2));
    QuizViewBase* screen = h.quiz();
    QVERIFY(screen->minTapY() < screen->maxTapY());
    QCOMPARE(screen->maxTapY(), screen->quizControlsGroup()->y());
    h.tapFace(); // before the reveal in a counting mode: nothing turns
    QVERIFY(!screen->quizComp()->answered());
    h.click(h.button(QuizControls::LABEL_SHOW()));
    h.tapFace();
    QVERIFY(!screen->quizComp()->answered());
    QVERIFY(!screen->quizControls()->answered());
    QVERIFY(h.button(QuizControls::LABEL_SHOW())); // "show answer" is back
    // A tap above the band (the header row) turns nothing.
    testsupport::click(screen, QPoint(screen->width() / 2, screen->minTapY() - 2));
    h.settle();
    QVERIFY(!screen->quizComp()->answered());
    h.tapFace();
    QVERIFY(screen->quizComp()->answered());
    QVERIFY(h.queued().isEmpty());
}

void TestQuizScreens::twoFingerTapPlays_data() {
    QTest::addColumn<int>("band");      // -1 above the band, 0 in it, 1 on the answer controls
    QTest::addColumn<bool>("moved");    // the fingers slide away before they lift
    QTest::addColumn<bool>("revealed"); // the answer side is in view
    QTest::addColumn<bool>("plays");
    QTest::newRow("on the face") << 0 << false << false << true;
    QTest::newRow("on the face, answer in view") << 0 << false << true << true;
    QTest::newRow("above the band") << -1 << false << false << false;
    QTest::newRow("on the answer controls") << 1 << false << false << false;
    // The fingers go down inside the band, as in the first row, so the movement alone has to stop
    // the playing.
    QTest::newRow("a two-finger swipe") << 0 << true << false << false;
}

// Two fingers tapped together act as the play button: once per tap, on the side in view, and
// without turning the flashcard over.
void TestQuizScreens::twoFingerTapPlays() {
    QFETCH(int, band);
    QFETCH(bool, moved);
    QFETCH(bool, revealed);
    QFETCH(bool, plays);
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, withRecordings(h));
    QuizViewBase* screen = h.quiz();
    if (revealed)
        h.click(h.button(QuizControls::LABEL_SHOW()));
    QVERIFY(screen->playButton()->isEnabled());
    const int y = band < 0 ? screen->minTapY() - 4
                  : band > 0 ? screen->quizControlsGroup()->geometry().center().y()
                             : (screen->minTapY() + screen->maxTapY()) / 2;
    const QList<QPoint> fingers{{screen->width() / 3, y}, {screen->width() * 2 / 3, y}};
    const QList<QPoint> away{fingers.at(0) + QPoint(0, 120), fingers.at(1) + QPoint(0, 120)};
    Fingers touch{touchScreen(), screen};
    const QStringList before = h.player->played;
    const bool answered = screen->quizComp()->answered();

    touch.tap(fingers, moved ? away : QList<QPoint>{});
    h.settle();
    const QString side = revealed ? QString() : client::encodeURI(screen->currentFlashcard()->question.audio);
    QCOMPARE(h.player->played.size(), before.size() + (plays ? 1 : 0));
    if (plays && !revealed)
        QCOMPARE(h.player->played.last(), side);
    if (band <= 0) { // on the controls, the first finger presses their button as one finger would
        QCOMPARE(screen->quizComp()->answered(), answered);
        QCOMPARE(screen->answerRevealed(), revealed);
    }
    QVERIFY(h.queued().isEmpty());

    // A second tap plays once more.
    touch.tap(fingers, moved ? away : QList<QPoint>{});
    h.settle();
    QCOMPARE(h.player->played.size(), before.size() + (plays ? 2 : 0));
}

// One finger on a touch screen: on the face it turns the flashcard (once revealed) and plays
// nothing; on the controls it presses their buttons.
void TestQuizScreens::oneFingerTouchesTurnAndPress() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, withRecordings(h));
    QuizViewBase* screen = h.quiz();
    Fingers touch{touchScreen(), screen};
    const QStringList before = h.player->played;
    const QPoint face(screen->width() / 2, (screen->minTapY() + screen->maxTapY()) / 2);
    touch.tap({face}); // before the reveal: nothing turns
    h.settle();
    QVERIFY(!screen->quizComp()->answered());

    platform::ui::Button* show = h.button(QuizControls::LABEL_SHOW());
    QVERIFY(show);
    touch.tap({show->mapTo(screen, show->rect().center())});
    h.settle();
    QVERIFY(screen->answerRevealed());
    QVERIFY(screen->quizComp()->answered());

    touch.tap({face});
    h.settle();
    QVERIFY(!screen->quizComp()->answered());
    touch.tap({face});
    h.settle();
    QVERIFY(screen->quizComp()->answered());
    QCOMPARE(h.player->played, before);

    platform::ui::Button* known = h.button(text("known"));
    QVERIFY(known);
    touch.tap({known->mapTo(screen, known->rect().center())});
    h.settle();
    QCOMPARE(h.queued().size(), 1);
    QCOMPARE(screen->currentFlashcard()->id, 2u);
}

void TestQuizScreens::modeChangeFromTheMenu() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(6), "p42");
    h.click(h.button(QuizControls::LABEL_SHOW()));
    h.click(h.button(text("known")));
    h.shell.native->toasts.clear();
    QuizViewBase* screen = h.quiz();
    h.chooseFromMenu(QuizViewBase::MENU_FIRST_MODE + 1); // the mode in use: nothing
    h.settle();
    QCOMPARE(h.quiz(), screen);
    h.chooseFromMenu(QuizViewBase::MENU_FIRST_MODE + 0);
    h.settle();
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_LOOKING);
    QCOMPARE(h.navigations.last()->action(), NavigatorAction::REPLACE);
    QCOMPARE(LearningSettings::rememberedMode("p42"), QStringLiteral("QUIZ_LOOKING"));
    QCOMPARE(session->currentMode(), QuarnViews::QUIZ_LOOKING);
    // The same session goes on where the counting mode stopped, with the new mode's toast.
    QCOMPARE(h.quiz()->session(), session);
    QCOMPARE(h.quiz()->currentFlashcard()->id, 2u);
    QCOMPARE(h.shell.native->toasts, QStringList{Locale::getString("learn_mode", {text("looking_mode")})});
}

void TestQuizScreens::multipleChoiceRefusedForSmallRounds() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(4));
    h.shell.native->toasts.clear();
    h.chooseFromMenu(QuizViewBase::MENU_FIRST_MODE + 2);
    h.settle();
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_TRUE_FALSE);
    QCOMPARE(h.shell.native->toasts, QStringList{text("too_little_flashcards")});
}

void TestQuizScreens::exchangeQuestionAndAnswer() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_LOOKING, lesson(3), "s9");
    h.click(h.button(QuizControls::LABEL_NEXT()));
    h.click(h.button(QuizControls::LABEL_NEXT())); // browsing position 2
    h.shell.native->toasts.clear();
    h.chooseFromMenu(QuizViewBase::MENU_SWAP);
    h.settle();
    QCOMPARE(h.navigations.last()->action(), NavigatorAction::NONE);
    QuizViewBase* swapped = h.quiz();
    QVERIFY(swapped);
    QVERIFY(LearningSettings::swapped("s9"));
    QVERIFY(session->switched);
    QCOMPARE(swapped->currentFlashcard()->id, 2u); // the browsing position is kept
    QCOMPARE(swapped->currentFlashcard()->question.text(), QStringLiteral("cat"));
    QCOMPARE(swapped->setLabel()->text(), QStringLiteral("Animals"));
    QVERIFY(h.shell.native->toasts.isEmpty());
    QCOMPARE(LearningSettings::rememberedMode("s9"), QStringLiteral("QUIZ_LOOKING"));
    // Answers of the exchanged flashcard carry its id.
    h.click(h.button(QuizControls::LABEL_NEXT()));
    h.click(h.button(QuizControls::LABEL_NEXT()));
    QCOMPARE(h.queued().last().section(u' ', 0, 0), QStringLiteral("2"));
}

void TestQuizScreens::reportNeedsASignedInUser() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(2));
    h.chooseFromMenu(QuizViewBase::MENU_REPORT);
    QCOMPARE(h.navigations.last()->view(), QuarnViews::REPORT_ERROR);
    QCOMPARE(h.navigations.last()->data().value<quint32>(), 1u);
    h.shell.context->logOut();
    h.shell.native->toasts.clear();
    const int before = int(h.navigations.size());
    h.chooseFromMenu(QuizViewBase::MENU_REPORT);
    QCOMPARE(int(h.navigations.size()), before);
    QCOMPARE(h.shell.native->toasts, QStringList{text("logged_in_only")});
}

void TestQuizScreens::deactivationFlushesTheQueue() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(3));
    h.click(h.button(QuizControls::LABEL_SHOW()));
    h.click(h.button(text("unknown")));
    QCOMPARE(batchesSent(h), 0); // fewer than 20 wait
    // Another view on top deactivates the quiz, and the one waiting answer goes out as a batch
    // without waiting for more.
    h.navigator->pushView(&testsupport::LauncherView::staticMetaObject, {}, platform::ui::Transition::none());
    h.settle();
    QCOMPARE(batchesSent(h), 1);
}

void TestQuizScreens::summaryStartsTheNextRoundOrEnds() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_TRUE_FALSE, lesson(2));
    // One wrong and one right: the summary shows 50 percent, 1 of 2, and only the wrong flashcard
    // is left for the next round.
    for (const char* verdict : {"unknown", "known"}) {
        h.click(h.button(QuizControls::LABEL_SHOW()));
        h.click(h.button(text(verdict)));
    }
    QVERIFY(h.summary());
    QCOMPARE(h.summary()->nextRound()->text(), text("next_round"));
    QCOMPARE(h.summary()->progressInfo(), Locale::getString("progress", {"50", "1", "2"}));
    h.shell.native->toasts.clear();
    h.click(h.summary()->nextRound());
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_TRUE_FALSE);
    QVERIFY(session->hideToast);
    QCOMPARE(session->round, 2);
    // Round 2 counts its own flashcards, so the label reads 1/1 and not 2/2.
    QCOMPARE(h.quiz()->questionNoLabel()->text(), text("round") + " 2\n1/1");
    QVERIFY(h.shell.native->toasts.isEmpty()); // the next round of the same mode: no toast
    h.click(h.button(QuizControls::LABEL_SHOW()));
    h.click(h.button(text("known")));
    QVERIFY(h.summary());
    // With both flashcards known nothing is left to repeat, and the same button now reads "end"
    // and leaves the quiz.
    QCOMPARE(h.summary()->nextRound()->text(), text("end"));
    h.click(h.summary()->nextRound());
    QCOMPARE(h.activeClass(), QStringLiteral("LauncherView"));
    // Only the launcher is left on the stack; neither the quiz screens nor the summaries stay
    // below or above it.
    QCOMPARE(h.navigator->length(), 1);
    // Two answers from the first round and one from the second; the queue runs on across rounds.
    QCOMPARE(h.queued().size(), 3);
}

void TestQuizScreens::emptySessionEndsAtOnce() {
    LearnHarness h;
    // Without flashcards there is no question to show: the summary comes up directly, and its
    // percentage is 0 where 0 of 0 would have no value.
    h.start(QuarnViews::QUIZ_TRUE_FALSE, {});
    QVERIFY(h.summary());
    QCOMPARE(h.summary()->nextRound()->text(), text("end"));
    QCOMPARE(h.summary()->progressInfo(), Locale::getString("progress", {"0", "0", "0"}));
    h.click(h.summary()->nextRound());
    QCOMPARE(h.activeClass(), QStringLiteral("LauncherView"));
    QVERIFY(h.queued().isEmpty());
}

void TestQuizScreens::modeToastOnlyOnTheFirstScreen() {
    LearnHarness h;
    // The session is built by hand here, because hideToast has to be set before the screen that
    // reads it is pushed.
    auto session = ViewData::forQuiz();
    session->usingFlashcards(lesson(2), false);
    session->hideToast = true;
    h.navigator->pushView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session), platform::ui::Transition::none());
    h.settle();
    QVERIFY(h.shell.native->toasts.isEmpty());
    QVERIFY(!h.quiz()->showsToast());
}

// The face takes a picture the session keeps decoded without the response cache (here offline and
// not cached at all), and keeps one it had to read from the cache for the next time.
void TestQuizScreens::picturesComeFromTheSessionMemory() {
    LearnHarness h;
    // With the network off, a picture can come only from the session memory or the response cache.
    h.shell.context->networkMonitor().setAvailable(false);
    QList<client::Flashcard> cards = lesson(2);
    cards[0].question.image = QStringLiteral("https://media.test/cached.jpg");
    cards[1].question.image = QStringLiteral("https://media.test/kept.jpg");
    QImage blue(8, 6, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    // Same size and format as the blue picture but with its own pixels. The colour alone tells
    // later which source a picture came from.
    QImage red = blue.copy();
    red.fill(Qt::red);
    auto session = ViewData::forQuiz();
    session->usingFlashcards(cards, false);
    // Only the first picture goes into the response cache; the second is given to the session
    // alone.
    ContextUtils::cache(*h.shell.context)
        ->put(QVariant::fromValue(client::ImageData(client::encodeURI(cards[0].question.image), blue, false)),
              client::LoadImage(cards[0].question.image));
    session->pictures->keep(client::encodeURI(cards[1].question.image), red);
    h.navigator->pushView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session), platform::ui::Transition::none());
    h.settle();
    QuizViewBase* screen = h.quiz();
    QCOMPARE(screen->quizComp()->image()->image().pixelColor(1, 1), QColor(Qt::blue));
    // Showing the first flashcard moved its picture from the response cache into the session
    // memory under its encoded link.
    QVERIFY(session->pictures->contains(client::encodeURI(cards[0].question.image)));
    h.click(h.button(QuizControls::LABEL_SHOW()));
    h.click(h.button(text("known")));
    QCOMPARE(screen->currentFlashcard()->id, 2u);
    // Red can only come from the session memory, since this link was never put in the cache and
    // the network is off.
    QCOMPARE(screen->quizComp()->image()->image().pixelColor(1, 1), QColor(Qt::red));
}

// QTEST_MAIN supplies main() with the application object that widgets need before they are
// created. The .moc include below it is needed because a class with Q_OBJECT is defined in this
// source file.
QTEST_MAIN(TestQuizScreens)
#include "tst_quizscreens.moc"
#include "moc_LearnHarness.cpp"
