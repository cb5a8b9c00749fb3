/*
 * Decodes small JSON texts into gadget records and compares the properties, error messages and
 * leftover input with fixed expectations. The record types cover the kinds of property the decoder
 * has to fill: numbers, texts, dates, nested records, lists, untyped values and ones behind a
 * setter. Several cases run twice, once on a single object and once as the last element of a
 * nine-element list, because long lists are read by a separate path whose results and errors must
 * be the same. Inner and Record must be in the type registry before the first decode, which
 * initTestCase sees to. The last test covers the decoder as an event dispatcher.
 */
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonDecoder.h"
#include "platform/amf/TypeRegistry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace client;

namespace jdtest {

// Plain nested record. The defaulted equality lets QCOMPARE compare whole lists of it.
struct Inner {
    Q_GADGET
    Q_PROPERTY(QString lang MEMBER lang)
public:
    QString lang;
    bool operator==(const Inner&) const = default;
};

// Holds an inherited property. Only the derived Record is registered, and the "inherited" row
// checks that id is still found through it.
struct Base {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
public:
    quint32 id = 0;
};

// The record most tests decode into, with one property for each kind of target type. Adding a
// property here makes its name a known key, so the texts that count on an unknown key ("unknown",
// "zzz", "x") must not use it.
struct Record : Base {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(qint32 signedNumber MEMBER signedNumber)
    Q_PROPERTY(quint32 unsignedNumber MEMBER unsignedNumber)
    Q_PROPERTY(double number MEMBER number)
    Q_PROPERTY(qint64 wide MEMBER wide)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(jdtest::Inner inner MEMBER inner)
    Q_PROPERTY(QList<jdtest::Inner> inners MEMBER inners)
    Q_PROPERTY(QStringList texts MEMBER texts)
    Q_PROPERTY(QList<quint32> ids MEMBER ids)
    Q_PROPERTY(QVariantList raw MEMBER raw)
    Q_PROPERTY(QVariantMap rawObject MEMBER rawObject)
    Q_PROPERTY(QVariant anything MEMBER anything)
    Q_PROPERTY(QString upper READ upper)
    Q_PROPERTY(QString preset MEMBER preset)
    Q_PROPERTY(jdtest::Inner presetInner MEMBER presetInner)
    Q_PROPERTY(QString checked READ checked WRITE setChecked)
    Q_PROPERTY(QString plain READ plain WRITE setPlain)
public:
    QString text;
    bool flag = false;
    qint32 signedNumber = 0;
    quint32 unsignedNumber = 0;
    double number = 0;
    qint64 wide = 0;
    QDateTime date;
    Inner inner;
    QList<Inner> inners;
    QStringList texts;
    QList<quint32> ids;
    QVariantList raw;
    QVariantMap rawObject;
    QVariant anything;
    // Non-empty from the start, so a test can tell a key that was absent (the value stays) from a
    // key that was null (the value is cleared).
    QString preset = QStringLiteral("made by the constructor");
    Inner presetInner{QStringLiteral("made")};
    // Has no WRITE in its property, which gives errors() a key that exists but cannot be set.
    QString upper() const { return text.toUpper(); }
    QString checked() const { return m_checked; }
    // The prefix proves that the value went through the setter: "v" must come back as "set:v".
    void setChecked(const QString& v) { m_checked = "set:" + v; }
    // A MEMBER property skips a write that compares equal, and the null and the empty text do.
    QString plain() const { return m_plain; }
    void setPlain(const QString& v) { m_plain = v; }

private:
    QString m_checked;
    QString m_plain;
};

// Kept out of the registry on purpose of unregisteredRecordType; registering it in initTestCase
// would break that test.
struct Unregistered {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
public:
    int x = 0;
};

} // namespace jdtest

using namespace jdtest;

namespace {

// Parse and decode errors are not caught here, so a text the decoder refuses makes the calling
// test fail with an exception. Use errorOf where an error is expected.
Record decodeRecord(const QByteArray& json, bool strict = false) {
    JsonTree tree = JsonTree::parse(json);
    return JsonDecoder::decodeSync<Record>(tree, strict);
}

// Nine copies of the object in a list, which is long enough to be read in place when decoded.
QByteArray longList(const QByteArray& object, const QByteArray& first = {}) {
    // A given first element replaces one of the nine copies and does not add a tenth, so index 8
    // is always the last element and always a copy of the object.
    QByteArray list = "[" + (first.isEmpty() ? object : first);
    for (int i = 1; i < 9; ++i)
        list += "," + object;
    return list + "]";
}

// Reads a property by name through the meta-object, inherited ones included. An unknown name gives
// index -1 and with it an invalid QVariant, so a misspelt row fails on its type.
QVariant property(const Record& r, const char* name) {
    const QMetaObject& mo = Record::staticMetaObject;
    return mo.property(mo.indexOfProperty(name)).readOnGadget(&r);
}

// Returns the message of the error, or an empty text when decoding succeeds. Parsing is inside the
// try block too, so a malformed test text shows up as its parse message. The type is passed at run
// time, which lets callers ask for lists and unregistered types.
QString errorOf(const QByteArray& json, QMetaType type = QMetaType::fromType<Record>(),
                bool strict = false) {
    try {
        JsonTree tree = JsonTree::parse(json);
        JsonDecoder::decodeSync(type, tree, strict);
    } catch (const JsonDecodeError& e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestJsonDecoder : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this before the first test. The names given here are the ones that error
    // messages quote, such as 'test.Record', so changing them changes the expected texts below.
    void initTestCase() {
        auto& registry = platform::TypeRegistry::instance();
        registry.registerType<Inner>("test.Inner");
        registry.registerType<Record>("test.Record", "Record");
    }

    // What a property receives for each kind of value.
    void assignmentRules_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("expected");
        // The type of the last argument matters as much as its value, since assignmentRules
        // compares both. Hence the casts to qint32 and quint32, and 0.0 where a double is meant.
        const auto row = [](const char* name, const char* property, const char* json, QVariant v) {
            QTest::newRow(name) << QByteArray(property) << QByteArray(json) << v;
        };
        row("text from text", "text", R"("abc")", QString("abc"));
        row("text from whole number", "text", "5", QString("5"));
        row("text from fraction", "text", "1.5", QString("1.5"));
        // The sign of a negative zero is lost in a text.
        row("text from negative zero", "text", "-0", QString("0"));
        // Whole numbers change to the exponent form between 1e20, which is written with all its 21
        // digits, and 1e21. Small ones change between 0.000001 and 1.5e-7.
        row("text from large number", "text", "1e21", QString("1e+21"));
        row("text from 1e20", "text", "1e20", QString("100000000000000000000"));
        row("text from small number", "text", "0.000001", QString("0.000001"));
        row("text from tiny number", "text", "1.5e-7", QString("1.5e-7"));
        row("text from true", "text", "true", QString("true"));
        row("text from false", "text", "false", QString("false"));
        // QString treats null and empty as equal, so this row cannot tell which one an object
        // gives; nullGivesTheEmptyValue checks that with isNull.
        row("text from object", "text", R"({"a":1})", QString(""));
        // Blanks around the number are ignored, and a text that is empty or all blanks counts as 0
        // and not as nonsense.
        row("number from text", "number", R"(" 12.5 ")", 12.5);
        row("number from empty text", "number", R"("")", 0.0);
        row("number from blank text", "number", R"("  ")", 0.0);
        row("number from hexadecimal text", "number", R"("0x1A")", 26.0);
        row("number from exponent text", "number", R"("1e3")", 1000.0);
        row("number from Infinity", "number", R"("-Infinity")", -std::numeric_limits<double>::infinity());
        row("number from true", "number", "true", 1.0);
        row("number from null", "number", "null", 0.0);
        row("number from object", "number", "{}", 0.0);
        row("signed cuts the fraction", "signedNumber", "-1.9", qint32(-1));
        // Integers keep the low 32 bits: 2147483648 is 2^31, which as a signed number is -2^31. In
        // the next row 4294967301 is 2^32 + 5, which leaves 5.
        row("signed wraps", "signedNumber", "2147483648", qint32(-2147483648));
        row("signed wraps past 2^32", "signedNumber", "4294967301", qint32(5));
        row("signed from text", "signedNumber", R"("42")", qint32(42));
        // Nonsense gives 0 in an integer property, while a double property gets NaN from it.
        row("signed from nonsense text", "signedNumber", R"("abc")", qint32(0));
        // A double this large is a multiple of 2^32, so its low 32 bits are 0.
        row("signed from huge", "signedNumber", "1e300", qint32(0));
        row("unsigned from -1", "unsignedNumber", "-1", quint32(4294967295u));
        row("unsigned from text -1", "unsignedNumber", R"("-1")", quint32(4294967295u));
        row("unsigned wraps", "unsignedNumber", "4294967296", quint32(0));
        // 1e20 modulo 2^32 is 1661992960. The value must be reduced before it is narrowed, because
        // converting an out-of-range double to an integer directly is undefined in C++.
        row("unsigned from 1e20", "unsignedNumber", "1e20", quint32(1661992960u));
        row("unsigned from null", "unsignedNumber", "null", quint32(0));
        row("unsigned from object", "unsignedNumber", R"({"a":1})", quint32(0));
        row("unsigned from true", "unsignedNumber", "true", quint32(1));
        row("64-bit from -1", "wide", "-1", qint64(-1));
        row("64-bit from large", "wide", "1e15", qint64(1000000000000000));
        row("Boolean from 0", "flag", "0", false);
        row("Boolean from 2", "flag", "2", true);
        row("Boolean from empty text", "flag", R"("")", false);
        // For a text only its length counts: "0" and "false" are not empty and so give true.
        row("Boolean from text 0", "flag", R"("0")", true);
        row("Boolean from text false", "flag", R"("false")", true);
        row("Boolean from null", "flag", "null", false);
        row("Boolean from object", "flag", "{}", false);
        // The fraction is cut, so 1.5 becomes 1 ms. The numbers accepted as dates here have a
        // fraction or lie beyond 32 bits; errors_data has whole numbers within 32 bits, which are
        // refused.
        row("date from fraction", "date", "1.5", QDateTime::fromMSecsSinceEpoch(1, Qt::UTC));
        row("date from milliseconds", "date", "4102444800000",
            QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC));
        // Cut towards zero: -86400000.5 becomes -86400000, exactly one day before 1970. Rounding
        // down would give a millisecond earlier.
        row("date from negative milliseconds", "date", "-86400000.5",
            QDateTime(QDate(1969, 12, 31), QTime(0, 0), Qt::UTC));
        row("date from null", "date", "null", QDateTime());
        // Numbers without a target type become doubles, so the 1 in the list is expected as 1.0.
        row("untyped from object", "anything", R"({"a":[1]})", QVariantMap{{"a", QVariantList{1.0}}});
        row("untyped from text", "anything", R"("x")", QString("x"));
        // A text for an untyped object gives an empty map without an error, unlike an object for
        // an untyped list, which errors_data expects to be refused.
        row("raw object from text", "rawObject", R"("x")", QVariantMap());
        row("setter", "checked", R"("v")", QString("set:v"));
        row("inherited", "id", "7", quint32(7));
    }
    void assignmentRules() {
        QFETCH(QByteArray, property);
        QFETCH(QByteArray, json);
        QFETCH(QVariant, expected);
        const QByteArray object = "{\"" + property + "\":" + json + "}";
        const Record r = decodeRecord(object);
        // The leading :: is needed because the fetched column named property hides the helper
        // function.
        const QVariant actual = ::property(r, property.constData());
        // Compared first because QVariant's equality converts between number types: an int 5 would
        // equal an unsigned 5.
        QCOMPARE(actual.metaType(), expected.metaType());
        QCOMPARE(actual, expected);
        // The same as elements of a long list.
        JsonTree tree = JsonTree::parse(longList(object, "{}"));
        // Makes sure the list takes the read-in-place path; otherwise the second half would only
        // repeat the first. It must be asked before decoding, which consumes the list.
        QVERIFY(tree.root()->isDeferred());
        const QList<Record> records = JsonDecoder::decodeSync<QList<Record>>(tree);
        QCOMPARE(records.size(), 9);
        const QVariant element = ::property(records[8], property.constData());
        QCOMPARE(element.metaType(), expected.metaType());
        QCOMPARE(element, expected);
    }

    void numberFromNonsenseTextIsNaN() {
        // The leading digits are not used: "12abc" is NaN, not 12. NaN is unequal to itself, so it
        // needs isnan in place of a comparison.
        QVERIFY(std::isnan(decodeRecord(R"({"number":"12abc"})").number));
    }

    void nullGivesTheEmptyValue() {
        const Record r = decodeRecord(
            R"({"text":null,"unsignedNumber":null,"inner":null,"inners":null,"preset":null,"raw":null})");
        QVERIFY(r.text.isNull());
        QCOMPARE(r.unsignedNumber, 0u);
        QVERIFY(r.inners.isEmpty());
        // Null overwrites what the constructor set; it is not treated like an absent key.
        QVERIFY(r.preset.isNull());
        QVERIFY(r.raw.isEmpty());
        const Record fromObject = decodeRecord(R"({"plain":{}})");
        QVERIFY(!fromObject.plain().isNull());  // an object gives the empty text
        QVERIFY(fromObject.plain().isEmpty());
    }

    void missingKeysKeepTheConstructorsValues() {
        const Record r = decodeRecord(R"({"id":3})");
        QCOMPARE(r.preset, "made by the constructor");
        QVERIFY(r.text.isNull());
        QCOMPARE(r.presetInner.lang, "made");
        // A record of the reply starts from a new record, not from what the constructor put there.
        QVERIFY(decodeRecord(R"({"presetInner":{}})").presetInner.lang.isNull());
        // The same for a record read in place: each element's inner record must start fresh too.
        JsonTree list = JsonTree::parse(longList(R"({"presetInner":{}})"));
        const QList<Record> records = JsonDecoder::decodeSync<QList<Record>>(list);
        QCOMPARE(records.size(), 9);
        QVERIFY(records[8].presetInner.lang.isNull());
    }

    void nestedRecordsAndLists() {
        // Elements follow the same conversion rules as properties: 5 becomes "5", "2" becomes 2
        // and -1 wraps to 4294967295. The key "extra" is passed over because the decoding is not
        // strict.
        const Record r = decodeRecord(
            R"({"inner":{"lang":"pl","extra":1},"inners":[{"lang":"en"},{"lang":"es"}],)"
            R"("texts":["a",5,true,null],"ids":[1,"2",-1]})");
        QCOMPARE(r.inner.lang, "pl");
        QCOMPARE(r.inners, (QList<Inner>{{"en"}, {"es"}}));
        QCOMPARE(r.texts, (QStringList{"a", "5", "true", QString()}));
        // The list comparison above would also accept an empty text here, so null is checked
        // separately.
        QVERIFY(r.texts[3].isNull());
        QCOMPARE(r.ids, (QList<quint32>{1, 2, 4294967295u}));
    }

    // The input is taken apart: what a property took leaves it.
    void inputIsTakenApart() {
        JsonTree tree = JsonTree::parse(
            R"({"id":1,"unknown":2,"inners":[{"lang":"en"}],"raw":[1,{"a":2}],"inner":{"lang":"x","more":3}})");
        // The nodes are fetched before decoding, since afterwards the root no longer has these
        // keys. The tree stays alive, so the detached nodes can still be looked at.
        JsonNode* inners = tree.root()->value("inners");
        JsonNode* raw = tree.root()->value("raw");
        JsonNode* inner = tree.root()->value("inner");
        const Record r = JsonDecoder::decodeSync<Record>(tree);
        QCOMPARE(tree.root()->toJson(), QByteArray(R"({"unknown":2})"));
        QCOMPARE(inners->size(), 0);  // elements went into the new list
        QCOMPARE(raw->size(), 2);     // a list without element type is taken as it is
        QCOMPARE(r.raw, (QVariantList{1.0, QVariantMap{{"a", 2.0}}}));
        // A nested record leaves its unknown keys in its own node, even though that node has gone
        // from the root.
        QCOMPARE(inner->toJson(), QByteArray(R"({"more":3})"));
    }

    void unknownKeys() {
        JsonTree tree = JsonTree::parse(R"({"id":1,"zzz":2})");
        QCOMPARE(JsonDecoder::decodeSync<Record>(tree).id, 1u);
        // Strict decoding names the registered type that lacks the key, which for a nested record
        // is the nested type.
        QCOMPARE(errorOf(R"({"id":1,"zzz":2})", QMetaType::fromType<Record>(), true),
                 "Property 'zzz' not found in type 'test.Record'");
        QCOMPARE(errorOf(R"({"inner":{"lang":"pl","q":1}})", QMetaType::fromType<Record>(), true),
                 "Property 'q' not found in type 'test.Inner'");
        const QMetaType list = QMetaType::fromType<QList<Record>>();
        // Two keys are unknown here. The nested 'q' comes first in the text, and it is the one
        // reported.
        QCOMPARE(errorOf(longList(R"({"id":1,"inners":[{"lang":"pl","q":1}],"zzz":2})", "{}"), list, true),
                 "Property 'q' not found in type 'test.Inner'");
        // The unknown keys stand before known ones, so this also checks that passing over them
        // leaves the reader at the right place for the next key.
        JsonTree many = JsonTree::parse(longList(R"({"id":1,"zzz":2,"inner":{"q":1,"lang":"pl"}})"));
        const QList<Record> records = JsonDecoder::decodeSync<QList<Record>>(many);
        QCOMPARE(records.size(), 9);
        QCOMPARE(records[8].id, 1u);
        QCOMPARE(records[8].inner.lang, "pl");
    }

    void errors_data() {
        QTest::addColumn<QByteArray>("json");
        // Compared as a prefix, so rows may give just the start of a message. The full ones also
        // pin the type and the property named after it.
        QTest::addColumn<QString>("message");
        QTest::newRow("date from text") << QByteArray(R"({"date":"2012-01-01"})")
                                        << "Cannot decode a text into type 'QDateTime' (property 'date' of type 'test.Record')";
        QTest::newRow("date from whole number") << QByteArray(R"({"date":5})") << "Cannot decode a number";
        QTest::newRow("date from int32 maximum") << QByteArray(R"({"date":2147483647})") << "Cannot decode a number";
        QTest::newRow("date from Boolean") << QByteArray(R"({"date":true})") << "Cannot decode a Boolean";
        QTest::newRow("date from object") << QByteArray(R"({"date":{}})") << "Cannot decode an object";
        QTest::newRow("record from text") << QByteArray(R"({"inner":"pl"})")
                                          << "Cannot decode a text into type 'test.Inner' (property 'inner' of type 'test.Record')";
        QTest::newRow("record from list") << QByteArray(R"({"inner":[]})") << "Cannot decode a list";
        QTest::newRow("list from object") << QByteArray(R"({"inners":{"a":1}})") << "Cannot decode an object";
        QTest::newRow("list from text") << QByteArray(R"({"texts":"a"})") << "Cannot decode a text";
        QTest::newRow("untyped list from object") << QByteArray(R"({"raw":{}})") << "Cannot decode an object";
        QTest::newRow("element of another kind") << QByteArray(R"({"inners":[{"lang":"en"},"es"]})")
                                                 << "Cannot decode a text into type 'test.Inner'";
        // A property without a setter is an error even when decoding is not strict.
        QTest::newRow("read-only property") << QByteArray(R"({"upper":"x"})")
                                            << "Property 'upper' of type 'test.Record' cannot be written";
        QTest::newRow("top-level text into a record") << QByteArray(R"("x")") << "Cannot decode a text into type 'test.Record'";
    }
    void errors() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString error = errorOf(json);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // The same message from the last element of a long list, which is read in place.
        QByteArray list = "[";
        for (int i = 0; i < 8; ++i)
            list += "{},";
        // Eight empty records come first, so the faulty value is the ninth element. The full
        // messages must be equal, with no mention of the list.
        QCOMPARE(errorOf(list + json + "]", QMetaType::fromType<QList<Record>>()), error);
    }

    void unregisteredRecordType() {
        // Even an empty object is refused, so the registration is checked whether or not there are
        // keys to assign. The message uses the C++ name, as there is no registered one.
        QCOMPARE(errorOf("{}", QMetaType::fromType<Unregistered>()),
                 "Type 'jdtest::Unregistered' is not registered for decoding");
    }

    // An untyped class gets the parsed value unchanged, all keys kept.
    void untypedClasses() {
        const QByteArray json = R"({"p_1":"ok","etag":null,"n":[1,2]})";
        JsonTree tree = JsonTree::parse(json);
        const QVariant map = JsonDecoder::decodeSync(QMetaType::fromType<QVariantMap>(), tree);
        QCOMPARE(map.metaType(), QMetaType::fromType<QVariantMap>());
        // QVariantMap sorts its keys, which is why this order differs from that of the text.
        QCOMPARE(map.toMap().keys(), (QStringList{"etag", "n", "p_1"}));
        // Untyped decoding leaves the tree whole, and the three decodes below rely on that to read
        // it again.
        QCOMPARE(tree.root()->size(), 3);
        const QVariant object = JsonDecoder::decodeSync(QMetaType::fromType<QJsonObject>(), tree);
        QCOMPARE(object.toJsonObject().value("p_1"), QJsonValue("ok"));
        // An invalid QMetaType means untyped, just as QVariant does.
        QCOMPARE(JsonDecoder::decodeSync(QMetaType(), tree).toMap(), map.toMap());
        QCOMPARE(JsonDecoder::decodeSync(QMetaType::fromType<QVariant>(), tree).toMap(), map.toMap());
    }

    // A bare list decoded by its element's class.
    void listAtTheTop() {
        JsonTree tree = JsonTree::parse(R"([{"lang":"pl"},{"lang":"en"}])");
        // The type names the element, but the result holds a QList of it. The last case below
        // names the list type itself and must give the same kind of result.
        const QVariant list = JsonDecoder::decodeSync(QMetaType::fromType<Inner>(), tree);
        QCOMPARE(list.value<QList<Inner>>(), (QList<Inner>{{"pl"}, {"en"}}));
        QCOMPARE(tree.root()->size(), 0);
        JsonTree texts = JsonTree::parse(R"(["a",1])");
        QCOMPARE(JsonDecoder::decodeSync(QMetaType::fromType<QString>(), texts).toStringList(),
                 (QStringList{"a", "1"}));
        JsonTree typed = JsonTree::parse(R"([{"lang":"es"}])");
        QCOMPARE(JsonDecoder::decodeSync<QList<Inner>>(typed), (QList<Inner>{{"es"}}));
    }

    void plainValuesAtTheTop() {
        JsonTree number = JsonTree::parse("-1");
        // The conversion rules also hold without a property around the value: -1 wraps to
        // 4294967295.
        QCOMPARE(JsonDecoder::decodeSync<quint32>(number), 4294967295u);
        JsonTree null = JsonTree::parse("null");
        // At the top null gives a new record with its constructor's values, whereas a null
        // property is emptied.
        QCOMPARE(JsonDecoder::decodeSync<Record>(null).preset, "made by the constructor");
    }

    void decodeDispatchesWhenDone() {
        JsonDecoder decoder;
        platform::EventDispatcher parent;
        decoder.setParentDispatcher(&parent);
        int seen = 0;
        bool bubbled = false;
        // The result must already be stored when the event goes out, because listeners read it
        // from the decoder. A failing QVERIFY in here leaves only the lambda, but the test is
        // still marked as failed.
        auto handle = decoder.addEventListener(JsonDecoder::DECODED, [&](platform::Event& e) {
            ++seen;
            QVERIFY(e.bubbles());
            QVERIFY(!e.cancelable());
            QCOMPARE(decoder.decoded().value<Record>().id, 9u);
        });
        // Listens by the literal name, which ties DECODED to "jsonDecoded", and shows that the
        // event reaches the parent.
        auto up = parent.addEventListener("jsonDecoded", [&](platform::Event&) { bubbled = true; });
        decoder.decode(QMetaType::fromType<Record>(), JsonTree::parse(R"({"id":9,"left":1})"));
        QCOMPARE(seen, 1);
        QVERIFY(bubbled);
        // The decoder keeps the tree it was given, so the keys no property took can be read from
        // it afterwards.
        QCOMPARE(decoder.input().root()->toJson(), QByteArray(R"({"left":1})"));
        QCOMPARE(decoder.type(), QMetaType::fromType<Record>());
        QVERIFY(!decoder.strict());

        QVERIFY_THROWS_EXCEPTION(JsonDecodeError,
                                 decoder.decode(QMetaType::fromType<Record>(),
                                                JsonTree::parse(R"({"x":1})"), true));
        // A failed decode throws and sends no event, so the count stays at 1.
        QCOMPARE(seen, 1);
        // The flag belongs to the latest call, even though that call failed.
        QVERIFY(decoder.strict());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it. No GUI is
// needed to run the test.
QTEST_GUILESS_MAIN(TestJsonDecoder)
#include "tst_jsondecoder.moc"
