// Multiple choice, typing and retyping on their screens under QTest input, each through a whole
// round, with the answers and thinking times as they reach the queue.
#include "LearnHarness.h"

#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/utils/Locale.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/controls/ChooseQuizControls.h"
#include "app/views/learn/controls/QuestionComp.h"
#include "app/views/learn/controls/TextInputQuizControls.h"
#include "app/comps/EmptyAwareList.h"
#include "support/ScreenInput.h"

#include <QLineEdit>

using namespace app;
using testsupport::LearnHarness;
using testsupport::lesson;

namespace {

QString text(const QString& key) { return Locale::getString(key); }

ChooseQuizControls* choose(LearnHarness& h) { return qobject_cast<ChooseQuizControls*>(h.quiz()->quizControls()); }
TextInputQuizControls* typing(LearnHarness& h) { return qobject_cast<TextInputQuizControls*>(h.quiz()->quizControls()); }

void tapRow(LearnHarness& h, int row) {
    EmptyAwareList* list = choose(h)->list();
    QWidget* viewport = list->viewport();
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QVERIFY2(r.isValid() && viewport->rect().contains(r.center()), "the row is in view");
    testsupport::click(viewport, r.center());
    h.settle();
}

void type(LearnHarness& h, const QString& written) {
    auto* editor = qobject_cast<QLineEdit*>(typing(h)->answerInput()->textInput()->editor());
    QVERIFY(editor && editor->isEnabled());
    editor->setFocus();
    QTest::keyClicks(editor, written);
    QTest::keyClick(editor, Qt::Key_Return);
    h.settle();
}

} // namespace

class TestModeScreens : public QObject {
    Q_OBJECT
private slots:
    void multipleChoiceWholeRound();
    void typingWholeRound();
    void retypingThroughTheRound();
    void multipleChoiceKeepsPortraitWhileActive();
};

// Six flashcards: right, wrong, right, ... picked in the list; a second tap on the list (or
// "go") sends the pick's verdict.
void TestModeScreens::multipleChoiceWholeRound() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_CHOOSE, lesson(6));
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_CHOOSE);
    QStringList expected;
    for (int i = 0; i < 6; ++i) {
        ChooseQuizControls* controls = choose(h);
        QCOMPARE(controls->rows().size(), 4);
        QVERIFY(!controls->mainButton()->isVisible()); // "go" only after a pick
        const bool right = i % 2 == 0;
        const int row = right ? controls->correctAnswerAt() : (controls->correctAnswerAt() == 0 ? 1 : 0);
        const int thinking = 800 + 100 * i;
        h.now += thinking;
        tapRow(h, row);
        QVERIFY(h.quiz()->answerRevealed());
        QVERIFY(h.quiz()->quizComp()->answered());
        h.now += 2000;
        if (i % 3 == 0)
            tapRow(h, row); // the list again
        else
            h.click(controls->mainButton());
        expected << QStringLiteral("%1 %2 CHOOSE %3").arg(i + 1).arg(right ? 1 : 0).arg(thinking);
        QCOMPARE(h.queued(), expected);
    }
    QCOMPARE(h.activeClass(), QuarnViews::ROUND_SUMMARY);
    QCOMPARE(session->goodInRound, 3);
    QCOMPARE(session->badInRound, 3);
    // The next round holds the three wrong ones: fewer than five in the session? No: six, so it
    // stays in multiple choice.
    h.click(h.summary()->nextRound());
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_CHOOSE);
}

// Typing: the answer typed and Enter; a wrong one offers "I'm right", which sends it as right.
void TestModeScreens::typingWholeRound() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_TEXT, lesson(3));
    const QStringList written{"dog", "Cat", "horse "};
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        const int thinking = 3000 + i;
        h.now += thinking;
        type(h, written[i]);
        QVERIFY(h.quiz()->answerRevealed());
        h.now += 1500;
        if (i == 1) {
            // "Cat" for "cat": letter case counts; the learner overrules the verdict.
            auto* mine = h.button(text("im_right"));
            QVERIFY(mine);
            h.click(mine);
        } else {
            QVERIFY(!h.button(text("im_right")));
            h.click(typing(h)->mainButton());
        }
        expected << QStringLiteral("%1 1 TEXT %2").arg(i + 1).arg(thinking);
        QCOMPARE(h.queued(), expected);
    }
    QCOMPARE(h.activeClass(), QuarnViews::ROUND_SUMMARY);
    QCOMPARE(h.summary()->summary()->correctPercent(), 100);
    QVERIFY(!session->hasMoreFlashcards());
}

// Retyping moves the position only; "back" moves back; on the last flashcard it stops.
void TestModeScreens::retypingThroughTheRound() {
    LearnHarness h;
    auto session = h.start(QuarnViews::QUIZ_COPY, lesson(3));
    h.now += 1000;
    type(h, "dog");
    h.click(typing(h)->mainButton());
    QCOMPARE(h.quiz()->currentFlashcard()->id, 2u);
    h.now += 700;
    type(h, "kat");
    auto* back = qobject_cast<CopyQuizControls*>(typing(h))->prevButton();
    h.click(back);
    QCOMPARE(h.quiz()->currentFlashcard()->id, 1u);
    type(h, "dog");
    h.click(typing(h)->mainButton());
    type(h, "cat");
    h.click(typing(h)->mainButton());
    QCOMPARE(h.quiz()->currentFlashcard()->id, 3u);
    type(h, "horse"); // Enter still reveals on the last
    QVERIFY(h.quiz()->answerRevealed());
    QVERIFY(!typing(h)->mainButton()->isEnabled());
    QCOMPARE(h.queued(), (QStringList{"1 1 COPY 1000", "2 0 COPY 700", "1 1 COPY 0", "2 1 COPY 0"}));
    QCOMPARE(session->goodInRound + session->badInRound, 0);
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_COPY);
}

void TestModeScreens::multipleChoiceKeepsPortraitWhileActive() {
    LearnHarness h;
    h.start(QuarnViews::QUIZ_CHOOSE, lesson(6));
    QVERIFY(ChooseQuizView::portraitLocked());
    h.chooseFromMenu(QuizViewBase::MENU_FIRST_MODE + 1);
    h.settle();
    QCOMPARE(h.activeClass(), QuarnViews::QUIZ_TRUE_FALSE);
    QVERIFY(!ChooseQuizView::portraitLocked());
}

QTEST_MAIN(TestModeScreens)
#include "tst_modescreens.moc"
#include "moc_LearnHarness.cpp"
