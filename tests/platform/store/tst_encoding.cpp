/*
 * Tests the SHA-1 and Base64 helpers against known values and malformed text. SHA-1 comes back as
 * hex text; Base64 is checked in both directions. The decoder is strict: it accepts missing
 * padding but refuses anything else out of place instead of skipping it.
 */
#include "platform/store/Encoding.h"

#include <QtTest>

using namespace platform;

class TestEncoding : public QObject {
    Q_OBJECT
private slots:
    void sha1_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty") << QByteArray() << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
        QTest::newRow("abc") << QByteArray("abc") << "a9993e364706816aba3e25717850c26c9cd0d89d";
        // The hash is taken over bytes, so the text has to be encoded first: these 4 letters are 7
        // bytes in UTF-8.
        QTest::newRow("utf-8 name") << QStringLiteral("żółw").toUtf8() << "a305eff5a54997cbda4e67f8b318ac96ba194bdd";
    }
    void sha1() {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        const QString hex = sha1Hex(input);
        QCOMPARE(hex, digest);
        // 20 bytes of digest, two hex digits each.
        QCOMPARE(hex.size(), 40);
        QCOMPARE(hex, hex.toLower());
    }

    void base64_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        // These bits split into 62, 63, 63, 62, the only two values where the standard and the URL
        // alphabet differ.
        QTest::newRow("high bytes") << QByteArray("\xfb\xff\xfe") << QByteArray("+//+");
    }
    void base64() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QCOMPARE(toBase64(bytes), text);
        auto decoded = fromBase64(text);
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), bytes);
    }

    void base64LongInputOnOneLine() {
        QByteArray bytes(3000, '\0');
        // 7 and 256 have no common factor, so the bytes run through all 256 values before
        // repeating.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        const QByteArray text = toBase64(bytes);
        // Every 3 bytes become 4 characters. MIME encoders break lines at 76 characters, which
        // must not happen here.
        QCOMPARE(text.size(), 4000);
        QVERIFY(!text.contains('\n'));
        QVERIFY(!text.contains('\r'));
        QCOMPARE(fromBase64(text).value(), bytes);
    }

    // Two leftover characters carry 12 bits, enough for one byte, and three carry 18, enough for
    // two, so nothing is unclear without the padding.
    void base64Unpadded() {
        QCOMPARE(fromBase64("Zg").value(), QByteArray("f"));
        QCOMPARE(fromBase64("Zm8").value(), QByteArray("fo"));
    }

    void base64Garbage_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("foreign character") << QByteArray("Zm9v!A==");
        QTest::newRow("url alphabet") << QByteArray("-_-_");
        QTest::newRow("space") << QByteArray("Zm9v YmFy");
        QTest::newRow("line break") << QByteArray("Zm9v\nYmFy");
        QTest::newRow("trailing line break") << QByteArray("Zm9vYmFy\n");
        QTest::newRow("padding in the middle") << QByteArray("Zg==Zg==");
        QTest::newRow("padding first") << QByteArray("=Zm9");
        QTest::newRow("too much padding") << QByteArray("Zg===");
        QTest::newRow("one character") << QByteArray("Z");
        // A single leftover character carries 6 bits, less than a byte, and padding it to full
        // length, as in the next row, does not help.
        QTest::newRow("one character after a group") << QByteArray("Zm9vY");
        QTest::newRow("one character, padded") << QByteArray("Zm9vY===");
        // The explicit length keeps the zero byte in the input.
        QTest::newRow("NUL") << QByteArray("Zm9v\0", 5);
    }
    void base64Garbage() {
        QFETCH(QByteArray, text);
        auto decoded = fromBase64(text);
        QVERIFY(!decoded.ok());
        QVERIFY(!decoded.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
