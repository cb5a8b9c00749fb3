/*
 * Plays quiz sessions against QuizViewData and checks the order of each round, its counts and the
 * moment it ends. A session starts with usingFlashcards, takes a mode, is fed by answeredFlashcard
 * and moves on with prepareNextRound, which builds the next round from what was not answered
 * right. Counted answers and browsing steps share one position, and several tests switch modes to
 * keep the two apart. Chance is replaced by fixed number sequences, so shuffled orders can be
 * written down in advance. The last tests cover rounding of random numbers and percentages, and
 * the threshold setting.
 */
#include "app/globals/QuarnSettings.h"
#include "app/learning/LearningSettings.h"
#include "app/learning/QuizViewData.h"
#include "app/learning/Random.h"
#include "app/learning/RoundSummaryViewData.h"
#include "app/model/Setting.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "support/ShellFixture.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace app;
using client::Flashcard;

namespace {

// Ids start at 100, so id - 100 is the flashcard's position in the session. idsOf and the checks
// in rounds() rely on this offset.
QList<Flashcard> cards(int n) {
    QList<Flashcard> out;
    for (int i = 0; i < n; ++i)
        out << Flashcard(quint32(100 + i), {}, {}, QStringLiteral("lesson"));
    return out;
}

QString joined(const QList<int>& values) {
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out.join(u' ');
}

QString idsOf(const QList<Flashcard>& flashcards) {
    QStringList out;
    for (const Flashcard& f : flashcards)
        out << QString::number(f.id - 100);
    return out.join(u' ');
}

// A source that gives the values in turn.
RandomSource sequence(QList<double> values) {
    // The list sits behind a shared pointer so that copies of the lambda draw from one sequence
    // instead of each starting again. Once it is used up, every draw is 0.0.
    auto shared = std::make_shared<QList<double>>(std::move(values));
    return [shared] { return shared->isEmpty() ? 0.0 : shared->takeFirst(); };
}

// A round can end because its flashcards are used up or because enough answers were wrong. Tests
// that only care that it is over accept either.
bool roundIsOver(const QuizViewData& data) { return data.isEndOfRound() || data.isRepeatRoundDue(); }

} // namespace

class TestQuizViewData : public QObject {
    Q_OBJECT

private slots:
    void rounds_data();
    void rounds();
    void randomizeShufflesEveryRound();
    void randomizeIsReadOnceAtTheStart();
    void browsingMovesTheOffsetOnly();
    void browsingForwardFromTheLastEndsTheRound();
    void forwardFlashcards_data();
    void forwardFlashcards();
    void answerAfterTheRoundsEndIsNotCounted();
    void firstAndLast();
    void randomInteger_data();
    void randomInteger();
    void randomIntegerDistribution();
    void percentages_data();
    void percentages();
    void threshold_data();
    void threshold();
};

// Each row plays a whole session in a counting mode: per round its order (positions), and the
// answers (R right, W wrong) after which the round must end, exactly at its last answer.
void TestQuizViewData::rounds_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QStringList>("answers");

    // Round 1 stops at the second wrong answer, with 1 and 3 wrong and 4 not yet shown, so round 2
    // is the wrong ones followed by the rest: 1 3 4. There only 4 is wrong, which is below the
    // threshold, and it returns alone in round 3.
    QTest::newRow("worked example: threshold cuts round 1, round 3 ends the session")
        << 5 << 2 << QStringList{"0 1 2 3 4", "1 3 4", "4"} << QStringList{"RWRW", "RRW", "R"};
    QTest::newRow("every answer right: ends at the last flashcard") << 3 << 20 << QStringList{"0 1 2"}
                                                                    << QStringList{"RRR"};
    QTest::newRow("threshold reached on the last flashcard: next round holds the wrong ones only")
        << 3 << 2 << QStringList{"0 1 2", "1 2"} << QStringList{"RWW", "RR"};
    // Round 1 stops at position 1, so 1 leads round 2 and the unseen 2 and 3 follow. Round 2 stops
    // at 2, which then leads 3.
    QTest::newRow("threshold 1: the wrong one first, then the rest in order")
        << 4 << 1 << QStringList{"0 1 2 3", "1 2 3", "2 3"} << QStringList{"RW", "RW", "RR"};
    QTest::newRow("threshold above the round never cuts it") << 3 << 10 << QStringList{"0 1 2", "0 1 2"}
                                                             << QStringList{"WWW", "RRR"};
    QTest::newRow("one flashcard") << 1 << 20 << QStringList{"0", "0"} << QStringList{"W", "R"};
    // Three wrong answers do not cut the round, so 0 is not taken as a limit that is reached at
    // once.
    QTest::newRow("threshold 0 is the default 20") << 3 << 0 << QStringList{"0 1 2", "0 1 2"}
                                                   << QStringList{"WWW", "RRR"};
}

void TestQuizViewData::rounds() {
    QFETCH(int, n);
    QFETCH(int, threshold);
    QFETCH(QStringList, orders);
    QFETCH(QStringList, answers);

    QuizViewData data(threshold);
    data.withIdentifier(QStringLiteral("s7")).usingFlashcards(cards(n), false);
    data.usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    QCOMPARE(data.identifier, QStringLiteral("s7"));
    QCOMPARE(data.totalCount(), n);

    for (int r = 0; r < orders.size(); ++r) {
        const QString where = QStringLiteral("round %1").arg(r + 1);
        QVERIFY2(data.hasMoreFlashcards(), qPrintable(where));
        QCOMPARE(data.round, r + 1);
        QCOMPARE(joined(data.roundOrder()), orders.at(r));
        QCOMPARE(data.count(), int(data.roundOrder().size()));
        // A round holds exactly the flashcards not yet answered right in the session, whether they
        // were wrong or not reached.
        QCOMPARE(data.count(), data.totalCount() - data.getCorrectCount());
        QCOMPARE(data.goodInRound, 0);
        QCOMPARE(data.badInRound, 0);
        QCOMPARE(data.currentRoundIndex(), 0);
        const QString& given = answers.at(r);
        int good = 0;
        int bad = 0;
        for (int i = 0; i < given.size(); ++i) {
            // Checked before each answer, while the check after the loop demands the end. Together
            // they pin the round's end to the last letter of the row, neither earlier nor later.
            QVERIFY2(!roundIsOver(data), qPrintable(where + QStringLiteral(" ended before answer %1").arg(i + 1)));
            const Flashcard* shown = data.getCurrentFlashcard();
            QVERIFY(shown);
            QCOMPARE(int(shown->id - 100), data.roundOrder().at(i));
            const bool right = given.at(i) == u'R';
            data.answeredFlashcard(right, true);
            (right ? good : bad) += 1;
            QCOMPARE(data.goodInRound, good);
            QCOMPARE(data.badInRound, bad);
            QCOMPARE(data.currentRoundIndex(), i + 1);
        }
        QVERIFY2(roundIsOver(data), qPrintable(where + QStringLiteral(" did not end")));
        // The next round is prepared only between rounds. After the last one every flashcard is
        // right, so nothing is left to build a round from.
        if (r + 1 < orders.size()) {
            data.prepareNextRound();
        }
    }
    QVERIFY(!data.hasMoreFlashcards());
    QCOMPARE(data.getCorrectCount(), n);
}

void TestQuizViewData::randomizeShufflesEveryRound() {
    // Take index round(r * (m - 1)) of the m left: 0.0 of 4 -> 0; 0.99 of [1 2 3] -> 3;
    // 0.5 of [1 2] -> 2 (halves up); the last one needs no draw.
    QuizViewData data(20, sequence({0.0, 0.99, 0.5, /* round 2 */ 0.9}));
    data.usingFlashcards(cards(4), true);
    data.usingMode(QuarnViews::QUIZ_CHOOSE);
    QVERIFY(data.randomized());
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("0 3 2 1"));

    // The answers follow the shuffled order 0 3 2 1, so the wrong ones are 0 and 2. The recorded
    // indices are positions in the session, not places in the round.
    for (bool right : {false, true, false, true})
        data.answeredFlashcard(right, true);
    QCOMPARE(joined(data.badFlashcardIndices()), QStringLiteral("0 2"));
    data.prepareNextRound();
    // The wrong ones are shuffled too: 0.9 of [0 2] -> 2.
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("2 0"));
    QCOMPARE(data.count(), 2);
    QCOMPARE(data.round, 2);
}

void TestQuizViewData::randomizeIsReadOnceAtTheStart() {
    testsupport::ShellFixture shell;
    // These QuizViewData objects are given no source of their own, so their draws come from this
    // override. The first 0.99 takes index round(0.99 * 2) = 2 of [0 1 2], the second takes 1 of
    // [0 1], and 0 is left over: 2 1 0.
    Random::Override random(sequence({0.99, 0.99, /* next round */ 0.99}));
    // The one-argument usingFlashcards takes the shuffle choice from this setting, so it must be
    // set before the session starts.
    QuarnSettings::setValue(Setting::RANDOMIZE, true);
    QuizViewData data;
    data.usingFlashcards(cards(3));
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("2 1 0"));

    // Turning the setting off now must not reach the running session. Its wrong answers come in
    // the order 2, 1, and the third 0.99 takes index 1 of [2 1], giving 1 2. Without a shuffle
    // they would stay 2 1.
    QuarnSettings::setValue(Setting::RANDOMIZE, false);
    data.usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    data.answeredFlashcard(false, true);
    data.answeredFlashcard(false, true);
    data.answeredFlashcard(true, true);
    data.prepareNextRound();
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("1 2"));

    // A session started after the change does see the new value and keeps the plain order.
    QuizViewData plain;
    plain.usingFlashcards(cards(3));
    QVERIFY(!plain.randomized());
    QCOMPARE(joined(plain.roundOrder()), QStringLiteral("0 1 2"));
}

void TestQuizViewData::browsingMovesTheOffsetOnly() {
    QuizViewData data;
    data.usingFlashcards(cards(4), false);
    data.usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    data.answeredFlashcard(false, true); // counted: position 0 wrong
    QCOMPARE(data.currentRoundIndex(), 1);

    data.usingMode(QuarnViews::QUIZ_LOOKING);
    QVERIFY(data.isBrowsing());
    // The position is the counted answers plus a browsing offset: 1 + 2 = 3 after two steps
    // forward. The first argument has no effect here, as goodInRound stays 0 below.
    data.answeredFlashcard(true, true);
    data.answeredFlashcard(true, true);
    QCOMPARE(data.currentRoundIndex(), 3);
    // The second argument is the direction: false steps back by one.
    data.answeredFlashcard(true, false);
    QCOMPARE(data.currentRoundIndex(), 2);
    QCOMPARE(data.goodInRound, 0);
    QCOMPARE(data.badInRound, 1);
    QCOMPARE(joined(data.badFlashcardIndices()), QStringLiteral("0"));

    // The same screen again (question and answer exchanged) keeps the offset.
    data.usingMode(QuarnViews::QUIZ_LOOKING);
    QCOMPARE(data.currentRoundIndex(), 2);
    // Retyping counts as browsing; leaving browsing drops the offset.
    data.usingMode(QuarnViews::QUIZ_COPY);
    QVERIFY(data.isBrowsing());
    QCOMPARE(data.currentRoundIndex(), 1);
    // The offset may go below zero, so browsing can return to flashcards already answered: 1
    // counted answer and an offset of -1 give position 0.
    data.answeredFlashcard(false, false);
    data.answeredFlashcard(false, false); // already at the first: stays there
    QCOMPARE(data.currentRoundIndex(), 0);
    QVERIFY(data.isFirstFlashcard());

    data.usingMode(QuarnViews::QUIZ_TEXT);
    QVERIFY(!data.isBrowsing());
    // Back in a counting mode the position is again the number of counted answers, so the quiz
    // resumes at the first flashcard without an answer, whatever was browsed.
    QCOMPARE(data.currentRoundIndex(), 1);
    QCOMPARE(data.getCurrentFlashcard()->id, 101u);
}

void TestQuizViewData::browsingForwardFromTheLastEndsTheRound() {
    QuizViewData data;
    data.usingFlashcards(cards(3), false);
    data.usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    data.answeredFlashcard(true, true); // position 0 right, counted
    data.usingMode(QuarnViews::QUIZ_LOOKING);
    data.answeredFlashcard(true, true);
    QVERIFY(data.isLastFlashcard());
    // One step past the last flashcard ends the round even while browsing, and from there the
    // current flashcard is null.
    data.answeredFlashcard(true, true);
    QVERIFY(data.isEndOfRound());
    QVERIFY(!data.getCurrentFlashcard());
    data.answeredFlashcard(true, true); // nothing beyond the end
    QVERIFY(data.isEndOfRound());
    QVERIFY(data.hasMoreFlashcards());

    data.prepareNextRound();
    QCOMPARE(data.round, 2);
    // Positions 1 and 2 were only browsed, so they count as unanswered and come back. Only 0,
    // answered right in a counting mode, is gone.
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("1 2"));
    QCOMPARE(data.count(), 2);
    QCOMPARE(data.currentRoundIndex(), 0);

    // A round with browsing answers only holds all of its flashcards again.
    QuizViewData browsed;
    browsed.usingFlashcards(cards(2), false);
    browsed.usingMode(QuarnViews::QUIZ_LOOKING);
    browsed.answeredFlashcard(true, true);
    browsed.answeredFlashcard(true, true);
    QVERIFY(browsed.isEndOfRound());
    browsed.prepareNextRound();
    QCOMPARE(joined(browsed.roundOrder()), QStringLiteral("0 1"));
}

void TestQuizViewData::forwardFlashcards_data() {
    QTest::addColumn<QString>("before"); // counted answers given first
    QTest::addColumn<int>("browse");     // then forward steps in browsing
    QTest::addColumn<QString>("ahead");

    QTest::newRow("first position") << "" << 0 << "1 2 3";
    QTest::newRow("second to last") << "" << 3 << "4";
    QTest::newRow("last") << "" << 4 << "";
    // Two wrong answers put the current position at 2, so 3 and 4 lie ahead. The wrong 0 and 1
    // will come back in the next round but are not added to fill up the three places.
    QTest::newRow("never the wrong ones waiting") << "WW" << 0 << "3 4";
    QTest::newRow("end of round") << "RRRRW" << 0 << "";
}

void TestQuizViewData::forwardFlashcards() {
    QFETCH(QString, before);
    QFETCH(int, browse);
    QFETCH(QString, ahead);
    QuizViewData data;
    data.usingFlashcards(cards(5), false);
    data.usingMode(QuarnViews::QUIZ_CHOOSE);
    for (QChar c : before)
        data.answeredFlashcard(c == u'R', true);
    // The switch to browsing starts with an offset of 0, so the position reached by the counted
    // answers is kept and the browse steps are added to it.
    data.usingMode(QuarnViews::QUIZ_LOOKING);
    for (int i = 0; i < browse; ++i)
        data.answeredFlashcard(true, true);
    // At most three flashcards after the current one are returned, without the current one itself.
    // Near the end the list is shorter, and at the end it is empty.
    QCOMPARE(idsOf(data.getForwardFlashcards(3)), ahead);
}

void TestQuizViewData::answerAfterTheRoundsEndIsNotCounted() {
    QuizViewData data;
    data.usingFlashcards(cards(2), false);
    data.usingMode(QuarnViews::QUIZ_TEXT);
    data.answeredFlashcard(true, true);
    data.answeredFlashcard(false, true);
    QVERIFY(data.isEndOfRound());
    // Both kinds of late answer are tried, since each has its own counter. If one were counted,
    // the totals would no longer match the flashcards shown, and the next round could hold 1
    // twice.
    data.answeredFlashcard(false, true);
    data.answeredFlashcard(true, true);
    QCOMPARE(data.goodInRound, 1);
    QCOMPARE(data.badInRound, 1);
    QCOMPARE(data.getCorrectCount(), 1);
    QCOMPARE(joined(data.badFlashcardIndices()), QStringLiteral("1"));
    data.prepareNextRound();
    QCOMPARE(joined(data.roundOrder()), QStringLiteral("1"));

    // An empty session: its round is over at once and nothing is recorded.
    QuizViewData empty;
    empty.usingFlashcards({}, false);
    empty.usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    QVERIFY(empty.isEndOfRound());
    QVERIFY(!empty.getCurrentFlashcard());
    QVERIFY(!empty.hasMoreFlashcards());
    empty.answeredFlashcard(true, true);
    QCOMPARE(empty.getCorrectCount(), 0);
}

void TestQuizViewData::firstAndLast() {
    QuizViewData one;
    // A single flashcard is first and last at once, yet the round is not over until it has been
    // passed.
    one.usingFlashcards(cards(1), false);
    QVERIFY(one.isFirstFlashcard());
    QVERIFY(one.isLastFlashcard());
    QVERIFY(!one.isEndOfRound());

    QuizViewData three;
    three.usingFlashcards(cards(3), false);
    three.usingMode(QuarnViews::QUIZ_LOOKING);
    QVERIFY(three.isFirstFlashcard() && !three.isLastFlashcard());
    three.answeredFlashcard(true, true);
    QVERIFY(!three.isFirstFlashcard() && !three.isLastFlashcard());
    three.answeredFlashcard(true, true);
    QVERIFY(three.isLastFlashcard());
}

void TestQuizViewData::randomInteger_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("expected");
    // The expected value is r * max rounded to the nearest whole number, with halves going up. For
    // max 3 the result therefore changes at 1/6, 1/2 and 5/6, and the rows sit just beside these
    // points: 3 * 0.1666 = 0.4998 gives 0, 3 * 0.1667 = 0.5001 gives 1.
    QTest::newRow("max 0") << 0 << 0.7 << 0;
    QTest::newRow("3 at 0") << 3 << 0.0 << 0;
    QTest::newRow("3 just under a sixth") << 3 << 0.1666 << 0;
    QTest::newRow("3 just over a sixth") << 3 << 0.1667 << 1;
    QTest::newRow("3 at a half: 1.5 rounds up") << 3 << 0.5 << 2;
    QTest::newRow("3 just under five sixths") << 3 << 0.8333 << 2;
    QTest::newRow("3 just over five sixths") << 3 << 0.8334 << 3;
    QTest::newRow("3 near 1") << 3 << 0.99999 << 3;
    // 3 * 1.7 = 5.1 would round to 5, and the row below to -1. Both are held within 0 to max,
    // which matters to callers that use the result as an index.
    QTest::newRow("a source beyond 1 stays in range") << 3 << 1.7 << 3;
    QTest::newRow("a negative source gives 0") << 3 << -0.2 << 0;
}

void TestQuizViewData::randomInteger() {
    QFETCH(int, max);
    QFETCH(double, r);
    QFETCH(int, expected);
    // The same value must come out whether the source is passed in or taken from the override.
    QCOMPARE(Random::integer(max, [r] { return r; }), expected);
    Random::Override fixed([r] { return r; });
    QCOMPARE(Random::integer(max), expected);
}

void TestQuizViewData::randomIntegerDistribution() {
    // The fixed seed makes every run draw the same numbers, so the tolerance below cannot fail by
    // chance from one run to the next.
    QRandomGenerator generator(20261227);
    const RandomSource source = [&generator] { return generator.generateDouble(); };
    constexpr int draws = 60000;
    // The bound is inclusive: integer(3) gives 0 to 3, hence four counters. The two end values get
    // half as many draws because only half as wide a range rounds to them.
    int seen[4] = {};
    for (int i = 0; i < draws; ++i)
        ++seen[Random::integer(3, source)];
    // 1/6, 1/3, 1/3, 1/6 of the draws, within 1 % of all draws.
    const double expected[4] = {draws / 6.0, draws / 3.0, draws / 3.0, draws / 6.0};
    // The expected counts are 10000 and 20000, and each may be off by less than 600.
    for (int v = 0; v < 4; ++v)
        QVERIFY2(std::abs(seen[v] - expected[v]) < draws * 0.01, qPrintable(QString::number(seen[v])));
}

void TestQuizViewData::percentages_data() {
    QTest::addColumn<int>("good");
    QTest::addColumn<int>("bad");
    QTest::addColumn<int>("correct");
    QTest::addColumn<int>("wrong");
    // 1 of 8 is 12.5 and 7 of 8 is 87.5. Each is rounded up by itself, so the two may add up to
    // 101.
    QTest::newRow("1 right, 7 wrong") << 1 << 7 << 13 << 88;
    // With nothing counted there is no total to divide by, and both shares are 0.
    QTest::newRow("no counted answers") << 0 << 0 << 0 << 0;
    QTest::newRow("halves") << 1 << 1 << 50 << 50;
    QTest::newRow("2 to 1") << 2 << 1 << 67 << 33;
    QTest::newRow("all right") << 5 << 0 << 100 << 0;
}

void TestQuizViewData::percentages() {
    QFETCH(int, good);
    QFETCH(int, bad);
    QFETCH(int, correct);
    QFETCH(int, wrong);
    auto quiz = std::make_shared<QuizViewData>();
    // Right and wrong answers of a row must add up to 8 at most, because answers after the round's
    // end are not counted.
    quiz->usingFlashcards(cards(8), false);
    quiz->usingMode(QuarnViews::QUIZ_TRUE_FALSE);
    for (int i = 0; i < good; ++i)
        quiz->answeredFlashcard(true, true);
    for (int i = 0; i < bad; ++i)
        quiz->answeredFlashcard(false, true);
    RoundSummaryViewData summary(quiz);
    // The addresses are compared to show that fromQuizType returns the object itself and not a
    // copy, so calls can be chained.
    QCOMPARE(&summary.fromQuizType(QuarnViews::QUIZ_TRUE_FALSE), &summary);
    QCOMPARE(summary.quizType(), QuarnViews::QUIZ_TRUE_FALSE);
    QCOMPARE(summary.correctPercent(), correct);
    QCOMPARE(summary.wrongPercent(), wrong);
    // Progress is measured against all 8 flashcards of the session, not against the answers given:
    // for 2 right and 1 wrong it is 2 of 8, while correctPercent is 2 of 3.
    QCOMPARE(summary.progressPercent(), RoundSummaryViewData::percent(good, 8));

    auto empty = std::make_shared<QuizViewData>();
    // A session without flashcards must give 0 here and not divide by its total.
    empty->usingFlashcards({}, false);
    QCOMPARE(RoundSummaryViewData(empty).progressPercent(), 0);
}

void TestQuizViewData::threshold_data() {
    // A QVariant column lets rows hold numbers, text and no value at all. Numeric text is
    // converted, and whatever does not give a positive number falls back to 20.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("expected");
    QTest::newRow("unset") << QVariant() << 20;
    QTest::newRow("0") << QVariant(0) << 20;
    QTest::newRow("5") << QVariant(5) << 5;
    QTest::newRow("text 7") << QVariant(QStringLiteral("7")) << 7;
    QTest::newRow("negative") << QVariant(-3) << 20;
    QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 20;
}

void TestQuizViewData::threshold() {
    QFETCH(QVariant, setting);
    QFETCH(int, expected);
    testsupport::ShellFixture shell;
    QuarnSettings::setValue(Setting::REPEAT_ROUND_THRESHOLD, setting);
    QCOMPARE(LearningSettings::repeatRoundThreshold(), expected);
    // The threshold must also reach a session made by ViewData::forQuiz, not just the settings
    // reader.
    QCOMPARE(ViewData::forQuiz()->repeatRoundThreshold(), expected);
    auto session = ViewData::forQuiz();
    // The summary holds the same session object, compared by pointer, so it shows the counts of
    // the session that was played.
    QCOMPARE(ViewData::forRoundSummary(session)->quizData, session);
}

// This main runs on a QCoreApplication, so a test that creates widgets cannot be added here.
QTEST_GUILESS_MAIN(TestQuizViewData)
#include "tst_quizviewdata.moc"
