/*
 * Checks JsonTree as a reader, an editor and a writer of JSON. Texts are parsed into nodes and
 * compared with Qt's own reader or with fixed values, refused texts must raise JsonDecodeError,
 * and trees are changed in place or turned into QVariant and QJsonValue. What toJson() writes is
 * parsed again, since the writer is held to text that reads back to the same values. Stored input
 * files go through replyroad::fault(), which runs the parsing, the writing and the typed decoding
 * in one call.
 */
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonTree.h"
#include "client/utils/json/ReplyRoadCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

using namespace client;

namespace {

QByteArrayList keysOf(const JsonNode* object) {
    QByteArrayList keys;
    for (const JsonNode::Member& m : object->members())
        keys << m.key().toByteArray();
    return keys;
}

} // namespace

class TestJsonTree : public QObject {
    Q_OBJECT
private slots:
    // Keys that look like numbers stay where they stood, 90 before 720 before b, and are not
    // sorted; QJsonObject would sort them, so the order is read from the nodes.
    void keepsTheOrderOfTheText() {
        JsonTree tree = JsonTree::parse(R"({"90":"a","720":"b","b":1,"a":2})");
        QCOMPARE(keysOf(tree.root()), (QByteArrayList{"90", "720", "b", "a"}));
        QCOMPARE(tree.root()->value("720")->toString(), "b");
        QVERIFY(!tree.root()->value("missing"));
    }

    // The same values as Qt's reader gives, for every kind of value and escape.
    void readsWhatQtReads() {
        const QByteArray text = QByteArrayLiteral(
            "\xEF\xBB\xBF { \"s\" : \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"," R"( "u":"\u00e9\u017c\ud83d\ude00", "raw":"zażółć 🐈",)"
            R"( "n":[0,-0,12,-7,1.5,-2.25e-3,1E3,12345678901234567890,0.1], "t":true,"f":false,"z":null,)"
            R"( "o":{"x":[{},[]],"y":{"k":"v"}}, "e":"" } )");
        JsonTree tree = JsonTree::parse(text);
        // mid(3) cuts the UTF-8 byte-order mark (EF BB BF) off for Qt's reader; JsonTree got the
        // text with it and has to skip it itself.
        const QJsonDocument qt = QJsonDocument::fromJson(text.mid(3));
        QVERIFY(qt.isObject());
        QCOMPARE(tree.root()->toJsonValue(), QJsonValue(qt.object()));
        QVERIFY(tree.root()->value("raw")->toString() == QString::fromUtf8("zażółć 🐈"));
        QVERIFY(!tree.root()->value("raw")->isAscii());
        // The escapes in "s" stand for ASCII characters, so the flag goes by the resolved text.
        QVERIFY(tree.root()->value("s")->isAscii());
        QVERIFY(!tree.root()->value("e")->toString().isNull());
    }

    void readsAnyValueAtTheTop_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("type");
        QTest::newRow("number") << QByteArray(" 5 ") << int(JsonNode::Type::Number);
        QTest::newRow("text") << QByteArray(R"("x")") << int(JsonNode::Type::String);
        QTest::newRow("null") << QByteArray("null") << int(JsonNode::Type::Null);
        QTest::newRow("list") << QByteArray("[1]") << int(JsonNode::Type::Array);
    }
    void readsAnyValueAtTheTop() {
        QFETCH(QByteArray, text);
        QFETCH(int, type);
        QCOMPARE(int(JsonTree::parse(text).root()->type()), type);
    }

    void surrogatePairEscapes() {
        JsonTree tree = JsonTree::parse(R"(["\ud83d\ude00x"])");
        // 0xD83D and 0xDE00 join to one character: 0x3D * 0x400 + 0x200 + 0x10000 = U+1F600, the
        // four bytes F0 9F 98 80.
        QCOMPARE(tree.root()->at(0)->toString(), QString::fromUtf8("\xF0\x9F\x98\x80x"));
    }

    void refusesWhatIsNotJson_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("blank") << QByteArray("  ");
        QTest::newRow("open object") << QByteArray("{");
        QTest::newRow("open list") << QByteArray("[1,");
        QTest::newRow("trailing comma in list") << QByteArray("[1,]");
        QTest::newRow("trailing comma in object") << QByteArray(R"({"a":1,})");
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
        QTest::newRow("key not a text") << QByteArray("{a:1}");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("bare point") << QByteArray("1.");
        QTest::newRow("point first") << QByteArray(".5");
        QTest::newRow("plus sign") << QByteArray("+1");
        QTest::newRow("bare exponent") << QByteArray("1e");
        QTest::newRow("short literal") << QByteArray("tru");
        QTest::newRow("unterminated text") << QByteArray("\"abc");
        QTest::newRow("control character") << QByteArray("\"a\x01\"");
        QTest::newRow("bad escape") << QByteArray(R"("\x")");
        QTest::newRow("bad unicode escape") << QByteArray(R"("\u12G4")");
        QTest::newRow("short unicode escape") << QByteArray("\"\\u12");
        // C3 opens a two-byte sequence, but 28 is a plain "(" and no continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xC3\x28\"");
        // C0 AF would spell "/" (2F) in two bytes where one is enough, a form UTF-8 forbids.
        QTest::newRow("overlong UTF-8") << QByteArray("\"\xC0\xAF\"");
        // These bytes spell U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("UTF-8 surrogate") << QByteArray("\"\xED\xA0\x80\"");
        QTest::newRow("cut UTF-8") << QByteArray("\"\xE2\x82");
        QTest::newRow("text after the value") << QByteArray("[1] x");
        QTest::newRow("two values") << QByteArray("1 2");
        // The length 4 has to be given: without it the literal would end at the NUL and the row
        // would only test an open list.
        QTest::newRow("NUL in the text") << QByteArray("[1\0]", 4);
        // 600 levels are refused while deepButAllowedNesting() reads 500, so the limit lies
        // between the two.
        QTest::newRow("nesting too deep") << QByteArray(600, '[') + QByteArray(600, ']');
        QTest::newRow("NaN") << QByteArray("NaN");
        // A text must have a UTF-8 form: escapes of lone surrogates have none.
        QTest::newRow("lone high surrogate escape") << QByteArray(R"(["\ud800x"])");
        QTest::newRow("lone low surrogate escape") << QByteArray(R"(["\udc00"])");
        QTest::newRow("high surrogate before another escape") << QByteArray(R"(["\ud800\u0041"])");
        // Numbers beyond what a double or a 64-bit integer holds.
        QTest::newRow("number out of range") << QByteArray("[1e400]");
        QTest::newRow("negative number out of range") << QByteArray("[-1e400]");
        // One below the smallest signed 64-bit integer, -9223372036854775808. A large number
        // written with a fraction is still read, as the row "past 64 bits" further down shows.
        QTest::newRow("integer beyond 64 bits") << QByteArray("[-9223372036854775809]");
    }
    void refusesWhatIsNotJson() {
        QFETCH(QByteArray, text);
        try {
            // The refusal must come as a JsonDecodeError; an exception of another type is not
            // caught here.
            JsonTree::parse(text);
            QFAIL("parsed");
        } catch (const JsonDecodeError& e) {
            QVERIFY2(e.message().startsWith("Invalid JSON"), qPrintable(e.message()));
        }
    }

    void deepButAllowedNesting() {
        JsonTree tree = JsonTree::parse(QByteArray(500, '[') + QByteArray(500, ']'));
        QVERIFY(tree.root()->isArray());
    }

    void numbers() {
        JsonTree tree = JsonTree::parse("[-0.0, 1e308, -1e308, 1e-400, 9007199254740993, 0.1, -0, 18446744073709551615]");
        // -0.0 and 0.0 compare equal, so the sign needs its own test.
        QVERIFY(std::signbit(tree.root()->at(0)->toNumber()));
        QCOMPARE(tree.root()->at(1)->toNumber(), 1e308);
        QVERIFY(tree.root()->at(2)->toNumber() < 0);
        QCOMPARE(tree.root()->at(6)->toNumber(), 0.0);
        // 2^64 - 1 has no exact double; both the text and the C++ literal round to 2^64.
        QCOMPARE(tree.root()->at(7)->toNumber(), 18446744073709551615.0);
        // Too small for a double, 1e-400 becomes 0, while 1e400 is refused as out of range.
        QCOMPARE(tree.root()->at(3)->toNumber(), 0.0);
        // 2^53 + 1 falls between two doubles and rounds to the even one, 2^53.
        QCOMPARE(tree.root()->at(4)->toNumber(), 9007199254740992.0);
        QCOMPARE(tree.root()->at(5)->toNumber(), 0.1);
    }

    void changesInPlace() {
        JsonTree tree = JsonTree::parse(R"({"a":1,"b":[1,2],"a":3})");
        JsonNode* root = tree.root();
        QCOMPARE(root->value("a")->toNumber(), 3.0);  // the last of a key counts
        root->insert(tree, "a", tree.makeString(u"x"));
        // Of the doubled key one member is left: it keeps the first place and holds the new value.
        QCOMPARE(keysOf(root), (QByteArrayList{"a", "b"}));
        QCOMPARE(root->value("a")->toString(), "x");
        root->insert(tree, QByteArray("c"), tree.makeNull());  // the key is copied
        // The list leaves the object but stays usable: it had two items and takes ten more, so the
        // last of the twelve has index 11 and value 9.
        JsonNode* list = root->take("b");
        QCOMPARE(keysOf(root), (QByteArrayList{"a", "c"}));
        for (int i = 0; i < 10; ++i)
            list->append(tree, tree.makeNumber(i));
        QCOMPARE(list->size(), 12);
        QCOMPARE(list->at(11)->toNumber(), 9.0);
        list->clear();
        QCOMPARE(list->size(), 0);
        QCOMPARE(root->toJson(), QByteArray(R"({"a":"x","c":null})"));
    }

    void writesJsonText() {
        const QByteArray text = "{\"k\":\"q\\\"\\u00e9\",\"l\":[1.5,true,null,{}],\"m\":-3}";
        JsonTree tree = JsonTree::parse(text);
        // Compares values and not bytes, because the same character may be written escaped or
        // plain.
        QCOMPARE(JsonTree::parse(tree.root()->toJson()).root()->toJsonValue(),
                 tree.root()->toJsonValue());
        QCOMPARE(JsonTree::fromJsonValue(tree.root()->toJsonValue()).root()->toJsonValue(),
                 tree.root()->toJsonValue());
    }

    // Numbers are written in the shortest form that reads back as the same value.
    void writesNumbersThatReadAgain_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("integral") << QByteArray("[100]") << QByteArray("[100]");
        QTest::newRow("fraction") << QByteArray("[0.1]") << QByteArray("[0.1]");
        QTest::newRow("negative") << QByteArray("[-3.25]") << QByteArray("[-3.25]");
        QTest::newRow("past 64 bits") << QByteArray("[1111111111111111111111.1110544]")
                                      << QByteArray("[1.1111111111111111e+21]");
        QTest::newRow("huge") << QByteArray("[1.2345678901234568e29]")
                                      << QByteArray("[1.2345678901234568e+29]");
        // The double is 2^64, and these 17 digits are the shortest that read back to it.
        QTest::newRow("64-bit maximum") << QByteArray("[18446744073709551615]")
                                        << QByteArray("[1.8446744073709552e+19]");
        QTest::newRow("negative zero") << QByteArray("[-0.0]") << QByteArray("[-0.0]");
        QTest::newRow("tiny") << QByteArray("[5e-324]") << QByteArray("[5e-324]");
        QTest::newRow("largest") << QByteArray("[1.7976931348623157e308]")
                                 << QByteArray("[1.7976931348623157e+308]");
    }
    void writesNumbersThatReadAgain() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        JsonTree tree = JsonTree::parse(text);
        QCOMPARE(tree.root()->toJson(), written);
        JsonTree again = JsonTree::parse(written);
        QCOMPARE(again.root()->at(0)->toNumber(), tree.root()->at(0)->toNumber());
        // The written text is a fixed point: [100] reads as 100 and is written as [100] again.
        QCOMPARE(again.root()->toJson(), written);
    }

    // A leading U+FEFF is part of a text and of a key, not a byte-order mark.
    void keepsALeadingFeffInTextsAndKeys() {
        const QByteArray text = R"({"text":"\ufeffhello","\ufeffid":1,"id":2})";
        JsonTree tree = JsonTree::parse(text);
        QCOMPARE(tree.root()->value("text")->toString().size(), 6);
        QCOMPARE(tree.root()->value("text")->toString(), QStringLiteral("\uFEFFhello"));
        // U+FEFF plus id, and id, are two keys: if the mark were dropped, they would fall together
        // and one value be lost.
        QCOMPARE(tree.root()->size(), 3);
        const QVariantMap map = tree.root()->toVariant().toMap();
        QCOMPARE(map.size(), 3);
        // Numbers arrive in the variant as doubles, hence 1.0.
        QCOMPARE(map.value(QStringLiteral("\uFEFFid")), QVariant(1.0));
        QCOMPARE(tree.root()->toJsonValue().toObject().size(), 3);
        // Written and read again: the same three keys, the same text.
        const QByteArray written = tree.root()->toJson();
        JsonTree again = JsonTree::parse(written);
        QCOMPARE(again.root()->size(), 3);
        QCOMPARE(again.root()->toJson(), written);
        QCOMPARE(again.root()->value("text")->toString().size(), 6);
    }

    // Inputs the fuzz target once found faults with.
    void fuzzRegressions_data() {
        QTest::addColumn<QString>("path");
        const QString dir = QFINDTESTDATA("fuzz-regressions");
        QVERIFY(!dir.isEmpty());
        // One row for each file in the folder, tagged with the file's name: a new input is tested
        // by putting its file there.
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            QTest::newRow(qPrintable(f)) << QDir(dir).filePath(f);
    }
    void fuzzRegressions() {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An empty result means the input passed, which includes input refused with
        // JsonDecodeError. The call also registers the model types the first time, so this class
        // needs no initTestCase().
        const QByteArray fault = replyroad::fault(f.readAll());
        QVERIFY2(fault.isEmpty(), fault.constData());
    }

    void variants() {
        JsonTree tree = JsonTree::parse(R"({"a":[1,"x",null],"b":{"c":true}})");
        const QVariantMap map = tree.root()->toVariant().toMap();
        QCOMPARE(map.value("a").toList().value(1), QVariant("x"));
        QVERIFY(!map.value("a").toList().value(2).isValid());
        QCOMPARE(map.value("b").toMap().value("c"), QVariant(true));
    }
};

QTEST_GUILESS_MAIN(TestJsonTree)
#include "tst_jsontree.moc"
