// The one-button control and the browsing and self-evaluation controls under QTest input: what
// they send to the screen, their thinking times, their buttons and their layout.
#include "app/learning/QuizViewData.h"
#include "app/views/QuarnViews.h"
#include "app/views/learn/controls/LookingControls.h"
#include "app/views/learn/controls/TrueFalseQuizControls.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"

#include "ControlsTestSupport.h"
#include "support/ScreenInput.h"

#include <QImage>
#include <QtTest>

using app::QuizAnswerData;
using platform::ui::Button;
using namespace testsupport;

namespace {

// Controls with the verdict and vibration a test gives, and the backward answer reachable.
class ProbeControls : public app::BasicQuizControls {
public:
    // Both values are read through the overrides whenever the controls ask, so a test can change
    // them between two presses.
    bool correct = true;
    // Off by default, so tests that don't deal with vibration needn't install a recorder.
    bool vibrates = false;
    using BasicQuizControls::BasicQuizControls;
    using BasicQuizControls::previousHandler;
    bool isAnswerCorrect() const override { return correct; }
    bool vibrateOnError() const override { return vibrates; }
};

// Unlike a bench with its own shell, this one relies on the texts and skins that initTestCase()
// loaded. The controls are a child of the screen, which deletes them.
template <typename T>
struct Bench {
    RecordingScreen screen;
    T* controls;
    ManualClock time;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();

    // Clock and session go in before the flashcard, since the thinking time counts from the
    // handover and the browsing buttons read the session then. A test that changes the session's
    // flags afterwards has to call newFlashcard() again for them to take effect.
    Bench() {
        controls = new T(&screen);
        controls->setClock(time.clock());
        controls->setQuizData(session);
        screen.resize(480, 300);
        controls->setGeometry(0, 0, 480, controls->sizeHint().height());
        screen.show();
        newFlashcard(*controls, card(1, "kot", "cat"));
    }
    // A hidden or disabled button would swallow the click without a trace and the test would fail
    // later on a missing answer, so its state is checked first.
    void click(Button* b) {
        QVERIFY2(b->isVisible(), "the button is in view");
        QVERIFY2(b->isEnabled(), "the button takes presses");
        testsupport::click(b, b->rect().center());
    }
};

// Gives a braced list the type that QCOMPARE needs to compare it with the recorded answers. The
// call's parentheses also keep the commas of the list from splitting the macro's arguments.
QList<QuizAnswerData> answers(std::initializer_list<QuizAnswerData> list) { return QList<QuizAnswerData>(list); }

} // namespace

// Most of the sequences are the same: a flashcard is handed over, the first press reveals, the
// second sends, and the manual clock shows which moment the thinking time was taken at. A Bench
// per test keeps state from leaking between them.
class TestQuizControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initLooks(); }

    void twoPressesRevealThenSendForward() {
        platform::ui::Density::Override o(240);
        Bench<ProbeControls> b;
        Button* main = b.controls->mainButton();
        QCOMPARE(main->text(), QStringLiteral("show answer"));
        QCOMPARE(main->styleName(), QStringLiteral("grayButton2 quizFont"));
        b.time.advance(1200);
        b.click(main);
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(b.screen.answers.isEmpty());
        QVERIFY(b.controls->answered());
        QCOMPARE(main->text(), QStringLiteral("next"));
        QCOMPARE(main->styleName(), QStringLiteral("greenButton2 quizFont"));
        b.time.advance(5000);
        b.click(main);
        QCOMPARE(b.screen.shows, 1);
        // The time was fixed at the reveal: 1200, without the 5000 ms spent looking at the answer.
        QCOMPARE(b.screen.answers, answers({{true, true, 1200}}));
        // A wrong verdict turns "next" red.
        newFlashcard(*b.controls, card(2, "pies", "dog"), 1);
        // Changed after the handover but before the reveal, which is when the style of "next" is
        // chosen.
        b.controls->correct = false;
        b.click(main);
        QCOMPARE(main->styleName(), QStringLiteral("redButton2 quizFont"));
        b.click(main);
        // The clock hasn't moved since the second flashcard was handed over, hence 0: the time
        // starts again with the flashcard.
        QCOMPARE(b.screen.answers.last(), (QuizAnswerData{false, true, 0}));
    }

    // The second reveal shows the answer again, hence two shows, but doesn't measure again: the
    // answer carries 800, not 3800.
    void revealAfterFlipBackKeepsTheFirstThinkingTime() {
        Bench<ProbeControls> b;
        b.time.advance(800);
        b.click(b.controls->mainButton());
        QCOMPARE(b.controls->thinkingTime(), 800u);
        b.controls->setAnswered(false); // the screen turned the face back
        b.time.advance(3000);
        b.click(b.controls->mainButton());
        QCOMPARE(b.screen.shows, 2);
        b.click(b.controls->mainButton());
        QCOMPARE(b.screen.answers, answers({{true, true, 800}}));
    }

    // Flipped by the screen: nothing goes out and the clock runs on to the sending.
    void answerWithoutRevealCarriesTheTimeToTheSending() {
        Bench<ProbeControls> b;
        b.time.advance(700);
        // This is the call the screen makes when it flips the face itself. It changes the button
        // but sends no event, and unlike a press it doesn't stop the time: 700 before the flip and
        // 300 after it make 1000.
        b.controls->setAnswered(true);
        QCOMPARE(b.screen.shows, 0);
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("next"));
        b.time.advance(300);
        QCOMPARE(b.controls->thinkingTime(), 1000u);
        b.click(b.controls->mainButton());
        QCOMPARE(b.screen.shows, 0);
        QCOMPARE(b.screen.answers, answers({{true, true, 1000}}));
    }

    // The basic controls have no backward answer, so the handler sends an ordinary forward one,
    // even before a reveal.
    void backwardWithoutBackwardAnswersGoesForward() {
        Bench<ProbeControls> b;
        b.controls->previousHandler();
        QCOMPARE(b.screen.answers, answers({{true, true, 0}}));
    }

    // Two reveals of one flashcard give two vibrations of 100 ms when the verdict is wrong and the
    // mode vibrates. Either condition missing means none.
    void everyWrongRevealVibrates_data() {
        QTest::addColumn<bool>("vibrates");
        QTest::addColumn<bool>("correct");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("wrong, vibrating mode") << true << false << QList<int>{100, 100};
        QTest::newRow("right, vibrating mode") << true << true << QList<int>{};
        QTest::newRow("wrong, quiet mode") << false << false << QList<int>{};
    }
    void everyWrongRevealVibrates() {
        QFETCH(bool, vibrates);
        QFETCH(bool, correct);
        QFETCH(QList<int>, expected);
        // Installed before the presses, so that both reveals reach the recorder.
        auto native = std::make_shared<VibrationRecorder>();
        app::NativeUtilFactory::setInstance(native);
        Bench<ProbeControls> b;
        b.controls->vibrates = vibrates;
        b.controls->correct = correct;
        b.click(b.controls->mainButton());
        b.controls->setAnswered(false);
        b.click(b.controls->mainButton());
        QCOMPARE(native->vibrations, expected);
        // The factory is global, so the recorder is taken out again before other tests run.
        app::NativeUtilFactory::setInstance(nullptr);
    }

    // A second press before the screen hands over the next flashcard sends nothing more.
    void oneAnswerPerFlashcardShown() {
        Bench<app::LookingControls> b;
        b.session->first = false;
        newFlashcard(*b.controls, card(2, "pies", "dog"), 1);
        // Going back needs no reveal: the first press sends at once, and the second is ignored
        // because an answer for this flashcard has gone out.
        b.click(b.controls->prevButton());
        b.click(b.controls->prevButton());
        QCOMPARE(b.screen.answers.size(), 1);
        newFlashcard(*b.controls, card(1, "kot", "cat"), 0);
        // The handover opens the controls for one more answer. These two presses are a reveal and
        // a send, so the total rises from 1 to 2.
        b.click(b.controls->mainButton());
        b.click(b.controls->mainButton());
        QCOMPARE(b.screen.answers.size(), 2);
    }

    void newFlashcardStartsUnrevealed() {
        Bench<ProbeControls> b;
        b.click(b.controls->mainButton());
        // Without this step a time left over from the previous flashcard would also read 0, and
        // the check on the thinking time below would prove nothing.
        b.time.advance(400);
        newFlashcard(*b.controls, card(5, "dom", "house"), 3);
        QVERIFY(!b.controls->answered());
        QVERIFY(!b.controls->hasBeenAnswered());
        QCOMPARE(b.controls->index(), 3);
        QCOMPARE(b.controls->flashcard().id, 5u);
        QCOMPARE(b.controls->thinkingTime(), 0u);
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("show answer"));
    }

    // A screen that hands over the next flashcard while it takes the answer (no later frame).
    void nextFlashcardDuringTheAnswerIsKept() {
        Bench<ProbeControls> b;
        // The handover happens inside the dispatch of the answer, so the controls receive a new
        // flashcard before their own press handler has returned. Any resetting or marking they did
        // after the dispatch would land on flashcard 9 and spoil its unrevealed state.
        auto h = b.screen.addEventListener(app::QuizEvent::RESPOND_TO_FLASHCARD, [&](platform::Event&) {
            newFlashcard(*b.controls, card(9, "las", "forest"), 1);
        });
        b.click(b.controls->mainButton());
        b.click(b.controls->mainButton());
        QCOMPARE(b.controls->flashcard().id, 9u);
        QVERIFY(!b.controls->answered());
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("show answer"));
    }

    void layoutAtTwoDensities_data() { addGalleryDensities(); }
    void layoutAtTwoDensities() {
        QFETCH(int, density);
        platform::ui::Density::Override o(density);
        const double s = density / 240.0;
        const int width = int(480 * s);
        const int pad = int(20 * s);
        // The gap scales from a base of 160 while the padding scales from 240: at density 240 they
        // are 15 and 20, at 480 they are 30 and 40.
        const int gap = int(10.0 * density / 160);
        const int bh = app::SizeUtil::defaultButtonHeight();

        Bench<ProbeControls> basic;
        basic.controls->resize(width, bh);
        QCOMPARE(basic.controls->sizeHint().height(), bh);
        QCOMPARE(basic.controls->mainButton()->geometry(), QRect(pad, 0, width - 2 * pad, bh));

        Bench<app::LookingControls> looking;
        looking.controls->resize(width, bh);
        // Whole-number division can drop a pixel. At 240 this is (480 - 40 - 15) / 2 = 212, so the
        // buttons start at 20 and 248 and the middle space is 16 instead of 15. The right button
        // is therefore placed from the right edge; at 480 the width is 425 and nothing is lost.
        const int each = (width - 2 * pad - gap) / 2;
        QCOMPARE(looking.controls->prevButton()->geometry(), QRect(pad, 0, each, bh));
        QCOMPARE(looking.controls->mainButton()->geometry(), QRect(width - pad - each, 0, each, bh));

        Bench<app::TrueFalseQuizControls> tf;
        tf.controls->resize(width, bh);
        // The pair of verdict buttons takes its place after the reveal, so the press has to come
        // before their geometry is compared.
        tf.click(tf.controls->mainButton());
        QCOMPARE(tf.controls->falseButton()->geometry(), QRect(pad, 0, each, bh));
        QCOMPARE(tf.controls->trueButton()->geometry(), QRect(width - pad - each, 0, each, bh));

        // A layout pass without room leaves the buttons where they were.
        tf.controls->resize(0, 0);
        // Lets a pending layout pass run; otherwise the comparison could look at the old geometry
        // simply because nothing had happened yet.
        QCoreApplication::processEvents();
        QCOMPARE(tf.controls->trueButton()->geometry(), QRect(width - pad - each, 0, each, bh));

        // The pictures: every control in its states.
        auto save = [&](QWidget* w, const QString& name) {
            // The size is set for each picture, which also brings the self-evaluation controls
            // back from the 0 by 0 they were given above.
            w->resize(width, bh);
            QVERIFY(saveRender(w, density, name));
        };
        save(basic.controls, "basic_unrevealed");
        basic.click(basic.controls->mainButton());
        save(basic.controls, "basic_revealed_right");
        // The flag is set before the handover, because that is when the back button is switched
        // off.
        looking.session->first = true;
        newFlashcard(*looking.controls, card(1, "kot", "cat"));
        save(looking.controls, "looking_first");
        save(tf.controls, "truefalse_revealed");
    }

    // The label is kept for the class and not looked up per object: controls built after the
    // switch to Polish still read "show answer".
    void labelsKeepTheirFirstLanguage() {
        app::TrueFalseQuizControls first;
        QCOMPARE(first.mainButton()->text(), QStringLiteral("show answer"));
        app::Locale::reset();
        app::Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("pl-PL")});
        app::Locale::initialize();
        // Makes sure the Polish texts are really in use; if they weren't, the check on the later
        // controls would pass without showing anything.
        QVERIFY(app::Locale::getString("show") != QStringLiteral("show answer"));
        app::TrueFalseQuizControls later;
        QCOMPARE(later.mainButton()->text(), QStringLiteral("show answer"));
        // The language is global to the program, so English is restored for the tests that follow.
        app::Locale::reset();
        initLooks();
    }

    // Browsing: "back" on the left, "next" on the right, every answer right.
    void browsingBackIsDisabledOnTheFirstOnly_data() {
        QTest::addColumn<bool>("first");
        QTest::newRow("first flashcard") << true;
        QTest::newRow("another flashcard") << false;
    }
    void browsingBackIsDisabledOnTheFirstOnly() {
        QFETCH(bool, first);
        Bench<app::LookingControls> b;
        b.session->first = first;
        newFlashcard(*b.controls, card(2, "pies", "dog"), first ? 0 : 1);
        QVERIFY(b.controls->prevButton()->isVisible());
        QCOMPARE(b.controls->prevButton()->isEnabled(), !first);
        b.click(b.controls->mainButton());
        // The reveal must not switch "go back" on for the first flashcard, nor off for another.
        QCOMPARE(b.controls->prevButton()->isEnabled(), !first);
        if (!first) {
            b.time.advance(250);
            b.click(b.controls->prevButton());
            // Backward, and right as browsing judges it. The reveal came with the clock still at
            // the handover, so the time is 0 and the 250 ms after it don't count.
            QCOMPARE(b.screen.answers, answers({{true, false, 0}}));
            // Sending doesn't reset the controls; they stay revealed until the next flashcard
            // arrives.
            QVERIFY(b.controls->answered());
        }
    }

    // The screen's own session state, read as it moves on.
    void browsingReadsTheSessionState() {
        Bench<app::LookingControls> b;
        auto session = std::make_shared<app::QuizViewData>();
        session->usingFlashcards({card(1, "kot", "cat"), card(2, "pies", "dog")}, false);
        session->usingMode(app::QuarnViews::QUIZ_LOOKING);
        b.controls->setQuizData(std::shared_ptr<const app::QuizViewData>(session));
        newFlashcard(*b.controls, *session->getCurrentFlashcard(), 0);
        QVERIFY(!b.controls->prevButton()->isEnabled());
        b.click(b.controls->mainButton());
        b.click(b.controls->mainButton());
        // Done by hand here, since the recording screen just stores answers: it moves the session
        // to its second flashcard, which is then no longer the first and is the last of two.
        session->answeredFlashcard(true, true);
        newFlashcard(*b.controls, *session->getCurrentFlashcard(), 1);
        QVERIFY(b.controls->prevButton()->isEnabled());
        b.click(b.controls->mainButton());
        // On the last flashcard the reveal leaves nothing to go forward to, so "next" is switched
        // off.
        QVERIFY(!b.controls->mainButton()->isEnabled());
    }

    void browsingStopsOnTheLast() {
        Bench<app::LookingControls> b;
        b.session->last = true;
        newFlashcard(*b.controls, card(2, "pies", "dog"), 4);
        Button* go = b.controls->mainButton();
        // Being on the last flashcard isn't enough to switch the button off: it is still needed
        // for the reveal.
        QVERIFY(go->isEnabled());
        b.click(go);
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(!go->isEnabled());
        QCOMPARE(go->text(), QStringLiteral("next"));
        QCOMPARE(go->styleName(), QStringLiteral("grayButton2 quizFont"));
        b.click(b.controls->prevButton());
        QCOMPARE(b.screen.answers, answers({{true, false, 0}}));
    }

    // The counterpart to stopping on the last flashcard: when the screen does the flip, the button
    // stays enabled and its press sends a forward answer. The time runs up to that press, which
    // gives 900.
    void browsingLastFlippedByTapStillSends() {
        Bench<app::LookingControls> b;
        b.session->last = true;
        newFlashcard(*b.controls, card(2, "pies", "dog"), 4);
        b.controls->setAnswered(true);
        QVERIFY(b.controls->mainButton()->isEnabled());
        b.time.advance(900);
        b.click(b.controls->mainButton());
        QCOMPARE(b.screen.shows, 0);
        QCOMPARE(b.screen.answers, answers({{true, true, 900}}));
    }

    // The basic controls change both label and colour at the reveal; browsing keeps "next" in gray
    // throughout, so the two presses look the same but do different things.
    void browsingGoKeepsItsLook() {
        Bench<app::LookingControls> b;
        Button* go = b.controls->mainButton();
        QCOMPARE(go->text(), QStringLiteral("next"));
        QCOMPARE(go->styleName(), QStringLiteral("grayButton2 quizFont"));
        QCOMPARE(b.controls->prevButton()->text(), QStringLiteral("go back"));
        b.click(go);
        QCOMPARE(go->text(), QStringLiteral("next"));
        QCOMPARE(go->styleName(), QStringLiteral("grayButton2 quizFont"));
        b.click(go);
        QCOMPARE(b.screen.answers.size(), 1);
        QVERIFY(b.screen.answers[0].correct && b.screen.answers[0].forward);
    }

    // Self evaluation: "show answer", then "revise" or "I know".
    void selfEvaluationVerdicts_data() {
        QTest::addColumn<bool>("known");
        QTest::newRow("I know") << true;
        QTest::newRow("revise") << false;
    }
    // The verdict comes from which button is pressed, and the time from the reveal: 2100, without
    // the 500 ms taken to decide.
    void selfEvaluationVerdicts() {
        QFETCH(bool, known);
        Bench<app::TrueFalseQuizControls> b;
        auto* c = b.controls;
        QVERIFY(c->mainButton()->isVisible());
        QVERIFY(!c->falseButton()->isVisible() && !c->trueButton()->isVisible());
        b.time.advance(2100);
        b.click(c->mainButton());
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(!c->mainButton()->isVisible());
        QCOMPARE(c->falseButton()->text(), QStringLiteral("revise"));
        QCOMPARE(c->trueButton()->text(), QStringLiteral("I know"));
        // Compares edges and not just positions, so overlapping buttons would fail too.
        QVERIFY(c->falseButton()->geometry().right() < c->trueButton()->geometry().left());
        b.time.advance(500);
        b.click(known ? c->trueButton() : c->falseButton());
        QCOMPARE(b.screen.answers, answers({{known, true, 2100}}));
    }

    // Flipping back swaps the verdict buttons for "show answer" again. The second reveal is
    // reported to the screen, but the time stays at the first one: 300, not 1300.
    void selfEvaluationFlipBackShowsShowAgain() {
        Bench<app::TrueFalseQuizControls> b;
        auto* c = b.controls;
        b.time.advance(300);
        b.click(c->mainButton());
        c->setAnswered(false);
        QVERIFY(c->mainButton()->isVisible());
        QVERIFY(!c->trueButton()->isVisible());
        b.time.advance(1000);
        b.click(c->mainButton());
        QCOMPARE(b.screen.shows, 2);
        b.click(c->falseButton());
        QCOMPARE(b.screen.answers, answers({{false, true, 300}}));
    }
};

QTEST_MAIN(TestQuizControls)
#include "tst_quizcontrols.moc"
