// Typing and retyping: the judging rule as a table, Enter and dictation revealing, the buttons
// of each mode and what they send, under QTest input.
#include "app/comps/FormInputs.h"
#include "app/comps/speech/SpeechButton.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/LearningSettings.h"
#include "app/utils/SizeUtil.h"
#include "app/views/learn/controls/TextInputQuizControls.h"
#include "client/MiraboUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"

#include "ControlsTestSupport.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QLineEdit>
#include <QtTest>

using app::CopyQuizControls;
using app::QuizAnswerData;
using app::TextInputQuizControls;
using app::TextQuizControls;
using namespace testsupport;

namespace {

// One set of controls of type T on a shown screen, with a clock moved by hand, a session and a
// recorder for vibrations. Tests build their own bench, so nothing typed or answered carries over
// from one data row to the next.
template <typename T>
struct Bench {
    ShellFixture shell;
    std::shared_ptr<VibrationRecorder> native = std::make_shared<VibrationRecorder>();
    RecordingScreen screen;
    // Created with the screen as its constructor argument; the bench itself never deletes it.
    T* controls;
    ManualClock time;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();

    explicit Bench(const client::Flashcard& first = card(1, "kot", "the cat")) {
        // The recorder and the English texts go in before the controls are made, since the tests
        // compare literal English prompts and labels and read the vibrations from this recorder.
        app::NativeUtilFactory::setInstance(native);
        englishTexts();
        controls = new T(&screen);
        // Clock and session have to be in place before the first flashcard arrives, because
        // thinking time runs from that arrival: a test that advances 2500 right after building the
        // bench expects 2500 in the answer.
        controls->setClock(time.clock());
        controls->setQuizData(session);
        screen.resize(480, 400);
        controls->setGeometry(0, 0, 480, 300);
        screen.show();
        newFlashcard(*controls, first);
        // The height is taken again after the flashcard is in, from the size hint the controls
        // give with it.
        controls->resize(480, controls->sizeHint().height());
    }
    app::QuarnTextInput* input() const { return controls->answerInput()->textInput(); }
    // Types through the real line editor, so the keys take the same way as a learner's. A QVERIFY
    // that fails in here leaves only this helper; the calling test runs on with the failure
    // recorded.
    void type(const QString& text) {
        QLineEdit* editor = qobject_cast<QLineEdit*>(input()->editor());
        QVERIFY(editor);
        QVERIFY(editor->isEnabled());
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    void enter() { QTest::keyClick(qobject_cast<QLineEdit*>(input()->editor()), Qt::Key_Return); }
    void dictate(const QString& text) {
        // What the speech input does with a recognised text.
        input()->setText(text);
        // The text must be in the input before this event goes out, as the event reveals the
        // answer and the verdict is taken from what the input holds at that moment.
        controls->answerInput()->dispatchEvent(std::make_shared<platform::Event>(app::SpeechInput::RECOGNIZED));
    }
    // Presses a button only if a learner could: a hidden or disabled one fails with its label as
    // the message.
    void click(platform::ui::Button* b) {
        QVERIFY2(b->isVisible() && b->isEnabled(), qPrintable(b->text()));
        testsupport::click(b);
    }
};

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added.
class TestTextInputQuizControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initLooks(); }

    void judgingRule_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("right");
        QTest::newRow("same") << "the cat" << "the cat" << true;
        QTest::newRow("spaces around the writing") << "  the cat \t" << "the cat" << true;
        QTest::newRow("spaces around the answer") << "the cat" << " the cat\r\n" << true;
        QTest::newRow("form feed and line feed trimmed") << "\fthe cat\n" << "the cat" << true;
        QTest::newRow("letter case counts") << "The cat" << "the cat" << false;
        QTest::newRow("accent counts") << "cafe" << "café" << false;
        // The same word to the eye, but the left side is an "e" followed by a combining accent,
        // five code points against four. The rule therefore must not normalise Unicode before
        // comparing.
        QTest::newRow("composed and decomposed differ") << QString::fromUtf8("cafe\u0301") << QString::fromUtf8("caf\u00e9") << false;
        QTest::newRow("Polish diacritic counts") << "zolw" << "żółw" << false;
        QTest::newRow("punctuation counts") << "the cat" << "the cat!" << false;
        QTest::newRow("inner spacing counts") << "the  cat" << "the cat" << false;
        // The answer is not split at the comma, so one of several listed answers is wrong by
        // itself.
        QTest::newRow("several answers: the whole text") << "cat" << "cat, kitty" << false;
        QTest::newRow("several answers written whole") << "cat, kitty" << "cat, kitty" << true;
        // QString::trimmed() would strip U+00A0 as well, so replacing the rule's own trimming with
        // it would turn this row right.
        QTest::newRow("no-break space is not trimmed") << QString::fromUtf8("the cat\u00a0") << "the cat" << false;
        // Both sides are trimmed before they are compared, so blanks against an empty answer count
        // as right.
        QTest::newRow("empty against empty") << "  " << "" << true;
        QTest::newRow("empty against text") << "" << "the cat" << false;
    }
    void judgingRule() {
        QFETCH(QString, written);
        QFETCH(QString, answer);
        QFETCH(bool, right);
        QCOMPARE(TextInputQuizControls::isAnswerRight(written, answer), right);
    }

    // Enter, dictation and "show answer" all reveal; the text in the input is what is judged.
    void revealRoads_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("right");
        QTest::newRow("button, right") << "button" << " the cat" << true;
        QTest::newRow("Enter, right") << "enter" << "the cat " << true;
        QTest::newRow("Enter, wrong") << "enter" << "the dog" << false;
        QTest::newRow("dictation, right") << "dictation" << "the cat" << true;
        QTest::newRow("dictation, wrong") << "dictation" << "The Cat" << false;
    }
    void revealRoads() {
        QFETCH(QString, road);
        QFETCH(QString, written);
        QFETCH(bool, right);
        Bench<TextQuizControls> b;
        // Time before the reveal is the thinking time. The 1000 added further down, after the
        // reveal, must not show up in the answer sent.
        b.time.advance(2500);
        if (road == "dictation") {
            b.dictate(written);
        } else {
            b.type(written);
            if (road == "enter")
                b.enter();
            else
                b.click(b.controls->mainButton());
        }
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(b.controls->answered());
        // Trimming serves the judgement only: " the cat" is right, yet the input keeps its leading
        // space.
        QCOMPARE(b.input()->text(), written);
        QVERIFY(!b.input()->isEnabled());
        QCOMPARE(b.input()->styleName(), right ? QStringLiteral("greenText") : QStringLiteral("redText"));
        QCOMPARE(b.controls->mainButton()->styleName(),
                 right ? QStringLiteral("greenButton2 quizFont") : QStringLiteral("redButton2 quizFont"));
        QCOMPARE(b.controls->trueButton()->isVisible(), !right);
        b.time.advance(1000);
        b.click(b.controls->mainButton());
        // The values are the verdict, the direction and the thinking time. The main button sends
        // true for the direction; "back" in retyping sends false.
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{right, true, 2500}}));
        // The next flashcard: an empty, open input with the prompt.
        newFlashcard(*b.controls, card(2, "pies", "dog"), 1);
        QVERIFY(b.input()->isEnabled());
        QCOMPARE(b.input()->text(), QString());
        QCOMPARE(b.input()->styleName(), QString());
        QVERIFY(!b.controls->trueButton()->isVisible());
    }

    void dictationListensInTheAnswerLanguage() {
        client::Flashcard f = card(1, "kot", "the cat", "pl", "en");
        Bench<TextQuizControls> b(f);
        QCOMPARE(b.controls->answerInput()->lang(), QStringLiteral("en"));
        // Exchanged: the learner writes the question side, in its language.
        newFlashcard(*b.controls, client::MiraboUtil::switchFlashcard(f), 0);
        QCOMPARE(b.controls->answerInput()->lang(), QStringLiteral("pl"));
        b.dictate("kot");
        // Revealing by dictation sends nothing yet; an answer goes out when a button is pressed
        // afterwards.
        QCOMPARE(b.screen.answers.size(), 0);
        QVERIFY(b.controls->isAnswerCorrect());
    }

    void typingImRightSendsRight() {
        Bench<TextQuizControls> b;
        QCOMPARE(b.input()->prompt(), QStringLiteral("type or dictate answer"));
        b.time.advance(1200);
        b.type("the dog");
        b.click(b.controls->mainButton());
        auto* right = b.controls->trueButton();
        QCOMPARE(right->text(), QStringLiteral("I'm right"));
        // QRect::right() is the last pixel inside the rectangle, so buttons that touch pass too;
        // only an overlap or the wrong order fails.
        QVERIFY(right->geometry().right() < b.controls->mainButton()->geometry().left());
        b.click(right);
        // Goes round the bench's click, which would fail the test if the first press had hidden or
        // disabled the button. Either way, one answer may reach the screen.
        testsupport::click(right); // a second press before the next flashcard
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{true, true, 1200}}));
        // It lasts for one flashcard.
        newFlashcard(*b.controls, card(2, "pies", "dog"), 1);
        b.type("cat");
        b.click(b.controls->mainButton());
        // "cat" against "dog" is wrong again; an overruling kept from the flashcard before would
        // make this true.
        QVERIFY(!b.controls->isAnswerCorrect());
    }

    // The setting as the settings rows store it (a truth value or its text), read one way by
    // every mode: unset means on.
    void typingVibratesOnAWrongAnswerOnly_data() {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QList<int>>("vibrations");
        QTest::newRow("wrong, on") << QVariant(true) << "dog" << QList<int>{100};
        QTest::newRow("right, on") << QVariant(true) << "the cat" << QList<int>{};
        QTest::newRow("wrong, off") << QVariant(false) << "dog" << QList<int>{};
        QTest::newRow("wrong, unset") << QVariant() << "dog" << QList<int>{100};
        QTest::newRow("wrong, \"false\"") << QVariant("false") << "dog" << QList<int>{};
        // Here QVariant::toBool() would not do: it gives true for this padded text, and false for
        // the unset value that has to mean on.
        QTest::newRow("wrong, \" False \"") << QVariant(" False ") << "dog" << QList<int>{};
        QTest::newRow("wrong, \"0\"") << QVariant("0") << "dog" << QList<int>{};
        QTest::newRow("wrong, \"1\"") << QVariant("1") << "dog" << QList<int>{100};
    }
    void typingVibratesOnAWrongAnswerOnly() {
        QFETCH(QVariant, setting);
        QFETCH(QString, written);
        QFETCH(QList<int>, vibrations);
        Bench<TextQuizControls> b;
        // Stored after the controls exist, so a value they had read once while being built would
        // fail the "off" rows.
        app::QuarnSettings::setValue(QStringLiteral("use_vibration"), setting);
        QCOMPARE(b.controls->vibrateOnError(), app::LearningSettings::vibrate());
        b.type(written);
        b.enter();
        QCOMPARE(b.native->vibrations, vibrations);
    }

    void typingFlipBackEmptiesTheInput() {
        Bench<TextQuizControls> b;
        b.type("dog");
        b.enter();
        b.controls->setAnswered(false);
        QVERIFY(b.input()->isEnabled());
        QCOMPARE(b.input()->text(), QString());
        QVERIFY(!b.controls->trueButton()->isVisible());
    }

    void retypingPromptAndButtons_data() {
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");
        QTest::newRow("middle") << false << false;
        QTest::newRow("first") << true << false;
        QTest::newRow("last") << false << true;
        QTest::newRow("only flashcard") << true << true;
    }
    void retypingPromptAndButtons() {
        QFETCH(bool, first);
        QFETCH(bool, last);
        Bench<CopyQuizControls> b;
        b.session->first = first;
        b.session->last = last;
        // The bench has already delivered a flashcard, so the first and last flags are set
        // beforehand and a new one is delivered under them.
        newFlashcard(*b.controls, card(4, "dom", "house"), 0);
        QCOMPARE(b.input()->prompt(), QStringLiteral("type: house"));
        QVERIFY(!b.controls->prevButton()->isVisible());
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("show answer"));
        QCOMPARE(b.controls->mainButton()->isEnabled(), !last);
        b.type("house");
        b.enter(); // Enter reveals even where the buttons are off
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(b.controls->prevButton()->isVisible());
        QCOMPARE(b.controls->prevButton()->isEnabled(), !first);
        QCOMPARE(b.controls->mainButton()->isEnabled(), !last);
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("next"));
        QCOMPARE(b.controls->prevButton()->styleName(), QStringLiteral("greenButton2 quizFont"));
        QVERIFY(b.controls->prevButton()->geometry().right() < b.controls->mainButton()->geometry().left());
    }

    void retypingBackSendsTheVerdictOfTheInput() {
        Bench<CopyQuizControls> b;
        b.time.advance(3300);
        b.type("hous");
        b.click(b.controls->mainButton());
        QCOMPARE(b.controls->prevButton()->styleName(), QStringLiteral("redButton2 quizFont"));
        b.click(b.controls->prevButton());
        // The bench's flashcard asks for "the cat", so "hous" is wrong, and going back still sends
        // that verdict with the time up to the reveal.
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{false, false, 3300}}));
    }

    // Retyping counts as browsing: the screen may turn the face at any time, which locks and
    // colours the input and shows "back" without a reveal.
    void retypingFlipWithoutReveal() {
        Bench<CopyQuizControls> b;
        b.type("the cat");
        b.time.advance(800);
        b.controls->setAnswered(true);
        QCOMPARE(b.screen.shows, 0);
        QVERIFY(!b.input()->isEnabled());
        QCOMPARE(b.input()->styleName(), QStringLiteral("greenText"));
        QVERIFY(b.controls->prevButton()->isVisible());
        b.click(b.controls->mainButton());
        // The clock stands still between the flip and the press, so 800 is the time at both.
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{true, true, 800}}));
    }

    void layoutAtTwoDensities_data() { addGalleryDensities(); }
    void layoutAtTwoDensities() {
        QFETCH(int, density);
        // Declared before the benches, so the density holds while they are built and is put back
        // after they are gone.
        platform::ui::Density::Override o(density);
        const int width = density * 2;
        // The side margin scales with the density and is cut to whole pixels: at 240 it is 20,
        // which leaves 440 of the 480 wide controls.
        const int pad = int(20 * density / 240.0);
        const int bh = app::SizeUtil::defaultButtonHeight();
        Bench<TextQuizControls> b;
        // The width is set first so that the size hints are asked at the tested width; the height
        // of 10 is a placeholder until the hint is known.
        b.controls->resize(width, 10);
        const int ih = b.controls->answerInput()->sizeHint().height();
        QCOMPARE(b.controls->sizeHint().height(), ih + b.controls->gap() + bh);
        b.controls->resize(width, b.controls->sizeHint().height());
        QCOMPARE(b.controls->answerInput()->geometry(), QRect(pad, 0, width - 2 * pad, ih));
        QCOMPARE(b.controls->mainButton()->geometry(), QRect(pad, ih + b.controls->gap(), width - 2 * pad, bh));
        auto save = [&](QWidget* w, const QString& name) { QVERIFY(saveRender(w, density, name)); };
        save(b.controls, "text_unrevealed");
        b.type("the dog");
        b.enter();
        // Integer division can lose a pixel. With 440 usable and a gap of 11, each button gets 214
        // and the space between them is 12, which is why the right button is measured from the
        // right edge.
        const int each = (width - 2 * pad - b.controls->gap()) / 2;
        QCOMPARE(b.controls->trueButton()->geometry(), QRect(pad, ih + b.controls->gap(), each, bh));
        QCOMPARE(b.controls->mainButton()->geometry(), QRect(width - pad - each, ih + b.controls->gap(), each, bh));
        // Reads the editor's own palette, so the style name has to reach the line editor as a
        // colour and not just be set on the input.
        QCOMPARE(b.input()->editor()->palette().color(QPalette::Text), QColor(0xC0392B));
        save(b.controls, "text_wrong");

        Bench<CopyQuizControls> c(card(3, "dom", "house"));
        c.controls->resize(width, c.controls->sizeHint().height());
        save(c.controls, "copy_unrevealed");
        c.type("house");
        c.enter();
        // The input height and button width come from the typing bench, so both modes must share
        // the same input height and gap.
        QCOMPARE(c.controls->prevButton()->geometry(), QRect(pad, ih + c.controls->gap(), each, bh));
        QCOMPARE(c.controls->mainButton()->geometry(), QRect(width - pad - each, ih + c.controls->gap(), each, bh));
        save(c.controls, "copy_right");
    }
};

// Creates the application object that widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestTextInputQuizControls)
#include "tst_textinputquizcontrols.moc"
