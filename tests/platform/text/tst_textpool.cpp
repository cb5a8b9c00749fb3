/*
 * Checks that texts made by a TextPool equal those of the one-by-one textFromUtf8 and stay intact
 * whatever happens to the pool or to other texts. The first two tests put the same table of byte
 * strings through fromUtf8 and sharedFromUtf8. The next two make texts in bulk, then recycle,
 * change or drop them, with the pool going before or after them. The last one leaves a single text
 * of a pool alive and makes it grow.
 */
#include "platform/text/TextPool.h"
#include "platform/text/Utf8.h"

#include <QtTest>

#include <memory>

using namespace platform;

class TestTextPool : public QObject {
    Q_OBJECT
private slots:
    void sameTextsAsTheOneByOneConversion_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << QByteArray("https://m.example.org/a/100001pl.mp3");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("polish") << QByteArray("Zwierz\xC4\x99ta \xC5\x9Bpi\xC4\x85");
        QTest::newRow("ascii then polish") << QByteArray("The quick brown fox \xC5\x9B");
        // The literal is split after \xBF because a hex escape takes every hex digit that follows:
        // unsplit, the a, b and c of "abc" would become part of it. The rows with "cd" and
        // "0123456789abcdef" after an escape are split for the same reason.
        QTest::newRow("leading feff") << QByteArray("\xEF\xBB\xBF" "abc");
        QTest::newRow("feff after ascii") << QByteArray("abcdefghij\xEF\xBB\xBF");
        // Four bytes become two UTF-16 units, so 9 bytes of input give a text of 7 units; a size
        // taken from the bytes would be wrong.
        QTest::newRow("surrogate pair") << QByteArray("cat \xF0\x9F\x90\x88!");
        QTest::newRow("stray byte") << QByteArray("ab\xFF" "cd");
        // \xC5 opens a two-byte sequence that never gets its second byte.
        QTest::newRow("cut sequence at the end") << QByteArray("abcdefgh\xC5");
        QTest::newRow("long") << QByteArray(TextPool::kLongText + 5, 'x') + "\xC4\x99";
        QTest::newRow("ascii, 16 bytes and more") << QByteArray("0123456789abcdefghijklmnopqrstuvwxyz!");
        QTest::newRow("two-byte character after 16") << QByteArray("0123456789abcdef\xC5\xBC" "0123456789abcdef");
        QTest::newRow("as long as shared texts") << QByteArray(TextPool::kSharedBytes, 'a');
        QTest::newRow("one byte longer") << QByteArray(TextPool::kSharedBytes + 1, 'a');
        // The two limits differ here: the input is exactly kSharedBytes bytes long, but its text
        // has one unit less, since the last two bytes are one character.
        QTest::newRow("shared length with two-byte characters") << QByteArray(TextPool::kSharedBytes - 2, 'a') + "\xC5\xBC";
    }
    void sameTextsAsTheOneByOneConversion() {
        QFETCH(QByteArray, utf8);
        TextPool pool;
        const QString pooled = pool.fromUtf8(utf8);
        const QString alone = textFromUtf8(utf8);
        QCOMPARE(pooled, alone);
        // Compared separately because QString treats a null and an empty text as equal, so the
        // line above would miss the difference. The "empty" row must give an empty text that is
        // not null.
        QCOMPARE(pooled.isNull(), alone.isNull());
        QVERIFY(!pooled.isNull());
        // Reads the unit just past the text, where code that takes utf16() as a C string expects
        // the terminating zero.
        QCOMPARE(pooled.utf16()[pooled.size()], u'\0');
    }

    void sharedTextsAsTheOneByOneConversion_data() { sameTextsAsTheOneByOneConversion_data(); }
    void sharedTextsAsTheOneByOneConversion() {
        QFETCH(QByteArray, utf8);
        TextPool pool;
        const QString alone = textFromUtf8(utf8);
        QList<QString> made;
        // Asks three times for the same bytes, so that the repeats are checked as well as the
        // first answer.
        for (int i = 0; i < 3; ++i)
            made.append(pool.sharedFromUtf8(utf8));
        for (const QString& t : made) {
            QCOMPARE(t, alone);
            QVERIFY(!t.isNull());
            QCOMPARE(t.utf16()[t.size()], u'\0');
        }
        made[1].append(QLatin1Char('+'));  // a change stays with its own text
        QCOMPARE(made[0], alone);
        QCOMPARE(made[1], alone + QLatin1Char('+'));
        // The append above must not have reached whatever the pool hands out for these bytes.
        QCOMPARE(pool.sharedFromUtf8(utf8), alone);
    }

    // Every reference that shared, recycled and stocked texts took is given back: once the pool and
    // the other texts of its block are gone, a text kept is alone with its block.
    void referencesAreGivenBack_data() {
        QTest::addColumn<bool>("poolFirst");
        QTest::newRow("pool goes first") << true;
        QTest::newRow("texts go first") << false;
    }
    void referencesAreGivenBack() {
        QFETCH(bool, poolFirst);
        auto pool = std::make_unique<TextPool>();
        QList<QString> texts;
        QList<QString> expected;
        const QString first = pool->sharedFromUtf8("pl");  // handed out again over every block
        for (int i = 0; i < 3 * TextPool::kBlockUnits / 8; ++i) {
            // The names come round after 700 passes: i = 0 and i = 700 both ask for "t0".
            const QByteArray repeated = "t" + QByteArray::number(i % 700);  // made again once evicted
            texts.append(pool->sharedFromUtf8(repeated));
            // Converted by Qt itself, so the expected texts hold no reference to a block of the
            // pool and cannot disturb the isDetached() checks at the end.
            expected.append(QString::fromUtf8(repeated));
            texts.append(pool->sharedFromUtf8("pl"));
            expected.append(QStringLiteral("pl"));
            QString dropped = pool->fromUtf8("dropped " + QByteArray::number(i));
            pool->recycle(dropped);
            QVERIFY(dropped.isNull());
            // The same text is still held in the list, so recycling this one may give up only its
            // own reference; the comparison with the expected texts would show a block reused too
            // early.
            QString shared = pool->sharedFromUtf8(repeated);
            pool->recycle(shared);
            QVERIFY(shared.isNull());
        }
        QString notPooled = QStringLiteral("not from the pool ") + QString::number(texts.size());
        pool->recycle(notPooled);
        QVERIFY(notPooled.isNull());
        const QString last = pool->sharedFromUtf8("the last one");
        if (poolFirst)
            pool.reset();
        QCOMPARE(texts, expected);
        texts.clear();
        // Does nothing if the pool went first, so one path serves both rows.
        pool.reset();
        QCOMPARE(first, QStringLiteral("pl"));
        QCOMPARE(last, QStringLiteral("the last one"));
        // isDetached() is true only while nobody else holds the data, so a single reference not
        // given back makes it fail.
        QVERIFY(first.isDetached());
        QVERIFY(last.isDetached());
    }

    // Many texts over several blocks, changed, kept and dropped in every order: each stays its own.
    void textsStayIndependent() {
        QList<QString> texts;
        QList<QString> expected;
        {
            TextPool pool;
            for (int i = 0; i < 3 * TextPool::kBlockUnits / 8; ++i) {
                // Each seventh text (i = 0, 7, 14 and so on) ends in a two-byte character, which
                // mixes plain ASCII and other texts in the same blocks.
                const QByteArray utf8 = "t" + QByteArray::number(i) + (i % 7 ? "" : " \xC5\x9B");
                texts.append(pool.fromUtf8(utf8));
                expected.append(QString::fromUtf8(utf8));
            }
        }  // the pool goes first
        // Indexes 0, 3, 6 grow, 1, 4, 7 are dropped, and 2, 5, 8 stay untouched to show any damage
        // done by the other two groups. The expected list gets the same steps.
        for (qsizetype i = 0; i < texts.size(); i += 3)
            texts[i].append(QStringLiteral("+changed"));
        for (qsizetype i = 0; i < expected.size(); i += 3)
            expected[i].append(QStringLiteral("+changed"));
        for (qsizetype i = 1; i < texts.size(); i += 3)
            texts[i] = QString();
        for (qsizetype i = 1; i < expected.size(); i += 3)
            expected[i] = QString();
        QCOMPARE(texts, expected);
        for (const QString& t : texts)
            if (!t.isNull())
                QCOMPARE(t.utf16()[t.size()], u'\0');
    }

    // The last text of a block, once alone, may grow where the others were.
    void aSurvivorGrowsAlone() {
        QString survivor;
        {
            TextPool pool;
            // Made before and after the survivor, so that it has a neighbour on both sides. At the
            // closing brace "after" goes first, then "before", then the pool.
            QString before = pool.fromUtf8("before");
            survivor = pool.fromUtf8("survivor");
            QString after = pool.fromUtf8("after");
        }
        for (int i = 0; i < 100; ++i)
            survivor += QStringLiteral("-grown");
        // "survivor" has 8 units, and 100 times the 6 units of "-grown" add 600.
        QCOMPARE(survivor.size(), 8 + 600);
        QVERIFY(survivor.startsWith(QStringLiteral("survivor-grown-grown")));
        QCOMPARE(survivor.utf16()[survivor.size()], u'\0');
    }
};

QTEST_GUILESS_MAIN(TestTextPool)
#include "tst_textpool.moc"
