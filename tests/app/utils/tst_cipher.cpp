/*
 * Tests the escaping of text into plain ASCII, the XOR with a repeating key, and the two combined
 * for storing a password. The key is static state shared by all the slots, so init sets it again
 * before each one, and a slot may change or clear it freely.
 */
#include "app/utils/Cipher.h"

#include <QtTest>

using app::Cipher;

class TestCipher : public QObject {
    Q_OBJECT
private slots:
    void init() { Cipher::setKey(QStringLiteral("qwertyui")); }
    void cleanupTestCase() { Cipher::setKey({}); }

    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("kept") << "AZaz09@*_+-./" << "AZaz09@*_+-./";
        QTest::newRow("blank and percent") << "a b%" << "a%20b%25";
        QTest::newRow("control and latin-1") << QString::fromUtf8("\x01\xc3\xbc") << "%01%FC";
        // Code units up to 255 take two hex digits and larger ones take "%u" with four: U+20AC
        // gives "%u20AC", U+0142 gives "%u0142".
        QTest::newRow("above 255") << QString::fromUtf8("\xe2\x82\xac\xc5\x82") << "%u20AC%u0142";
        QTest::newRow("NUL") << QString(QChar(0)) << "%00";
        QTest::newRow("empty") << "" << "";
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(Cipher::escape(text), escaped);
        QCOMPARE(Cipher::unescape(escaped), text);
    }

    void unescapeLeavesMalformedAsIs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("lone percent") << "100%" << "100%";
        QTest::newRow("one digit") << "%4" << "%4";
        QTest::newRow("not hex") << "%zz" << "%zz";
        QTest::newRow("short u") << "%u12" << "%u12";
        // One bad digit spoils the whole group: "4g41" is not four hex digits, so nothing of it is
        // decoded.
        QTest::newRow("u with two digits after") << "%u4g41" << "%u4g41";
        // This row is well formed: lower-case digits are accepted, and both spellings give U+00E9.
        QTest::newRow("lower-case hex") << "%e9%u00e9" << QString::fromUtf8("\xc3\xa9\xc3\xa9");
    }
    void unescapeLeavesMalformedAsIs() {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(Cipher::unescape(text), result);
    }

    void xorWithTheKey() {
        // The key itself gives code units 0; the key repeats after 8 units.
        QCOMPARE(Cipher::xor_(QStringLiteral("qwertyuiqw")), QString(10, QChar(0)));
        QCOMPARE(Cipher::xor_escape(QStringLiteral("qwer")), QStringLiteral("%00%00%00%00"));
        // 0x61 ^ 0x71 is 0x10.
        QCOMPARE(Cipher::xor_(QStringLiteral("a")), QString(QChar(u'a' ^ u'q')));
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("ascii") << "secret-123";
        QTest::newRow("longer than the key") << "a password much longer than eight letters";
        QTest::newRow("polish") << QString::fromUtf8("zażółć gęślą jaźń");
        // The symbol is two UTF-16 units, D83D and DD11, each XORed with its own key letter. The
        // first meets "e" (0x65) and becomes D858; the reverse step must restore both halves.
        QTest::newRow("symbols outside BMP") << QString::fromUtf8("pa\xf0\x9f\x94\x91ss");
        QTest::newRow("blanks and percent") << " 100 % ";
        QTest::newRow("one letter") << "x";
    }
    void roundTrip() {
        QFETCH(QString, password);
        const QString stored = Cipher::xor_escape(password);
        // With this key even "x" passes, as 0x78 ^ 0x71 is 9, stored as "%09".
        QVERIFY(!stored.contains(password));
        // The escaped form is plain ASCII.
        for (const QChar c : stored)
            QVERIFY(c.unicode() < 128);
        QCOMPARE(Cipher::xor_unescape(stored), password);
    }

    void anotherKeyDoesNotReadIt() {
        const QString stored = Cipher::xor_escape(QStringLiteral("secret"));
        Cipher::setKey(QStringLiteral("asdfghjk"));
        // A wrong key gives other text: "s" is stored as 2, and 2 ^ "a" reads back as "c".
        QVERIFY(Cipher::xor_unescape(stored) != QStringLiteral("secret"));
    }

    void noKeyScramblesNothing() {
        Cipher::setKey({});
        QVERIFY(!Cipher::hasKey());
        // Null, not merely empty, tells a caller that there was no key.
        QVERIFY(Cipher::xor_escape(QStringLiteral("secret")).isNull());
        QVERIFY(Cipher::xor_unescape(QStringLiteral("%12%34")).isNull());
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
