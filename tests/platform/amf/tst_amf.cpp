/*
 * Checks an AMF 3 writer and reader against each other and against bytes spelled out by hand. Most
 * tests go through the encode() and decode() helpers, which share one registry, so an alias
 * written by one side is known to the other. Tests that look at failures, at several values in a
 * row or at the state left after an error call AmfWriter and AmfReader directly. The fixed bytes
 * matter because a round trip alone would pass if both sides made the same mistake.
 */
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/AmfTestTypes.h"

#include <QtTest>

using namespace platform;

using namespace amftest;

namespace {

const TypeRegistry& registry() {
    return amfTestRegistry();
}

// fromHex skips characters that are not hex digits, so the bytes can be grouped with spaces and
// split over several literals.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// A write error only shows up as a warning here, and the result is whatever the writer returned.
// Tests that expect an error call AmfWriter themselves.
QByteArray encode(const QVariant& v) {
    QString error;
    QByteArray out = AmfWriter::encode(v, &error, registry());
    if (!error.isEmpty())
        qWarning() << error;
    return out;
}

// With an error pointer the caller gets the message, which is empty on success, and nothing is
// logged. Without one a failure is logged as a warning, and the test then fails on the value it
// gets back.
QVariant decode(const QByteArray& bytes, QString* error = nullptr) {
    QVariant v;
    QString message;
    AmfReader::decode(bytes, v, &message, registry());
    if (error)
        *error = message;
    else if (!message.isEmpty())
        qWarning() << message;
    return v;
}

// Sets members of many kinds and leaves score, big, bytes, list and map at their defaults, so both
// set and default values are compared. scratch must stay empty: it is not written, yet Card's
// operator== compares it, so a filled one would break the round trips. The tag 300000 needs three
// bytes as a variable-length integer, the other two tags one and four.
Card sampleCard() {
    Card c;
    c.id = 42;
    c.question = Side{"dom", {"mój dom", "w domu"}, Meta{"pl"}, 3};
    c.sides = {Side{"house", {"a house"}, Meta{"en"}, 0}, Side{"casa", {}, Meta{"es"}, 7}};
    c.tags = {1, -2, 300000};
    c.created = QDateTime::fromMSecsSinceEpoch(1500000000000, Qt::UTC);
    c.raw = QVariantMap{{"k", QVariantList{1, "x"}}};
    c.done = true;
    return c;
}

// Gives direct access to the stored object without any conversion or type check, so the variant
// must hold exactly T. The reference lives only as long as the variant: with a temporary, as in
// as<Side>(decode(x)).text, it has to be used or copied within the same expression.
template <typename T>
const T& as(const QVariant& v) {
    return *static_cast<const T*>(v.constData());
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name runs once per row, taking its columns with QFETCH. The class has no fields, so
// tests pass nothing on to each other.
class TestAmf : public QObject {
    Q_OBJECT
private slots:
    // A marker byte comes first, then for most kinds a variable-length integer of up to 29 bits
    // (U29). For strings, arrays, dates, byte arrays and objects its lowest bit tells an inline
    // value (1) from a reference (0), and the rest is a length, a count or a table index.
    void encodesByHand_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("undefined") << QVariant() << hex("00");
        QTest::newRow("null") << QVariant::fromValue(nullptr) << hex("01");
        QTest::newRow("false") << QVariant(false) << hex("02");
        QTest::newRow("true") << QVariant(true) << hex("03");
        QTest::newRow("0") << QVariant(0) << hex("04 00");
        QTest::newRow("127") << QVariant(127) << hex("04 7F");
        // Seven bits go into each of the first three bytes, highest group first, and the top bit
        // says that another byte follows. 128 is 1 * 128 + 0, hence 81 00.
        QTest::newRow("128") << QVariant(128) << hex("04 81 00");
        QTest::newRow("16383") << QVariant(16383) << hex("04 FF 7F");
        QTest::newRow("16384") << QVariant(16384) << hex("04 81 80 00");
        QTest::newRow("2^21-1") << QVariant(0x1FFFFF) << hex("04 FF FF 7F");
        // A fourth byte carries eight bits instead of seven. For 2^21 the last byte takes the low
        // 8 bits (00), which leaves 8192 = 64 * 128, hence the groups 0, 64, 0 written as 80 C0
        // 80.
        QTest::newRow("2^21") << QVariant(0x200000) << hex("04 80 C0 80 00");
        QTest::newRow("2^28-1") << QVariant((1 << 28) - 1) << hex("04 BF FF FF FF");
        // Negative numbers are 29-bit two's complement, so -1 sets all 29 bits and -2^28 only the
        // highest one.
        QTest::newRow("-1") << QVariant(-1) << hex("04 FF FF FF FF");
        QTest::newRow("-2^28") << QVariant(-(1 << 28)) << hex("04 C0 80 80 00");
        // The first value past the 29-bit signed range. It changes to marker 05 and a big-endian
        // double, so it reads back as a double and not as an int.
        QTest::newRow("2^28 as double") << QVariant(1 << 28) << hex("05 41 B0 00 00 00 00 00 00");
        QTest::newRow("-2^28-1 as double")
            << QVariant(-(1 << 28) - 1) << hex("05 C1 B0 00 00 01 00 00 00");
        QTest::newRow("uint 2^28 as double") << QVariant(uint(1) << 28) << hex("05 41 B0 00 00 00 00 00 00");
        QTest::newRow("uint max as double") << QVariant(uint(0xFFFFFFFF)) << hex("05 41 EF FF FF FF E0 00 00");
        QTest::newRow("qint64 small") << QVariant(qint64(5)) << hex("04 05");
        QTest::newRow("1.5") << QVariant(1.5) << hex("05 3F F8 00 00 00 00 00 00");
        QTest::newRow("-0.0") << QVariant(-0.0) << hex("05 80 00 00 00 00 00 00 00");
        QTest::newRow("empty string") << QVariant(QString("")) << hex("06 01");
        // A null QString becomes the null marker and not an empty string. emptyTextsStayEmpty
        // depends on this difference.
        QTest::newRow("null string") << QVariant(QString()) << hex("01");
        // The header is 3 << 1 | 1 = 07. The length counts UTF-8 bytes, not characters: the single
        // letter in the next row has two bytes and gets 05.
        QTest::newRow("abc") << QVariant(QString("abc")) << hex("06 07 61 62 63");
        QTest::newRow("utf-8") << QVariant(QString::fromUtf8("ż")) << hex("06 05 C5 BC");
        // 01 marks an inline date. The double after it holds milliseconds since the epoch in UTC.
        QTest::newRow("date") << QVariant(QDateTime::fromMSecsSinceEpoch(1500000000000, Qt::UTC))
                              << hex("08 01 42 75 D3 EF 79 80 00 00");
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2)) << hex("0C 05 01 02");
        // The second "ab" is a reference to string 0; the empty string is never referenced.
        QTest::newRow("string reference")
            << QVariant(QVariantList{"ab", "ab", ""}) << hex("09 07 01 06 05 61 62 06 00 06 01");
        QTest::newRow("string list") << QVariant(QStringList{"a"}) << hex("09 03 01 06 03 61");
        // The count in the header, 03 for one, covers the dense part only. Key and value pairs
        // come before it and end with an empty name (01), which is why an empty key cannot be
        // written.
        QTest::newRow("associative array")
            << QVariant::fromValue(AmfArray{{{"k", 1}}, {true}}) << hex("09 03 03 6B 04 01 01 03");
        // Anonymous dynamic object; the member name "a" is string 0, so the value "a" refers to it.
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}, {"b", "a"}})
                             << hex("0A 0B 01 03 61 04 01 03 62 06 00 01");
        // 13 is binary 10011: inline object, inline traits, not externalizable, not dynamic, and
        // one sealed member in the bits above. The class name and member names follow, then the
        // values in the same order.
        QTest::newRow("typed object")
            << QVariant::fromValue(Meta{"pl"})
            << hex("0A 13 09 4D 65 74 61 09 6C 61 6E 67 06 05 70 6C");
        // Second object: traits reference 0, value "pl" is string 2 ("Meta", "lang", "pl").
        QTest::newRow("traits reference")
            << QVariant::fromValue(QList<Meta>{{"pl"}, {"pl"}})
            << hex("09 05 01 0A 13 09 4D 65 74 61 09 6C 61 6E 67 06 05 70 6C 0A 01 06 04");
        // An empty class name (01) stands where the alias would be, while the member is still
        // sealed.
        QTest::newRow("record without alias")
            << QVariant::fromValue(Plain{5}) << hex("0A 13 01 03 78 04 05");
    }
    // Compares hex text rather than raw bytes, so a failing row prints both sides in the form used
    // in the table.
    void encodesByHand() {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encode(value).toHex(' '), bytes.toHex(' '));
    }

    void objectReferences() {
        auto cmd = std::make_shared<Command>();
        cmd->name = "a";
        const QVariant ptr = QVariant::fromValue(std::static_pointer_cast<QObject>(cmd));
        // Array is object 0, the command object 1; the second element refers to it.
        const QByteArray bytes = encode(QVariantList{ptr, ptr});
        // 02 has its lowest bit clear, so it is a reference, and 02 >> 1 gives index 1.
        QVERIFY(bytes.endsWith(hex("0A 02")));

        const QVariantList back = decode(bytes).toList();
        QCOMPARE(back.size(), 2);
        const auto first = back[0].value<std::shared_ptr<QObject>>();
        QVERIFY(qobject_cast<Command*>(first.get()));
        // Compares pointers: both elements must share one command, not hold two equal copies.
        QCOMPARE(back[1].value<std::shared_ptr<QObject>>(), first);
    }

    // Arrays, dates, byte arrays and objects share one table, numbered in the order they start.
    // The array counts before its elements, so the date is 1 and not 0, and 0C 04 means 4 >> 1 =
    // 2. The header 0D is 6 << 1 | 1.
    void readsReferencesOfEveryKind() {
        // [date, bytes, {a: 1}, then a reference to each of the three]
        const QByteArray bytes = hex(
            "09 0D 01"                       // dense array of 6, object 0
            "08 01 00 00 00 00 00 00 00 00"  // date, object 1
            "0C 03 07"                       // bytes, object 2
            "0A 0B 01 03 61 04 01 01"        // map, object 3, traits 0
            "08 02"                          // date reference 1
            "0C 04"                          // bytes reference 2
            "0A 06");                        // map reference 3
        const QVariantList list = decode(bytes).toList();
        QCOMPARE(list.size(), 6);
        QCOMPARE(list[3], list[0]);
        QCOMPARE(list[0].toDateTime(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        QCOMPARE(list[4].toByteArray(), QByteArray("\x07"));
        QCOMPARE(list[5].toMap(), (QVariantMap{{"a", 1}}));
    }

    // These forms are valid but differ from what the writer gives for the same values, so round
    // trips would not reach them.
    void acceptsOtherWritersChoices_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("expected");
        // The padded form of 1: three groups of zero, then the full last byte. The writer gives 04
        // 01.
        QTest::newRow("long-form U29") << hex("04 80 80 80 01") << QVariant(1);
        QTest::newRow("strings inline twice")
            << hex("09 05 01 06 03 61 06 03 61") << QVariant(QVariantList{"a", "a"});
        QTest::newRow("sealed anonymous object") << hex("0A 13 01 03 78 04 05") << QVariant(QVariantMap{{"x", 5}});
        // 1B is one sealed member plus the dynamic flag. The sealed value comes first, then name
        // and value pairs up to an empty name.
        QTest::newRow("sealed and dynamic members")
            << hex("0A 1B 01 03 78 04 05 03 79 03 01") << QVariant(QVariantMap{{"x", 5}, {"y", true}});
        // 23 announces two sealed members, the first with an empty name. Its value 5 must still be
        // read and dropped, or x would get 5 instead of 6.
        QTest::newRow("sealed member without a name")
            << hex("0A 23 01 01 03 78 04 05 04 06") << QVariant(QVariantMap{{"x", 6}});
        // The class name Foo is not in the registry, so the members come back as a plain map and
        // the name is lost.
        QTest::newRow("unknown alias")
            << hex("0A 13 07 46 6F 6F 03 78 04 05") << QVariant(QVariantMap{{"x", 5}});
        // Meta has no member called extra. Its value is consumed and dropped, and the rest of the
        // record still reads.
        QTest::newRow("typed object with dynamic members")
            << hex("0A 1B 09 4D 65 74 61 09 6C 61 6E 67 06 05 70 6C 0B 65 78 74 72 61 02 01")
            << QVariant::fromValue(Meta{"pl"});
        // 0B announces no sealed members, so lang arrives as a dynamic pair and must still reach
        // the property.
        QTest::newRow("typed object, member as dynamic")
            << hex("0A 0B 09 4D 65 74 61 09 6C 61 6E 67 06 05 70 6C 01") << QVariant::fromValue(Meta{"pl"});
        // The value is an empty map, which does not fit a QString. It has to be read to its end
        // all the same, or the bytes after it would be taken for something else.
        QTest::newRow("member of the wrong type keeps the default")
            << hex("0A 13 09 4D 65 74 61 09 6C 61 6E 67 0A 0B 01 01") << QVariant::fromValue(Meta{});
        QTest::newRow("integer into a string member")
            << hex("0A 13 09 4D 65 74 61 09 6C 61 6E 67 04 05") << QVariant::fromValue(Meta{"5"});
        QTest::newRow("negative zero date is epoch") << hex("08 01 80 00 00 00 00 00 00 00")
                                                     << QVariant(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        // A time that QDateTime cannot hold gives an invalid date and not a read error, so one bad
        // date does not lose the whole value.
        QTest::newRow("NaN date") << hex("08 01 7F F8 00 00 00 00 00 00") << QVariant(QDateTime());
        QTest::newRow("date out of range") << hex("08 01 7F EF FF FF FF FF FF FF") << QVariant(QDateTime());
    }
    // The type is compared apart from the value because QVariant equality converts between
    // numbers: 5 and 5.0 would count as equal.
    void acceptsOtherWritersChoices() {
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, expected);
        QString error;
        const QVariant v = decode(bytes, &error);
        QCOMPARE(error, QString());
        QCOMPARE(v.metaType(), expected.metaType());
        QCOMPARE(v, expected);
    }

    void roundTripsEveryKind_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("undefined") << QVariant();
        QTest::newRow("null") << QVariant::fromValue(nullptr);
        QTest::newRow("bool") << QVariant(true);
        // This and the next row are the two ends of the integer form. One step further is written
        // as a double and would fail the type check.
        QTest::newRow("int min") << QVariant(-(1 << 28));
        QTest::newRow("int max") << QVariant((1 << 28) - 1);
        QTest::newRow("double") << QVariant(-1234.5678e-100);
        QTest::newRow("infinity") << QVariant(qInf());
        QTest::newRow("string") << QVariant(QString::fromUtf8("zażółć gęślą jaźń 🙂"));
        // The header 20000 << 1 | 1 = 40001 is above 16383 and so takes three bytes.
        QTest::newRow("long string") << QVariant(QString(20000, QChar('x')));
        QTest::newRow("date") << QVariant(QDateTime::fromMSecsSinceEpoch(-123456789, Qt::UTC));
        QTest::newRow("bytes") << QVariant(QByteArray(300, '\xfe'));
        QTest::newRow("empty bytes") << QVariant(QByteArray(""));
        QTest::newRow("list") << QVariant(QVariantList{1, "a", QVariantList{}, QVariantList{2.5}});
        QTest::newRow("assoc")
            << QVariant::fromValue(AmfArray{{{"z", 1}, {"a", QVariantList{true}}}, {QVariant(), "x"}});
        QTest::newRow("map") << QVariant(QVariantMap{{"b", QVariantMap{{"c", QByteArray("q")}}}, {"a", 0}});
        QTest::newRow("record") << QVariant::fromValue(sampleCard());
        QTest::newRow("records in a map")
            << QVariant(QVariantMap{{"one", QVariant::fromValue(sampleCard())},
                                    {"two", QVariantList{QVariant::fromValue(Card{}), QVariant::fromValue(sampleCard())}}});
    }
    // The second encoding finds losses that equality hides. A null and an empty QString compare
    // equal, for example, but are written as 01 and 06 01.
    void roundTripsEveryKind() {
        QFETCH(QVariant, value);
        const QByteArray bytes = encode(value);
        QVERIFY(!bytes.isEmpty());
        QString error;
        const QVariant back = decode(bytes, &error);
        QCOMPARE(error, QString());
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back, value);
        QCOMPARE(encode(back), bytes);
    }

    // The single members are checked before the whole card, so a failure points to the part that
    // was lost.
    void typedRecordWithNestedRecordsAndLists() {
        const Card card = sampleCard();
        const QVariant back = decode(encode(QVariant::fromValue(card)));
        QCOMPARE(back.metaType(), QMetaType::fromType<Card>());
        const Card& c = as<Card>(back);
        QCOMPARE(c.question.meta.lang, "pl");
        QCOMPARE(c.question.examples, (QStringList{"mój dom", "w domu"}));
        QCOMPARE(c.sides.size(), 2);
        QCOMPARE(c.sides[1].count, 7u);
        QCOMPARE(c.tags, (QList<int>{1, -2, 300000}));
        // QDateTime equality compares the instant only, so a date read back as local time would
        // pass the comparison of whole cards.
        QCOMPARE(c.created.timeSpec(), Qt::UTC);
        QCOMPARE(c, card);
    }

    // Sealed member names stand in the bytes as plain text, so a search finds them. The check for
    // "created" proves that, and without it the two absent names would prove little.
    void storesOnlyPersistedMembers() {
        Card card;
        card.scratch = "running state";
        const QByteArray bytes = encode(QVariant::fromValue(card));
        QVERIFY(!bytes.contains("scratch"));
        QVERIFY(!bytes.contains("label"));
        QVERIFY(bytes.contains("created"));
        QVERIFY(as<Card>(decode(bytes)).scratch.isEmpty());
    }

    void commandsWithNestedCommandsAndRecords() {
        auto inner = std::make_shared<SubCommand>();
        inner->name = "inner";
        inner->cards = {sampleCard()};
        auto outer = std::make_shared<Command>();
        outer->name = "outer";
        // Above 2^28 - 1, so it travels as a double and has to be converted back to uint without
        // loss.
        outer->mode = 0xFFFFFFFFu;
        outer->inner = inner;
        outer->card = sampleCard();
        outer->responder = "not stored";

        const QVariant back = decode(encode(QVariant::fromValue(outer)));
        // Holds the command as a QObject pointer, the type the reader returns whatever the class.
        // It also keeps the command alive while o points into it.
        auto object = back.value<std::shared_ptr<QObject>>();
        auto* o = qobject_cast<Command*>(object.get());
        QVERIFY(o);
        QCOMPARE(o->name, "outer");
        QCOMPARE(o->mode, 0xFFFFFFFFu);
        QCOMPARE(o->card, sampleCard());
        QVERIFY(o->responder.isEmpty());
        // inner is declared as a Command pointer, but the alias in the stream decides which class
        // is created.
        QVERIFY(qobject_cast<SubCommand*>(o->inner.get()));
        QCOMPARE(o->inner->name, "inner");
        QCOMPARE(o->inner->cards, QList<Card>{sampleCard()});
        QVERIFY(!o->inner->inner);
    }

    // An empty text and a null one are told apart through a round trip, on records and objects.
    void emptyTextsStayEmpty() {
        // isNull() is needed throughout, since comparing a null text with an empty one gives true.
        Side side;
        side.text = QStringLiteral("");
        const Side back = as<Side>(decode(encode(QVariant::fromValue(side))));
        QVERIFY(!back.text.isNull());
        QVERIFY(back.text.isEmpty());
        QVERIFY(as<Side>(decode(encode(QVariant::fromValue(Side())))).text.isNull());

        auto command = std::make_shared<Command>();
        command->name = QStringLiteral("");
        const QVariant again = decode(encode(QVariant::fromValue(command)));
        // The temporary shared pointer is gone after this line. o stays valid because again still
        // holds the command.
        auto* o = qobject_cast<Command*>(again.value<std::shared_ptr<QObject>>().get());
        QVERIFY(o);
        QVERIFY(!o->name.isNull());
        QVERIFY(o->name.isEmpty());
        // And the written form says so: the second writing is the first.
        QCOMPARE(encode(again), encode(QVariant::fromValue(command)));
    }

    // A leading U+FEFF is a character of the text, in values and in member names.
    void keepsALeadingFeff() {
        // A decoder that took the mark for a byte order mark would drop it. The text would then
        // have 5 characters instead of 6, and the two keys ending in "id" would fall together,
        // leaving 2 entries instead of 3.
        const QString text = QStringLiteral("\uFEFFhello");
        const QVariantMap map{{"text", text}, {QStringLiteral("\uFEFFid"), 1}, {"id", 2}};
        const QVariantMap back = decode(encode(map)).toMap();
        QCOMPARE(back.size(), 3);
        QCOMPARE(back.value("text").toString().size(), 6);
        QCOMPARE(back, map);
        Side side;
        side.text = text;
        QCOMPARE(as<Side>(decode(encode(QVariant::fromValue(side)))).text, text);
    }

    // Records read straight into their members can still be referenced later in the stream, as
    // another writer may do: the reference gives the same record. Object table of [card, ref]:
    // 0 the list, 1 the card, 2 its question, 3 the question's examples, 4 its meta, 5 the list
    // of sides, 6 the first side.
    void laterReferencesToRecordsReadInPlace_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("a member record") << 2 << QVariant::fromValue(sampleCard().question);
        // The member is a QStringList, but a reference from an untyped place gives the general
        // form, a QVariantList. The same goes for the list of records below.
        QTest::newRow("a list of texts") << 3 << QVariant(QVariantList{"mój dom", "w domu"});
        QTest::newRow("a nested member record") << 4 << QVariant::fromValue(sampleCard().question.meta);
        QTest::newRow("a list of records") << 5 << QVariant(QVariantList{QVariant::fromValue(sampleCard().sides[0]),
                                                                          QVariant::fromValue(sampleCard().sides[1])});
        QTest::newRow("a record in a list") << 6 << QVariant::fromValue(sampleCard().sides[0]);
    }
    void laterReferencesToRecordsReadInPlace() {
        QFETCH(int, index);
        QFETCH(QVariant, expected);
        // The 0 is a placeholder: it makes the writer count two elements, and its two bytes at the
        // end are then replaced by a reference. For index 2 these become 0A 04.
        QByteArray bytes = encode(QVariantList{QVariant::fromValue(sampleCard()), 0});
        QVERIFY(bytes.endsWith(hex("04 00")));
        bytes.chop(2);
        // The object marker is used even where the index names an array (3 and 5), so the reader
        // has to look the value up by index alone. The indexes are below 64, so index << 1 fits in
        // one byte.
        bytes += char(amf::Object);
        bytes += char(index << 1);
        const QVariantList back = decode(bytes).toList();
        QCOMPARE(back.size(), 2);
        QCOMPARE(as<Card>(back[0]), sampleCard());
        QCOMPARE(back[1], expected);
        // Read twice, the same: the first reference keeps what it read.
        bytes.chop(2);
        // The second byte is the header of the outer array, and 05 means two elements. It has to
        // be raised along with the added reference, or the last one would be left over as trailing
        // bytes.
        QCOMPARE(bytes[1], char(0x05));
        bytes[1] = char(0x07);  // three elements now
        bytes += char(amf::Object);
        bytes += char(index << 1);
        bytes += char(amf::Object);
        bytes += char(index << 1);
        const QVariantList twice = decode(bytes).toList();
        QCOMPARE(twice.size(), 3);
        QCOMPARE(twice[1], expected);
        QCOMPARE(twice[2], expected);
    }

    void objectCreatedWithConstructorDefaults() {
        // Members absent from the stream keep what the constructor gave them.
        const QVariant back = decode(hex("0A 13 0F 43 6F 6D 6D 61 6E 64 09 6E 61 6D 65 06 03 78"));
        auto* o = qobject_cast<Command*>(back.value<std::shared_ptr<QObject>>().get());
        QVERIFY(o);
        QCOMPARE(o->name, "x");
        QCOMPARE(o->mode, 4u);
    }

    // A record read into a member starts from a new record, not from what the owner's constructor
    // put there: a Preset whose meta comes without members.
    void recordMemberStartsNew() {
        // The inner 03 means inline traits with no sealed members and no dynamic part, so the Meta
        // has a class name and nothing else. Its lang must be null and not "made".
        const QVariant back = decode(hex("0A 13 0D 50 72 65 73 65 74 09 6D 65 74 61 0A 03 09 4D 65 74 61"));
        QCOMPARE(back.metaType(), QMetaType::fromType<Preset>());
        QVERIFY(back.value<Preset>().meta.lang.isNull());
        // Confirms that the constructor does set a text, without which the null check above would
        // say nothing.
        QCOMPARE(Preset().meta.lang, "made");
    }

    // The expected text is only a part of the message, so the rows need not give the byte
    // position.
    void rejectsMalformedInput_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "unexpected end of data";
        QTest::newRow("integer cut") << hex("04") << "unexpected end of data";
        QTest::newRow("U29 cut") << hex("04 FF FF FF") << "unexpected end of data";
        QTest::newRow("double cut") << hex("05 00 00 00") << "unexpected end of data";
        QTest::newRow("string past end") << hex("06 07 61") << "a string of length 3 runs past";
        // The header decodes to 2^29 - 1, a length of 2^28 - 1. It must be checked against the
        // bytes left before memory is reserved for it.
        QTest::newRow("huge string") << hex("06 FF FF FF FF") << "runs past the end";
        QTest::newRow("string reference") << hex("06 02") << "string reference 1 is out of range";
        QTest::newRow("huge array") << hex("09 FF FF FF FF 01") << "an array of length";
        // An element takes at least one byte, so a count larger than the rest of the data can be
        // refused before any element is read.
        QTest::newRow("array cut") << hex("09 03 01") << "an array of length 1 runs past";
        QTest::newRow("assoc without end") << hex("09 01 03 61 04 01") << "unexpected end of data";
        QTest::newRow("object reference") << hex("0A 00") << "object reference 0 is out of range";
        QTest::newRow("date reference") << hex("08 02") << "object reference 1 is out of range";
        QTest::newRow("bytes reference") << hex("0C 00") << "object reference 0 is out of range";
        // 05 is binary 101: an inline object whose traits are a reference, with the index in the
        // bits above the lowest two, 5 >> 2 = 1.
        QTest::newRow("traits reference") << hex("0A 05") << "traits reference 1 is out of range";
        QTest::newRow("externalizable") << hex("0A 07 07 46 6F 6F") << "externalizable objects are not supported";
        // The header decodes to 0x1FFFFFF3. Its low four bits are the flags, and the rest asks for
        // 2^25 - 1 member names.
        QTest::newRow("huge sealed count") << hex("0A FF FF FF F3 01") << "member names run past";
        QTest::newRow("sealed values missing") << hex("0A 13 01 03 78") << "unexpected end of data";
        QTest::newRow("dynamic without end") << hex("0A 0B 01 03 61 04 01") << "unexpected end of data";
        QTest::newRow("bytes past end") << hex("0C 21 01") << "a byte array of length 16 runs past";
        QTest::newRow("xml document") << hex("07 01") << "XML values are not supported";
        QTest::newRow("xml") << hex("0B 01") << "XML values are not supported";
        QTest::newRow("vector") << hex("0D 01 00") << "vectors are not supported";
        QTest::newRow("object vector") << hex("10 01 00 01") << "vectors are not supported";
        QTest::newRow("dictionary") << hex("11 01 00") << "dictionaries are not supported";
        QTest::newRow("unknown marker") << hex("12") << "unknown marker 0x12";
        // The element refers to object 0, the array that is still being read. An array enters the
        // table before its elements, so the index is in range and needs a check of its own.
        QTest::newRow("array in itself") << hex("09 03 01 09 00") << "cycles are not supported";
        QTest::newRow("map in itself") << hex("0A 0B 01 03 61 0A 00 01") << "cycles are not supported";
        QTest::newRow("command in itself")
            << hex("0A 13 0F 43 6F 6D 6D 61 6E 64 0B 69 6E 6E 65 72 0A 00") << "cycles are not supported";
        QTest::newRow("trailing bytes") << hex("01 01") << "1 bytes after the value";
    }
    // After an error the result must be an invalid variant, so a caller cannot mistake a half-read
    // value for a whole one.
    void rejectsMalformedInput() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QString message;
        QVariant v = decode(bytes, &message);
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(message.startsWith("AMF 3 read error at byte "));
        QVERIFY(!v.isValid());
    }

    void boundsNesting() {
        // 101 nested single-element arrays, then an integer.
        QByteArray deep;
        for (int i = 0; i <= AmfReader::kMaxDepth; ++i)
            deep += hex("09 03 01");
        deep += hex("04 00");
        QString message;
        decode(deep, &message);
        QVERIFY2(message.contains("nest deeper than 100 levels"), qPrintable(message));

        // Exactly kMaxDepth arrays must pass, which fixes the limit from both sides. The integer
        // inside does not count as a level.
        QByteArray fine;
        for (int i = 0; i < AmfReader::kMaxDepth; ++i)
            fine += hex("09 03 01");
        fine += hex("04 00");
        decode(fine, &message);
        QCOMPARE(message, QString());
    }

    void readsConsecutiveValues() {
        // The three parts are encoded apart, so the second "a" is spelled out again and not
        // written as a reference to the first.
        const QByteArray bytes = encode("a") + encode("a") + encode(QVariantList{1});
        AmfReader reader(bytes, registry());
        QVariant v;
        QVERIFY(reader.read(v));
        QCOMPARE(v, QVariant("a"));
        QVERIFY(reader.read(v));  // fresh tables: a reference to string 0 would fail here
        QCOMPARE(v, QVariant("a"));
        QVERIFY(reader.read(v));
        QCOMPARE(v, QVariant(QVariantList{1}));
        QVERIFY(reader.atEnd());
        // Reading at the end is an error and not an empty value, so a loop over values has to ask
        // atEnd() first.
        QVERIFY(!reader.read(v));
    }

    void writerErrors_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown type") << QVariant(QPoint(1, 2)) << "cannot write a value of type QPoint";
        QTest::newRow("empty key") << QVariant(QVariantMap{{"", 1}}) << "member name may not be empty";
        QTest::newRow("empty assoc key")
            << QVariant::fromValue(AmfArray{{{"", 1}}, {}}) << "key may not be empty";
        QTest::newRow("unregistered object")
            << QVariant::fromValue(std::make_shared<QObject>()) << "class QObject is not registered";
        // Wraps the number in 101 lists, one more than the writer accepts.
        QVariant deep = 1;
        for (int i = 0; i <= 100; ++i)
            deep = QVariantList{deep};
        QTest::newRow("too deep") << deep << "nest deeper";
    }
    // The value 1 is written first so that there is something to lose: a failed write has to leave
    // the earlier bytes as they were, without a partial value after them. The deep row would
    // otherwise leave many array headers behind.
    void writerErrors() {
        QFETCH(QVariant, value);
        QFETCH(QString, error);
        AmfWriter writer(registry());
        QVERIFY(writer.write(1));
        const QByteArray before = writer.data();
        QVERIFY(!writer.write(value));
        QVERIFY2(writer.errorString().contains(error), qPrintable(writer.errorString()));
        QCOMPARE(writer.data(), before);
    }

    void writerRefusesCycles() {
        auto a = std::make_shared<Command>();
        // The command now owns itself. A writer that followed the pointer without a check would
        // not come to an end.
        a->inner = a;
        QString error;
        QVERIFY(AmfWriter::encode(QVariant::fromValue(a), &error, registry()).isEmpty());
        QVERIFY2(error.contains("cycle"), qPrintable(error));
        // Breaks the ownership loop, as the command would otherwise keep itself alive after the
        // test.
        a->inner.reset();
    }

    // Makes one row per file, named after the file, so a new input needs no code and a failure
    // names its input.
    void fuzzRegressions_data() {
        QTest::addColumn<QString>("path");
        const QString dir = QFINDTESTDATA("fuzz-regressions");
        QVERIFY(!dir.isEmpty());
        const QStringList files = QDir(dir).entryList(QDir::Files);
        for (const QString& f : files)
            QTest::newRow(qPrintable(f)) << QDir(dir).filePath(f);
    }
    void fuzzRegressions() {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Either an error, or a value that writes, reads back and writes to the same bytes.
        QVariant v;
        QString error;
        if (!AmfReader::decode(bytes, v, &error, registry())) {
            QVERIFY(!error.isEmpty());
            return;
        }
        // The output is compared with a second writing and not with the input, since the input may
        // use forms the writer does not, such as padded integers or repeated inline strings. From
        // the first writing on, the bytes must no longer change.
        const QByteArray first = AmfWriter::encode(v, &error, registry());
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        QVariant again;
        QVERIFY2(AmfReader::decode(first, again, &error, registry()), qPrintable(error));
        QCOMPARE(AmfWriter::encode(again, &error, registry()), first);
    }
};

// Starts a QCoreApplication only, so the tests run without a display. The moc output comes after
// the class, since TestAmf is defined in this source file and the generated code needs its full
// definition.
QTEST_GUILESS_MAIN(TestAmf)
#include "tst_amf.moc"
#include "moc_AmfTestTypes.cpp"
