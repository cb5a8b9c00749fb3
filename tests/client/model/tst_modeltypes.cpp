/*
 * Puts the client's model types through the type registry, the JSON decoder and the AMF 3 writer
 * and reader. The types are registered in the process-wide TypeRegistry before the first test, and
 * the registry tests then look them up by full name, alias or meta type and read or write their
 * properties through the descriptions found. The last two tests start from JSON text instead: it
 * is parsed into a JsonTree, decoded to Question or Comment, and in the Comment case encoded to
 * AMF bytes and back, with null, empty and leading U+FEFF texts watched on the way.
 */
#include "client/model/BinaryData.h"
#include "client/model/Comment.h"
#include "client/model/Fault.h"
#include "client/model/Flashcard.h"
#include "client/model/FlashcardAnswer.h"
#include "client/model/Gender.h"
#include "client/model/Language.h"
#include "client/model/ModelTypes.h"
#include "client/model/Package.h"
#include "client/model/Recognition.h"
#include "client/model/ResultLists.h"
#include "client/model/SetsInFolder.h"
#include "client/model/SmallResults.h"
#include "client/model/Suggestions.h"
#include "client/model/UserWithDetails.h"
#include "client/utils/json/JsonDecoder.h"
#include "client/utils/json/JsonTree.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/TypeRegistry.h"

#include <QtTest>

using namespace client;
using platform::TypeRegistry;

class TestModelTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registerModelTypes();
        registerModelTypes(); // a second run changes nothing
    }

    void registered_data() {
        QTest::addColumn<QMetaType>("type");
        QTest::addColumn<QString>("alias");
        // Takes the expected alias from the type's own name by cutting the namespace:
        // "client::Set" gives "Set". With withAlias false the row carries an empty string, which
        // registered() reads as "there must be no alias". The full name is the row's tag, so a
        // failure names its type.
        auto row = [](QMetaType type, bool withAlias = true) {
            const QString name = QString::fromLatin1(type.name()).section("::", -1);
            QTest::newRow(type.name()) << type << (withAlias ? name : QString());
        };
        row(QMetaType::fromType<Set>());
        row(QMetaType::fromType<SetWithDetails>());
        row(QMetaType::fromType<Folder>());
        row(QMetaType::fromType<Package>());
        row(QMetaType::fromType<PackageWithDetails>());
        row(QMetaType::fromType<Flashcard>());
        row(QMetaType::fromType<Question>());
        row(QMetaType::fromType<Meta>());
        row(QMetaType::fromType<User>());
        row(QMetaType::fromType<UserWithDetails>());
        row(QMetaType::fromType<Tag>());
        row(QMetaType::fromType<Category>());
        row(QMetaType::fromType<Categories>());
        row(QMetaType::fromType<Comment>());
        row(QMetaType::fromType<Language>());
        row(QMetaType::fromType<Gender>());
        row(QMetaType::fromType<AbstractResultList>());
        row(QMetaType::fromType<Sets>());
        row(QMetaType::fromType<Flashcards>());
        row(QMetaType::fromType<Folders>());
        row(QMetaType::fromType<Packages>());
        row(QMetaType::fromType<Users>());
        row(QMetaType::fromType<Comments>());
        row(QMetaType::fromType<SetsInFolder>());
        row(QMetaType::fromType<FlashcardAnswer>());
        row(QMetaType::fromType<Id>());
        row(QMetaType::fromType<Count>());
        row(QMetaType::fromType<EmptyObject>());
        row(QMetaType::fromType<BinaryData>());
        row(QMetaType::fromType<ImageData>());
        row(QMetaType::fromType<RecognizedImage>());
        row(QMetaType::fromType<RecognizedSpeech>());
        row(QMetaType::fromType<Fault>());
        row(QMetaType::fromType<ValidationFault>());
        // These two are found by full name only; registered() also checks that "ImageUrl" and
        // "EnrichedText" lead nowhere as aliases.
        row(QMetaType::fromType<ImageUrl>(), false);
        row(QMetaType::fromType<EnrichedText>(), false);
    }
    void registered() {
        QFETCH(QMetaType, type);
        QFETCH(QString, alias);
        const auto& registry = TypeRegistry::instance();
        const QString fullName = QString::fromLatin1(type.name());
        QVERIFY(fullName.startsWith("client::"));
        const platform::TypeDescription* byName = registry.findByName(fullName);
        QVERIFY(byName);
        QCOMPARE(byName->metaType, type);
        QCOMPARE(byName->alias, alias);
        if (alias.isEmpty()) {
            QVERIFY(!registry.findByAlias(fullName.section("::", -1)));
        } else {
            QVERIFY(registry.findByAlias(alias));
            QCOMPARE(registry.findByAlias(alias)->metaType, type);
        }
    }

    // Each row names a list property and what its elements must be. The last one has plain QString
    // elements, so the element type is not bound to be a model type.
    void listElementTypes_data() {
        QTest::addColumn<QMetaType>("type");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QMetaType>("element");
        QTest::newRow("Sets.items") << QMetaType::fromType<Sets>() << QByteArray("items") << QMetaType::fromType<Set>();
        QTest::newRow("Folders.items") << QMetaType::fromType<Folders>() << QByteArray("items")
                                       << QMetaType::fromType<Folder>();
        QTest::newRow("SetWithDetails.flashcards") << QMetaType::fromType<SetWithDetails>()
                                                   << QByteArray("flashcards") << QMetaType::fromType<Flashcard>();
        QTest::newRow("SetsInFolder.publicSets") << QMetaType::fromType<SetsInFolder>() << QByteArray("publicSets")
                                                 << QMetaType::fromType<Set>();
        QTest::newRow("Categories.categories") << QMetaType::fromType<Categories>() << QByteArray("categories")
                                               << QMetaType::fromType<Category>();
        QTest::newRow("Question.examples") << QMetaType::fromType<Question>() << QByteArray("examples")
                                           << QMetaType::fromType<QString>();
    }
    void listElementTypes() {
        QFETCH(QMetaType, type);
        QFETCH(QByteArray, property);
        QFETCH(QMetaType, element);
        const platform::TypeDescription* d = TypeRegistry::instance().find(type);
        QVERIFY(d);
        const platform::PropertyDescription* p = d->property(QByteArrayView(property));
        QVERIFY(p);
        QVERIFY(p->isList());
        QCOMPARE(p->elementType, element);
        QVERIFY(p->isPersisted());
    }

    void derivedValuesAreNotStored() {
        const platform::TypeDescription* d = TypeRegistry::instance().find(QMetaType::fromType<FlashcardAnswer>());
        QVERIFY(d);
        QStringList persisted;
        // Collects the names in the order of the description, so the comparison below pins both
        // which properties are stored and their order: a newly stored property, or a swap of two,
        // fails here.
        for (const auto& p : d->properties)
            if (p.isPersisted())
                persisted << QString::fromLatin1(p.name);
        QCOMPARE(persisted, (QStringList{"id", "note", "mode", "thinking", "timeDate"}));
    }

    void madeEmptyAndFilledByName() {
        const auto& registry = TypeRegistry::instance();
        const platform::TypeDescription* folderType = registry.findByAlias("Folder");
        QVariant folder = registry.createGadget(*folderType);
        // A new Folder's name may be empty but not null; a comparison with an empty string would
        // pass for both, as Qt holds them equal.
        QVERIFY(!folder.value<Folder>().name.isNull());

        const platform::TypeDescription* questionType = registry.findByAlias("Question");
        QVariant question = registry.createGadget(*questionType);
        // The value goes in through the property, which reads it as XML text: the amp entity comes
        // out of text() as a plain ampersand.
        QVERIFY(registry.writeProperty(question, *questionType->property(QByteArrayView("text")),
                                       QStringLiteral("rock &amp; roll")));
        QCOMPARE(question.value<Question>().text(), QStringLiteral("rock & roll"));
    }

    // The page counters are inherited gadget members; writing them by name must land in the
    // page's own fields (a base class laid out elsewhere would corrupt the items instead).
    void inheritedPageMembersByName_data() {
        QTest::addColumn<QString>("alias");
        for (const char* alias : {"Sets", "Flashcards", "Folders", "Packages", "Users", "Comments"})
            QTest::newRow(alias) << QString::fromLatin1(alias);
    }
    void inheritedPageMembersByName() {
        QFETCH(QString, alias);
        const auto& registry = TypeRegistry::instance();
        const platform::TypeDescription* type = registry.findByAlias(alias);
        QVERIFY(type);
        QVariant page = registry.createGadget(*type);
        QVERIFY(registry.writeProperty(page, *type->property(QByteArrayView("count")), 7u));
        QVERIFY(registry.writeProperty(page, *type->property(QByteArrayView("etag")), QStringLiteral("e")));
        // Reads the page back through its base type, so a value written to a wrong place would
        // show here as a count other than 7 or as another etag.
        const AbstractResultList counters = AbstractResultList::fromVariant(page);
        QCOMPARE(counters.count, 7u);
        QCOMPARE(counters.etag, QStringLiteral("e"));
        QCOMPARE(registry.readProperty(page, *type->property(QByteArrayView("count"))).toUInt(), 7u);
        // The list must still be readable and empty after the two writes: a counter landing in the
        // items would disturb it.
        QCOMPARE(registry.listToVariantList(registry.readProperty(page, *type->property(QByteArrayView("items")))).size(), 0);
    }

    // The texts of a flashcard side as they arrive: a plain member keeps every character (a
    // leading U+FEFF too), the text and the examples are read as XML; alike in one record and in a
    // long list read in place, where the texts that repeat are shared.
    void questionTextsFromJson_data() {
        QTest::addColumn<QByteArray>("json");  // within the quotes
        // The hint must equal plain, which has only the JSON escapes resolved. The text and the
        // first example must equal decoded, where XML entities are resolved as well and blank ends
        // are cut.
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("empty") << QByteArray("") << QString("") << QString("");
        QTest::newRow("ascii") << QByteArray("kot") << QString("kot") << QString("kot");
        QTest::newRow("amp entity first") << QByteArray("&amp;kot") << QString("&amp;kot") << QString("&kot");
        QTest::newRow("amp entity last") << QByteArray("kot&amp;") << QString("kot&amp;") << QString("kot&");
        QTest::newRow("amp entity alone") << QByteArray("&amp;") << QString("&amp;") << QString("&");
        QTest::newRow("bare amp last") << QByteArray("kot &") << QString("kot &") << QString("kot &");
        QTest::newRow("escaped two-byte characters around an entity")
            << QByteArray("\\u017c&amp;\\u00f3") << QString::fromUtf8("\xC5\xBC&amp;\xC3\xB3") << QString::fromUtf8("\xC5\xBC&\xC3\xB3");
        QTest::newRow("two-byte characters around an entity")
            << QByteArray("\xC5\xBC&lt;\xC3\xB3") << QString::fromUtf8("\xC5\xBC&lt;\xC3\xB3") << QString::fromUtf8("\xC5\xBC<\xC3\xB3");
        // The two escapes are one character: 0xD83D gives 0x3D * 0x400 = 0xF400, 0xDC08 adds 8,
        // and with 0x10000 that is U+1F408, four bytes in UTF-8.
        QTest::newRow("astral character") << QByteArray("\\ud83d\\udc08 &gt;") << QString::fromUtf8("\xF0\x9F\x90\x88 &gt;")
                                          << QString::fromUtf8("\xF0\x9F\x90\x88 >");
        QTest::newRow("leading U+FEFF") << QByteArray("\\ufeffkot") << QStringLiteral("\uFEFFkot") << QStringLiteral("\uFEFFkot");
        QTest::newRow("blank ends") << QByteArray("  kot \\n") << QString("  kot \n") << QString("kot");
        QTest::newRow("escaped quote and backslash") << QByteArray("a\\\"b\\\\c") << QString("a\"b\\c") << QString("a\"b\\c");
        // The literal is split because \x takes every hex digit that follows: "\x01b" would be the
        // single character 0x1B.
        QTest::newRow("control character") << QByteArray("a\\u0001b") << QString("a\x01" "b") << QString("a\x01" "b");
        // The lengths 32 and 33 lie on both sides of the limit for sharing repeated texts; the
        // result must not show which way was taken.
        QTest::newRow("as long as shared texts") << QByteArray(32, 'a') << QString(32, 'a') << QString(32, 'a');
        QTest::newRow("one byte longer") << QByteArray(33, 'a') << QString(33, 'a') << QString(33, 'a');
        QTest::newRow("long with an entity") << QByteArray(2000, 'x') + "&amp;" << QString(2000, 'x') + "&amp;"
                                             << QString(2000, 'x') + "&";
    }
    void questionTextsFromJson() {
        QFETCH(QByteArray, json);
        QFETCH(QString, plain);
        QFETCH(QString, decoded);
        // The macros return only from this lambda, not from the test, so each call is followed by
        // a look at currentTestFailed().
        const auto check = [&](const Question& q) {
            QCOMPARE(q.hint, plain);
            // QCOMPARE takes a null and an empty QString as equal, so the "empty" row needs this
            // second look.
            QVERIFY(!q.hint.isNull());
            QCOMPARE(q.text(), decoded);
            QCOMPARE(q.examples(), (QStringList{decoded, QStringLiteral("kot")}));
        };
        const QByteArray side =
            "{\"hint\":\"" + json + "\",\"text\":\"" + json + "\",\"examples\":[\"" + json + "\",\"kot\"]}";
        JsonTree one = JsonTree::parse(side);
        check(JsonDecoder::decodeSync<Question>(one));
        if (QTest::currentTestFailed())
            return;
        QByteArray list = "[" + side;
        // Adds 11 more copies of the side. For the 7 values of i not divisible by 3 (1, 2, 4, 5,
        // 7, 8, 10) a filler record goes in first, so the list has 12 + 7 = 19 records and the
        // same texts come up again and again.
        for (int i = 0; i < 11; ++i)
            list += (i % 3 ? R"(,{"hint":"other","text":"kot"},)" : ",") + side;
        JsonTree many = JsonTree::parse(list + "]");
        // Makes sure the list took the deferred way; were it built whole while parsing, the checks
        // below would only repeat the single-record case.
        QVERIFY(many.root()->isDeferred());
        const QList<Question> sides = JsonDecoder::decodeSync<QList<Question>>(many);
        QCOMPARE(sides.size(), 12 + 7);
        for (const Question& q : sides) {
            if (q.hint == QStringLiteral("other"))
                continue;
            check(q);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Stored and cached records keep an empty text empty and a null one null, and a leading
    // U+FEFF, on the JSON road in and the AMF 3 road through the cache alike.
    void recordTextsSurviveBothRoads() {
        JsonTree tree = JsonTree::parse(R"({"id":7,"create":"","text":"\ufeffhello","\ufeffid":1})");
        const Comment decoded = JsonDecoder::decodeSync<Comment>(tree);
        QCOMPARE(decoded.id, 7u);
        QVERIFY(!decoded.create.isNull());
        QVERIFY(decoded.create.isEmpty());
        QCOMPARE(decoded.text, QStringLiteral("\uFEFFhello"));

        QString error;
        // Empty bytes mean that the encoding failed; the message in error is then shown.
        const QByteArray bytes = platform::AmfWriter::encode(QVariant::fromValue(decoded), &error);
        QVERIFY2(!bytes.isEmpty(), qPrintable(error));
        QVariant back;
        QVERIFY2(platform::AmfReader::decode(bytes, back, &error), qPrintable(error));
        const Comment stored = back.value<Comment>();
        QCOMPARE(stored, decoded);
        // Equality does not tell null from empty, so the records being equal does not prove this.
        QVERIFY(!stored.create.isNull());
        // U+FEFF and the five letters of hello make six.
        QCOMPARE(stored.text.size(), 6);
        // The other half: create is never set here, so it starts null and must come back null, not
        // as an empty text.
        Comment unset;
        unset.text = QStringLiteral("x");
        QVERIFY(platform::AmfReader::decode(platform::AmfWriter::encode(QVariant::fromValue(unset)), back));
        QVERIFY(back.value<Comment>().create.isNull());
    }
};

QTEST_GUILESS_MAIN(TestModelTypes)
#include "tst_modeltypes.moc"
