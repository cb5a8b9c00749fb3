// Multiple choice: the draw of the answer rows, picks and marks under QTest taps, what is sent.
#include "app/comps/EmptyAwareList.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/LearningSettings.h"
#include "app/utils/SizeUtil.h"
#include "app/views/learn/controls/ChooseQuizControls.h"
#include "client/MiraboUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"

#include "ControlsTestSupport.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

using app::ChooseQuizControls;
using app::QuizAnswerData;
using namespace testsupport;

namespace {

// Ids run from 100 and no two texts repeat: lesson(3) gives ids 100 to 102 with "answer 0" to
// "answer 2". A draw from such a session therefore loses no row to equal texts, and its size
// follows from n alone.
QList<client::Flashcard> lesson(int n) {
    QList<client::Flashcard> out;
    for (int i = 0; i < n; ++i)
        out << card(100 + i, QStringLiteral("pytanie %1").arg(i), QStringLiteral("answer %1").arg(i));
    return out;
}

// The generator sits behind a shared pointer, so copies of the returned function go on from one
// state instead of replaying the same numbers. A fixed seed makes the draws repeat from run to
// run.
app::RandomSource seeded(quint32 seed) {
    auto gen = std::make_shared<QRandomGenerator>(seed);
    return [gen] { return gen->generateDouble(); };
}

// The shell comes first, so it is built before the screen and destroyed after it. The controls are
// a child of the screen, which deletes them; the raw pointer owns nothing.
struct Bench {
    ShellFixture shell;
    std::shared_ptr<VibrationRecorder> native = std::make_shared<VibrationRecorder>();
    RecordingScreen screen;
    ChooseQuizControls* controls;
    ManualClock time;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();

    // The recorder replaces the native service before any tap can vibrate, and the texts are
    // loaded after the shell is up because they belong to its services. Clock, session and random
    // source must be in place before show(0), which hands over the first flashcard.
    explicit Bench(int n = 6) {
        app::NativeUtilFactory::setInstance(native);
        englishTexts();
        session->cards = lesson(n);
        controls = new ChooseQuizControls(&screen);
        controls->setClock(time.clock());
        controls->setQuizData(session);
        controls->setRandomSource(seeded(7));
        screen.resize(480, 700);
        controls->setGeometry(0, 0, 480, 600);
        screen.show();
        show(0);
    }
    // The handover comes before the resize because the preferred height depends on the rows drawn.
    // Without the resize a lower row could lie outside the viewport, and tap() would fail on it.
    void show(int at) {
        newFlashcard(*controls, session->cards.at(at), at);
        controls->resize(controls->width(), controls->sizeHint().height());
    }
    // The first row that isn't the right one: row 1 when the right answer stands at 0, otherwise
    // row 0. It needs at least two rows, so a session of up to three flashcards can't use it.
    int wrongRow() const { return controls->correctAnswerAt() == 0 ? 1 : 0; }
    // The list takes its clicks on the viewport, and visualRect() answers in viewport coordinates,
    // so the centre can be used as it is. The check turns a tap on a missing or scrolled-out row
    // into a failure instead of a click that hits nothing.
    void tap(int row) {
        QWidget* vp = controls->list()->viewport();
        const QRect r = controls->list()->visualRect(controls->list()->model()->index(row, 0));
        QVERIFY2(r.isValid() && vp->rect().contains(r.center()), "the row is in view");
        testsupport::click(vp, r.center());
    }
    QList<bool> marks() const {
        QList<bool> out;
        for (const app::ChoiceRow& r : controls->rows())
            out << r.marked;
        return out;
    }
};

} // namespace

// The static draw is tested on plain sessions, with hundreds of rounds per case; the tests of
// taps, marks and sending build a Bench of their own, so no pick or setting made on one set of
// controls is carried over in it.
class TestChooseQuizControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initLooks(); }

    // The expected count is n - 2, held between 1 and 4: 4 flashcards give 2 rows, 5 give 3, and
    // 40 still give 4. Sessions of 1 and 3 both sit on the lower bound.
    void drawSizes_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("rows");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("5") << 5 << 3;
        QTest::newRow("6") << 6 << 4;
        QTest::newRow("40") << 40 << 4;
    }
    void drawSizes() {
        QFETCH(int, n);
        QFETCH(int, rows);
        FakeSession session;
        session.cards = lesson(n);
        const auto random = seeded(n);
        for (int round = 0; round < 300; ++round) {
            // The asked flashcard moves round the session, so first, middle and last positions are
            // all tried: with n = 40 the 300 rounds make seven full passes and half of another.
            const client::Flashcard& current = session.cards.at(round % n);
            const auto draw = ChooseQuizControls::prepareRandomData(current, session, random);
            QCOMPARE(draw.rows.size(), rows);
            QVERIFY(draw.correctAnswerAt >= 0 && draw.correctAnswerAt < rows);
            QCOMPARE(draw.rows.at(draw.correctAnswerAt), current);
            QSet<quint32> ids;
            for (const client::Flashcard& f : draw.rows)
                ids.insert(f.id);
            QCOMPARE(ids.size(), rows); // distinct, and none but one with the current id
        }
    }

    // Rows never read the same: two flashcards with one answer text, or one flashcard listed
    // twice, give one row of that text, and the right one is the flashcard on the face.
    void equalAnswerTexts_data() {
        // Two limits meet here: the size rule (n - 2, between 1 and 4) and the number of distinct
        // trimmed texts; the smaller one gives the rows. Six flashcards reading a, a, a, b, b, c
        // would allow four rows but have three texts, so 3. Five flashcards with four texts stay
        // at 3 because of their size.
        QTest::addColumn<QStringList>("answers"); // per position of the session
        QTest::addColumn<QList<int>>("ids");      // the same id twice: one flashcard listed twice
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("rows");
        const QList<int> distinctIds{1, 2, 3, 4, 5, 6};
        QTest::newRow("two flashcards, one answer; a third asked")
            << QStringList{"dog", "cat", "dog", "fish", "cow", "hen"} << distinctIds << 1 << 4;
        QTest::newRow("two flashcards, one answer; one of them asked")
            << QStringList{"dog", "cat", "dog", "fish", "cow", "hen"} << distinctIds << 0 << 4;
        QTest::newRow("answers differing in spaces at the ends")
            << QStringList{"dog", " dog ", "cat", "fish", "cow", "hen"} << distinctIds << 2 << 4;
        QTest::newRow("one flashcard listed twice, asked")
            << QStringList{"dog", "cat", "fish", "cat", "cow", "hen"} << QList<int>{1, 2, 3, 2, 5, 6} << 1 << 4;
        QTest::newRow("one flashcard listed twice, another asked")
            << QStringList{"dog", "cat", "fish", "cat", "cow", "hen"} << QList<int>{1, 2, 3, 2, 5, 6} << 0 << 4;
        QTest::newRow("three distinct texts in six flashcards")
            << QStringList{"a", "a", "a", "b", "b", "c"} << distinctIds << 0 << 3;
        QTest::newRow("two distinct texts in seven flashcards")
            << QStringList{"a", "b", "a", "b", "a", "b", "a"} << QList<int>{1, 2, 3, 4, 5, 6, 7} << 1 << 2;
        QTest::newRow("one text for all") << QStringList{"x", "x", "x", "x", "x", "x"} << distinctIds << 3 << 1;
        QTest::newRow("five flashcards, four texts")
            << QStringList{"a", "b", "c", "d", "a"} << QList<int>{1, 2, 3, 4, 5} << 0 << 3;
    }
    void equalAnswerTexts() {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, ids);
        QFETCH(int, current);
        QFETCH(int, rows);
        FakeSession session;
        // Questions stay different (q0, q1 and so on) even where ids and answers repeat, so two
        // entries with one id are told apart by their question as well as by their position.
        for (int i = 0; i < answers.size(); ++i)
            session.cards << card(quint32(ids[i]), QStringLiteral("q%1").arg(i), answers[i]);
        const auto random = seeded(11);
        const client::Flashcard& face = session.cards.at(current);
        for (int round = 0; round < 300; ++round) {
            const auto draw = ChooseQuizControls::prepareRandomData(face, session, random);
            QCOMPARE(draw.rows.size(), rows);
            QCOMPARE(draw.rows.at(draw.correctAnswerAt), face);
            QSet<QString> texts;
            for (const client::Flashcard& f : draw.rows)
                texts.insert(f.answer.text().trimmed());
            // As many distinct trimmed texts as rows means that no two rows read alike. Trimming
            // here makes "dog" and " dog " count as one text.
            QCOMPARE(texts.size(), rows);
        }
    }

    // On the screen: the one row that reads as the right answer is judged right.
    void pickOfTheRightTextIsRight() {
        Bench b;
        // Flashcard 3 now reads like flashcard 0 but keeps its own id, and the next line adds
        // flashcard 0 a second time. That puts three entries with the right text in a session of
        // seven.
        b.session->cards[3].answer.setText(b.session->cards[0].answer.text());
        b.session->cards.append(b.session->cards[0]); // listed twice
        // The rows on screen were drawn from the session before these changes, so the flashcard
        // has to be handed over again to get a new draw.
        b.show(0);
        int same = 0;
        for (const app::ChoiceRow& row : b.controls->rows())
            same += row.flashcard.answer.text() == b.session->cards[0].answer.text() ? 1 : 0;
        QCOMPARE(same, 1);
        b.tap(b.controls->correctAnswerAt());
        QVERIFY(b.controls->isAnswerCorrect());
        testsupport::click(b.controls->mainButton());
        QCOMPARE(b.screen.answers.size(), 1);
        QVERIFY(b.screen.answers.first().correct);
    }

    // With three distractors the right answer stands first or last one time in six, second or
    // third one time in three.
    void rightAnswerPositions() {
        FakeSession session;
        session.cards = lesson(10);
        const auto random = seeded(42);
        QList<int> at(4, 0);
        const int draws = 12000;
        // The same flashcard is asked in all the draws, so the counts differ through the random
        // source alone.
        for (int i = 0; i < draws; ++i)
            ++at[ChooseQuizControls::prepareRandomData(session.cards[3], session, random).correctAnswerAt];
        const QList<double> expected{1.0 / 6, 1.0 / 3, 1.0 / 3, 1.0 / 6};
        // A deviation of 0.02 is 240 draws out of 12000: the outer positions must come near 2000
        // and the inner ones near 4000. An even spread would put about 3000 in each and fail.
        for (int p = 0; p < 4; ++p)
            QVERIFY2(std::abs(double(at[p]) / draws - expected[p]) < 0.02, qPrintable(QString::number(at[p])));
    }

    // The session keeps its flashcards unswitched and just says that it is swapped, while the face
    // is passed in already switched. The draw has to switch the distractors itself; if it didn't,
    // their rows would read "answer ..." beside one "pytanie ...".
    void swappedSessionShowsTheOtherSides() {
        FakeSession session;
        session.cards = lesson(8);
        session.swap = true;
        const client::Flashcard face = client::MiraboUtil::switchFlashcard(session.cards[2]);
        const auto draw = ChooseQuizControls::prepareRandomData(face, session, seeded(3));
        QCOMPARE(draw.rows.size(), 4);
        QCOMPARE(draw.rows.at(draw.correctAnswerAt), face);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(draw.rows[i].answer.text().startsWith(QStringLiteral("pytanie")), qPrintable(draw.rows[i].answer.text()));
    }

    void beforeAPickNothingIsMarked() {
        Bench b;
        QCOMPARE(b.controls->rows().size(), 4);
        QCOMPARE(b.marks(), QList<bool>(4, false));
        QVERIFY(!b.controls->mainButton()->isVisible());
        QCOMPARE(b.controls->list()->model()->rowCount(), 4);
    }

    // An unset value counts as on, and the text " false" with its leading space counts as off. A
    // right pick stays quiet even with vibration on.
    void pickMarksAndVibrates_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QVariant>("vibration");
        QTest::addColumn<QList<int>>("vibrations");
        QTest::newRow("right pick") << true << QVariant(true) << QList<int>{};
        QTest::newRow("wrong pick, vibration on") << false << QVariant(true) << QList<int>{100};
        QTest::newRow("wrong pick, vibration unset") << false << QVariant() << QList<int>{100};
        QTest::newRow("wrong pick, vibration off") << false << QVariant(false) << QList<int>{};
        QTest::newRow("wrong pick, vibration \" false\"") << false << QVariant(" false") << QList<int>{};
    }
    void pickMarksAndVibrates() {
        QFETCH(bool, right);
        QFETCH(QVariant, vibration);
        QFETCH(QList<int>, vibrations);
        Bench b;
        // Written after the controls were built and the first flashcard was shown, so the setting
        // has to be read later than that for the "off" rows to hold.
        app::QuarnSettings::setValue(QStringLiteral("use_vibration"), vibration);
        QCOMPARE(b.controls->vibrateOnError(), app::LearningSettings::vibrate());
        const int rightRow = b.controls->correctAnswerAt();
        const int picked = right ? rightRow : b.wrongRow();
        b.time.advance(1700);
        b.tap(picked);
        QCOMPARE(b.screen.shows, 1);
        QVERIFY(b.screen.answers.isEmpty());
        QCOMPARE(b.controls->selectedIndex(), picked);
        // A right pick sets one mark, because both assignments hit the same index. A wrong one
        // sets two: with the right answer in row 2 and row 0 picked, the marks are true, false,
        // true, false.
        QList<bool> expected(4, false);
        expected[picked] = true;
        expected[rightRow] = true;
        QCOMPARE(b.marks(), expected);
        QVERIFY(b.controls->mainButton()->isVisible());
        QCOMPARE(b.controls->mainButton()->text(), QStringLiteral("next"));
        QCOMPARE(b.controls->mainButton()->styleName(),
                 right ? QStringLiteral("greenButton2 quizFont") : QStringLiteral("redButton2 quizFont"));
        QCOMPARE(b.native->vibrations, vibrations);
        QCOMPARE(b.controls->thinkingTime(), 1700u);
        // The mark pictures: YES on the right row, NO on a wrong pick.
        app::ChooseIconItemRenderer renderer;
        for (const app::ChoiceRow& row : b.controls->rows())
            QCOMPARE(renderer.decoratorFor(QVariant::fromValue(row)).isNull(), !row.marked);
    }

    // The second tap on the picked row and a press of "next" must send the same answer.
    void tapAfterTheRevealSendsThePick_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("byButton");
        QTest::newRow("right, tap on the row") << true << false;
        QTest::newRow("wrong, tap on the row") << false << false;
        QTest::newRow("wrong, next") << false << true;
    }
    void tapAfterTheRevealSendsThePick() {
        QFETCH(bool, right);
        QFETCH(bool, byButton);
        Bench b;
        const int picked = right ? b.controls->correctAnswerAt() : b.wrongRow();
        b.time.advance(900);
        b.tap(picked);
        b.time.advance(4000);
        if (byButton)
            testsupport::click(b.controls->mainButton());
        else
            b.tap(picked);
        // The fields are verdict, forward and thinking time. The time is taken at the reveal, so
        // the later 4000 ms are left out: 900, not 4900.
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{right, true, 900}}));
        b.tap(picked); // nothing more until the next flashcard
        QCOMPARE(b.screen.answers.size(), 1);
        QCOMPARE(b.screen.shows, 1);
        b.show(1);
        QCOMPARE(b.marks(), QList<bool>(4, false));
        QCOMPARE(b.controls->selectedIndex(), -1);
    }

    // Turning the face back drops the selection and hides "next" but leaves the marks, so the
    // right row is already visible at the second pick. The answer takes its verdict from that
    // second pick and its time from the first reveal: right, with 600 and not 3600.
    void flipBackClearsThePickKeepsTheMarks() {
        Bench b;
        const int wrong = b.wrongRow();
        b.time.advance(600);
        b.tap(wrong);
        const QList<bool> marked = b.marks();
        b.controls->setAnswered(false);
        QCOMPARE(b.controls->selectedIndex(), -1);
        QVERIFY(!b.controls->mainButton()->isVisible());
        QCOMPARE(b.marks(), marked);
        b.time.advance(3000);
        b.tap(b.controls->correctAnswerAt());
        QCOMPARE(b.screen.shows, 2);
        testsupport::click(b.controls->mainButton());
        QCOMPARE(b.screen.answers, (QList<QuizAnswerData>{{true, true, 600}}));
    }

    // One flashcard leaves one row, which is the right answer by necessity, so wrongRow() has
    // nothing to point at here.
    void smallSessionsStillWork() {
        Bench b(1);
        QCOMPARE(b.controls->rows().size(), 1);
        b.tap(0);
        QCOMPARE(b.controls->mainButton()->styleName(), QStringLiteral("greenButton2 quizFont"));
    }

    void layoutAtTwoDensities_data() { addGalleryDensities(); }
    void layoutAtTwoDensities() {
        QFETCH(int, density);
        // The override must be in place before the Bench is built, so that the controls take their
        // sizes at this density.
        platform::ui::Density::Override o(density);
        Bench b;
        // At 240 the controls are 480 wide with a padding of 20; at 480 they are 960 wide with a
        // padding of 40.
        const int width = density * 2;
        const int pad = int(20 * density / 240.0);
        // The width is set first because the height of wrapped rows depends on it. The 10 is a
        // placeholder: show(0) keeps the width and replaces the height with the preferred one.
        b.controls->resize(width, 10);
        b.session->cards[1].answer.setText(QStringLiteral("a much longer answer that has to wrap over two lines at least"));
        b.show(0);
        const int bh = app::SizeUtil::defaultButtonHeight();
        const int lh = b.controls->listHeight();
        QVERIFY(lh > 0);
        // The hint includes the gap and the button although the button is still hidden, so the
        // controls needn't grow when a pick reveals it.
        QCOMPARE(b.controls->sizeHint().height(), lh + b.controls->gap() + bh);
        b.controls->resize(width, b.controls->sizeHint().height());
        QCOMPARE(b.controls->list()->geometry(), QRect(pad, 0, width - 2 * pad, lh));
        b.tap(b.wrongRow());
        QCOMPARE(b.controls->mainButton()->geometry(), QRect(pad, lh + b.controls->gap(), width - 2 * pad, bh));
        QVERIFY(saveRender(b.controls, density, QStringLiteral("choose_wrong_pick")));
    }
};

QTEST_MAIN(TestChooseQuizControls)
#include "tst_choosequizcontrols.moc"
