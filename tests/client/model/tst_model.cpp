/*
 * Checks the client's value types without a network or a service: which properties the records
 * expose, what a fresh record holds, and how the helpers that decode, round and convert values
 * treat edge cases. Many tests are table-driven: Qt Test runs the slot ending in _data first, then
 * the slot of the same name once per row, which fetches its columns by name. Names and order of
 * fields are read from the Qt meta-objects, and some values are written both through a setter and
 * through the property, because the two ways have to agree. The tests share no state, so one can
 * be run alone or moved.
 */
#include "client/MiraboUtil.h"
#include "client/model/BinaryData.h"
#include "client/model/Comment.h"
#include "client/model/Fault.h"
#include "client/model/Flashcard.h"
#include "client/model/FlashcardAnswer.h"
#include "client/model/Folder.h"
#include "client/model/Gender.h"
#include "client/model/Language.h"
#include "client/model/Package.h"
#include "client/model/Recognition.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/model/SetsInFolder.h"
#include "client/model/SmallResults.h"
#include "client/model/Suggestions.h"
#include "client/model/Tag.h"
#include "client/model/UserWithDetails.h"
#include "client/model/VariantValues.h"
#include "platform/reflect/ClassPlan.h"

#include <QtTest>

using namespace client;

// QTest::addColumn compiles only for types known to Qt's meta-type system. The declaration
// specialises a Qt template, so it stays at global scope and ahead of the first use.
Q_DECLARE_METATYPE(const QMetaObject*)

namespace {

// The fields; stand-ins that serialisations use in a field's place are not fields of their own.
QStringList propertyNames(const QMetaObject* meta) {
    // Counting starts at 0, not at propertyOffset(), so inherited properties are included and come
    // before the class's own. Question's expected list, for example, has smallImage but not
    // storedSmallImage, which another test writes by name.
    QStringList names;
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (meta->property(i).isStored())
            names << QString::fromLatin1(meta->property(i).name());
    return names;
}

// Leaves the other fields at their defaults, so two of these sets differ by id alone.
Set lesson(quint32 id) {
    Set s;
    s.id = id;
    return s;
}

// The count runs from the epoch in UTC, so the expected seconds do not depend on the machine's
// time zone: atMSecs(999000) is second 999 everywhere.
QDateTime atMSecs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms); }

} // namespace

// Qt Test finds the tests through the meta-object, so a new check has to be a private slot to run
// at all. A slot ending in _data is not a test of its own but supplies rows for its namesake.
class TestModel : public QObject {
    Q_OBJECT
private slots:
    // Every record keeps the service's key names, in declared order, inherited fields first.
    void recordFields_data() {
        // A row carries the address of a static meta-object, so no record has to be built. The
        // lists are spelled out by hand on purpose of comparison: renaming, adding or moving a
        // property makes its row fail until the list is changed too.
        QTest::addColumn<const QMetaObject*>("meta");
        QTest::addColumn<QStringList>("fields");
        // The fields of a base record are written once and extended for the derived one:
        // SetWithDetails expects these names followed by flashcards and tags. A field added to Set
        // therefore changes both rows.
        const QStringList set{"id", "name", "desc", "author", "owner", "isPrivate", "restricted",
                              "create_time", "update_time", "flashcards_count", "q_lang", "q_label",
                              "a_lang", "a_label", "approved", "has_sound", "has_images", "has_examples",
                              "url", "image", "fromPackage", "remaining", "hard", "shortName"};
        const QStringList package{"id", "name", "desc", "image", "smallImage", "restricted",
                                  "set_count", "flashcards_count", "url", "inFolder"};
        const QStringList user{"id", "name", "create", "lastvisit", "rank"};
        const QStringList page{"count", "limit", "offset", "etag"};
        QTest::newRow("Set") << &Set::staticMetaObject << set;
        QTest::newRow("SetWithDetails") << &SetWithDetails::staticMetaObject
                                        << set + QStringList{"flashcards", "tags"};
        QTest::newRow("Folder") << &Folder::staticMetaObject
                                << QStringList{"id", "name", "type", "all", "hard", "image", "course",
                                               "newToday", "forToday", "doneToday", "remainingToday",
                                               "inLearning", "remaining"};
        QTest::newRow("Package") << &Package::staticMetaObject << package;
        QTest::newRow("PackageWithDetails")
            << &PackageWithDetails::staticMetaObject
            << package + QStringList{"certificationImage", "sets", "tags", "exampleSet"};
        QTest::newRow("Flashcard") << &Flashcard::staticMetaObject
                                   << QStringList{"id", "question", "answer", "from"};
        QTest::newRow("Question") << &Question::staticMetaObject
                                  << QStringList{"audio", "audioText", "meta", "doneToday", "link", "hint",
                                                 "text", "image", "smallImage", "examples"};
        QTest::newRow("Meta") << &Meta::staticMetaObject << QStringList{"lang"};
        QTest::newRow("User") << &User::staticMetaObject << user;
        QTest::newRow("UserWithDetails") << &UserWithDetails::staticMetaObject
                                         << user + QStringList{"tags", "sets"};
        QTest::newRow("Tag") << &Tag::staticMetaObject << QStringList{"id", "count", "desc", "name"};
        QTest::newRow("Category") << &Category::staticMetaObject << QStringList{"id", "name", "desc", "tags"};
        QTest::newRow("Categories") << &Categories::staticMetaObject << QStringList{"categories"};
        QTest::newRow("Comment") << &Comment::staticMetaObject << QStringList{"id", "author", "create", "text"};
        QTest::newRow("Language") << &Language::staticMetaObject
                                  << QStringList{"code", "name", "image", "popular", "name_pl"};
        QTest::newRow("Gender") << &Gender::staticMetaObject << QStringList{"g", "f", "l"};
        QTest::newRow("AbstractResultList") << &AbstractResultList::staticMetaObject << page;
        // Only the first entry spells out std::pair; from it the element type of the list is
        // deduced, and the bare braces after it are converted to that type. The six typed lists
        // share the page counters and add a single field, items.
        for (auto [name, meta] : {std::pair{"Sets", &Sets::staticMetaObject},
                                  {"Flashcards", &Flashcards::staticMetaObject},
                                  {"Folders", &Folders::staticMetaObject},
                                  {"Packages", &Packages::staticMetaObject},
                                  {"Users", &Users::staticMetaObject},
                                  {"Comments", &Comments::staticMetaObject}})
            QTest::newRow(name) << meta << page + QStringList{"items"};
        QTest::newRow("SetsInFolder") << &SetsInFolder::staticMetaObject << QStringList{"publicSets", "restricted"};
        // timeDate counts as a field here although FlashcardAnswer::properties() leaves it out;
        // answerPayloadAndKeys checks that shorter list.
        QTest::newRow("FlashcardAnswer") << &FlashcardAnswer::staticMetaObject
                                         << QStringList{"id", "note", "mode", "thinking", "timeDate", "time",
                                                        "payload"};
        QTest::newRow("Id") << &Id::staticMetaObject << QStringList{"id"};
        QTest::newRow("Count") << &Count::staticMetaObject << QStringList{"count"};
        QTest::newRow("EmptyObject") << &EmptyObject::staticMetaObject << QStringList{};
        QTest::newRow("BinaryData") << &BinaryData::staticMetaObject << QStringList{"byteArray", "link", "warning"};
        QTest::newRow("ImageData") << &ImageData::staticMetaObject << QStringList{"bitmapData", "link", "warning"};
        QTest::newRow("RecognizedImage") << &RecognizedImage::staticMetaObject
                                         << QStringList{"id", "status", "text", "delay", "percent", "set"};
        QTest::newRow("RecognizedSpeech") << &RecognizedSpeech::staticMetaObject
                                          << QStringList{"utterance", "confidence"};
        QTest::newRow("ImageUrl") << &ImageUrl::staticMetaObject << QStringList{"image", "counter"};
        QTest::newRow("EnrichedText") << &EnrichedText::staticMetaObject << QStringList{"text", "counter"};
        QTest::newRow("Fault") << &Fault::staticMetaObject << QStringList{"error", "error_code", "error_text"};
        QTest::newRow("ValidationFault") << &ValidationFault::staticMetaObject
                                         << QStringList{"error", "error_code", "error_text", "error_data"};
    }
    void recordFields() {
        QFETCH(const QMetaObject*, meta);
        QFETCH(QStringList, fields);
        // The comparison covers order as well as names, so two swapped declarations fail even when
        // the set of names is the same.
        QCOMPARE(propertyNames(meta), fields);
    }

    void typedListsDeclareTheirElementType_data() {
        QTest::addColumn<const QMetaObject*>("meta");
        // The column holds the full list type, so a property declared as a plain QVariantList
        // would not match QList<Set>.
        QTest::addColumn<QMetaType>("itemsType");
        QTest::newRow("Sets") << &Sets::staticMetaObject << QMetaType::fromType<QList<Set>>();
        QTest::newRow("Folders") << &Folders::staticMetaObject << QMetaType::fromType<QList<Folder>>();
        QTest::newRow("Comments") << &Comments::staticMetaObject << QMetaType::fromType<QList<Comment>>();
    }
    void typedListsDeclareTheirElementType() {
        QFETCH(const QMetaObject*, meta);
        QFETCH(QMetaType, itemsType);
        // If items were missing, indexOfProperty would give -1 and property(-1) an invalid
        // property, whose type matches none of the rows: the test fails at the comparison instead
        // of crashing.
        const QMetaProperty items = meta->property(meta->indexOfProperty("items"));
        QCOMPARE(items.metaType(), itemsType);
        // Code that fills a list by property name depends on this; with a read-only property the
        // items could not be set.
        QVERIFY(items.isWritable());
    }

    void defaults() {
        const Folder folder;
        // Null and empty are checked separately because QString's == treats them as equal. A fresh
        // Folder holds empty texts that are not null.
        for (const QString& text : {folder.name, folder.type, folder.image}) {
            QVERIFY(!text.isNull());
            QVERIFY(text.isEmpty());
        }
        // Set differs from Folder here: its name starts null, so a name never given can be told
        // from an empty one.
        const Set set;
        QVERIFY(set.name.isNull());
        QCOMPARE(set.fromPackage, 0u);
        QVERIFY(!set.isPrivate);
        QVERIFY(Question().text().isNull());
        // The warning flag starts as true for both kinds of data and is false only when the caller
        // passes false, as in the last BinaryData below.
        QVERIFY(BinaryData().warning);
        QVERIFY(ImageData().warning);
        QVERIFY(!BinaryData(QStringLiteral("l"), "b", false).warning);
        QCOMPARE(EmptyObject(), EmptyObject::INSTANCE);
    }

    void smallImageFallsBackToImage_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("smallImage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own value") << "big.jpg" << "small.jpg" << "small.jpg";
        QTest::newRow("absent") << "big.jpg" << QString() << "big.jpg";
        QTest::newRow("empty") << "big.jpg" << "" << "big.jpg";
        // The fallback gives whatever image holds, so with both absent the result is null, not an
        // empty text.
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void smallImageFallsBackToImage() {
        QFETCH(QString, image);
        QFETCH(QString, smallImage);
        QFETCH(QString, expected);
        Question q;
        q.image = image;
        q.setSmallImage(smallImage);
        QCOMPARE(q.smallImage(), expected);
        // QCOMPARE above passes for null against empty, so this line is what separates the last
        // row from an empty result.
        QCOMPARE(q.smallImage().isNull(), expected.isNull());
        // Decoders and stored copies write the property: the same, the empty value kept apart
        // from the absent one.
        for (const char* name : {"smallImage", "storedSmallImage"}) {
            // A new Question for each name keeps the first write from satisfying the checks of the
            // second.
            Question viaProperty;
            viaProperty.image = image;
            // The write takes the address of a QString. It gets a copy, so smallImage remains
            // untouched as the value to compare with below.
            QString value = smallImage;
            platform::ClassPlan::of(Question::staticMetaObject).property(QByteArrayView(name))->write(&viaProperty, &value);
            QCOMPARE(viaProperty.smallImage(), expected);
            // storedSmallImage() gives the value as written, without the fallback. In the row
            // "empty", smallImage() gives big.jpg while storedSmallImage() gives an empty text
            // that is not null.
            QCOMPARE(viaProperty.storedSmallImage(), smallImage);
            QCOMPARE(viaProperty.storedSmallImage().isNull(), smallImage.isNull());
        }
    }

    void questionTextDecoding_data() {
        QTest::addColumn<QString>("value");
        // The rows follow one rule: a text that reads as XML is decoded and loses its outer
        // blanks, and one that does not comes back unchanged, outer blanks included. Rows with
        // blanks at the ends therefore show which of the two ways was taken.
        QTest::addColumn<QString>("expected");
        QTest::newRow("amp between words") << "rock &amp; roll" << "rock & roll";
        QTest::newRow("spaces around a word") << "  word \n" << "word";
        // A bare < opens no valid tag, so this is not XML and stays as it is.
        QTest::newRow("lone <") << "a < b" << "a < b";
        QTest::newRow("predefined entities") << "&lt;&gt;&amp;&quot;&apos;" << "<>&\"'";
        // One decimal and two hexadecimal references: 65 is A, 0x42 is B and 0x17C is the Polish
        // ż, which takes two bytes in UTF-8.
        QTest::newRow("character references") << "&#65;&#x42;&#x17C;" << QString::fromUtf8("ABż");
        QTest::newRow("already plain") << "zażółć" << QString::fromUtf8("zażółć");
        // A single element around nothing but text is dropped and its content decoded. The next
        // three rows mark the limit: with nested elements, text beside the element or a second
        // element, the markup is kept whole.
        QTest::newRow("one element") << "<b>fish &amp; chips</b>" << "fish & chips";
        QTest::newRow("nested elements") << "<b>x<i>y</i></b>" << "<b>x<i>y</i></b>";
        QTest::newRow("text beside an element") << "a <b>x</b>" << "a <b>x</b>";
        QTest::newRow("two elements") << "<a/><b/>" << "<a/><b/>";
        // XML itself defines only five named entities, and nbsp is not among them, so the text
        // does not read as XML and is kept.
        QTest::newRow("undeclared entity") << "a&nbsp;b" << "a&nbsp;b";
        QTest::newRow("bad character reference") << "&#0;" << "&#0;";
        // The entity declared in the DTD is not expanded: the whole input is expected back,
        // declaration and reference included.
        QTest::newRow("no DTD, no external entity")
            << "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>&e;"
            << "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>&e;";
        // Inside CDATA the < is ordinary text, so this reads as XML, unlike the lone < above.
        QTest::newRow("CDATA") << "<![CDATA[a<b]]>" << "a<b";
        // Plain texts take a short way round the XML reader; these must still read as XML does.
        QTest::newRow("plain with blanks") << " \t kot  pies \n" << "kot  pies";
        // XML turns a CR LF pair into a single LF when reading, so the plain-text route has to do
        // the same although the text has no markup.
        QTest::newRow("line break CR LF") << "a\r\nb" << "a\nb";
        // XML 1.0 forbids this character, so the text is kept with its outer blanks instead of
        // being trimmed.
        QTest::newRow("control character") << " a\x01b " << " a\x01b ";
        // XML does not allow the sequence ]]> in ordinary text, though a lone > is fine: this row
        // keeps its blanks and the next one loses them.
        QTest::newRow("CDATA end outside CDATA") << " a ]]> b " << " a ]]> b ";
        QTest::newRow("lone >") << " a > b " << "a > b";
        QTest::newRow("only blanks") << "   " << "";
        // U+FFFE is not a legal XML character, so the leading blank stays.
        QTest::newRow("non-character") << QString(" a") + QChar(0xFFFE) << QString(" a") + QChar(0xFFFE);
        // The four bytes are one character outside the basic plane, held by QString as two
        // surrogates. Taken as a pair they are legal XML, so the blanks around them are trimmed.
        QTest::newRow("supplementary character") << QString::fromUtf8(" \xF0\x9F\x90\x88 ") << QString::fromUtf8("\xF0\x9F\x90\x88");
        // Entities at the ends and beside characters of more than one byte.
        QTest::newRow("amp entity first") << "&amp;kot" << "&kot";
        QTest::newRow("amp entity last") << "kot&amp;" << "kot&";
        QTest::newRow("amp entity alone") << "&amp;" << "&";
        // An ampersand that starts no entity is not XML; the text is kept, as the next row shows
        // for the end of a text.
        QTest::newRow("bare amp first") << "& kot" << "& kot";
        QTest::newRow("bare amp last") << "kot &" << "kot &";
        QTest::newRow("entity between two-byte characters") << QString::fromUtf8("\xC5\xBC&amp;\xC3\xB3") << QString::fromUtf8("\xC5\xBC&\xC3\xB3");
        QTest::newRow("entity beside an astral character") << QString::fromUtf8("\xF0\x9F\x90\x88&lt;") << QString::fromUtf8("\xF0\x9F\x90\x88<");
        // Longer texts are scanned eight characters at a time: a character that matters at each
        // place of a group, and in the last, overlapping one.
        QTest::newRow("long plain") << "The cat sleeps on the sofa." << "The cat sleeps on the sofa.";
        // Ten characters: the < is at index 9, beyond the first eight, so a scan that stopped
        // after the full groups would miss it.
        QTest::newRow("long, lone < at the end") << "abcdefgh <" << "abcdefgh <";
        // Sixteen characters, exactly two groups, with the > at index 15, the last place of the
        // second.
        QTest::newRow("long, > in the last group") << "abcdefghijklmno>" << "abcdefghijklmno>";
        QTest::newRow("long, entity at the end") << "abcdefghijklmnop&amp;" << "abcdefghijklmnop&";
        // Index 7 is the last place of the first group.
        QTest::newRow("long, control character at 7") << "abcdefg\x01 ijklmno" << "abcdefg\x01 ijklmno";
        // The pair sits at indexes 8 and 9, just after the first group, and shrinks to one
        // character in the result.
        QTest::newRow("long, CR LF in the middle") << "abcdefgh\r\nijklmnop" << "abcdefgh\nijklmnop";
        QTest::newRow("long, blanks at the ends") << "  abcdefghij  " << "abcdefghij";
        // U+D7FF is the last code unit before the surrogate range and U+E000, in the next row, the
        // first after it. Both are legal, so a range check that is off by one at either end shows
        // here.
        QTest::newRow("long, last before the surrogates") << QString("abcdefgh") + QChar(0xD7FF) << QString("abcdefgh") + QChar(0xD7FF);
        QTest::newRow("long, private use") << QString("abcdefgh") + QChar(0xE000) << QString("abcdefgh") + QChar(0xE000);
        // U+FFFF is forbidden in XML like U+FFFE, hence the kept leading blank.
        QTest::newRow("long, non-character") << QString(" abcdefgh") + QChar(0xFFFF) << QString(" abcdefgh") + QChar(0xFFFF);
        QTest::newRow("long, supplementary character")
            << QString::fromUtf8("abcdefgh \xF0\x9F\x90\x88 ") << QString::fromUtf8("abcdefgh \xF0\x9F\x90\x88");
        QTest::newRow("long, two-byte characters") << QString::fromUtf8("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84")
                                                  << QString::fromUtf8("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84");
        // The entity comes only after 3000 plain characters, so the result must join a long
        // untouched stretch to a decoded end.
        QTest::newRow("very long with an entity") << QString(3000, QLatin1Char('x')) + "&amp;" << QString(3000, QLatin1Char('x')) + "&";
    }
    void questionTextDecoding() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        Question q;
        q.setText(value);
        QCOMPARE(q.text(), expected);
        // The decoder and the typed serialisation write through the property, so they decode too.
        Question viaProperty;
        QMetaProperty p = Question::staticMetaObject.property(Question::staticMetaObject.indexOfProperty("text"));
        // writeOnGadget returns false when the property cannot be written or the value does not
        // convert; checking it separates a refused write from a wrong decoding.
        QVERIFY(p.writeOnGadget(&viaProperty, value));
        QCOMPARE(viaProperty.text(), expected);
        // Examples decode each the same way, after a plain one and before one.
        q.setExamples({QStringLiteral("plain"), value, QStringLiteral("plain too"), value});
        // The value appears twice with a plain text between, so anything left over from decoding
        // one example would spoil a later one.
        QCOMPARE(q.examples(), (QStringList{QStringLiteral("plain"), expected, QStringLiteral("plain too"), expected}));
    }

    void questionAbsentText() {
        Question q;
        q.setText(QString());
        // Setting a null text leaves an empty one that is not null, whereas a Question whose text
        // was never set gives null, as defaults() checks. The two states stay distinguishable.
        QVERIFY(!q.text().isNull());
        QCOMPARE(q.text(), QString());
    }

    void questionExamples() {
        Question q;
        q.setExamples({"a &amp; b", "x < y", " &lt;c&gt; "});
        // Entries are decoded independently: the malformed "x < y" does not stop its neighbours.
        // The last one is decoded once only; the resulting <c> is not read again as markup.
        QCOMPARE(q.examples(), (QStringList{"a & b", "x < y", "<c>"}));
        q.setExamples({"plain", QString(), "x &amp; y", "z", " t "});
        // Unlike setText(), the list keeps a null entry null and in its place, so the indexes of
        // the other examples do not shift.
        QCOMPARE(q.examples(), (QStringList{"plain", QString(), "x & y", "z", "t"}));
        QVERIFY(q.examples()[1].isNull());
        // The setter replaces the earlier list, so an empty list clears it.
        q.setExamples({});
        QVERIFY(q.examples().isEmpty());
    }

    void switchFlashcard() {
        Question question;
        question.setText("pies");
        question.meta.lang = "pl";
        Question answer;
        answer.setText("dog");
        answer.meta.lang = "en";
        // The two sides differ in text and in language, so a swap that moved only one of these
        // would be noticed.
        const Flashcard card(7, question, answer, "Animals");
        const Flashcard switched = MiraboUtil::switchFlashcard(card);
        QCOMPARE(switched.id, 7u);
        QCOMPARE(switched.from, QStringLiteral("Animals"));
        QCOMPARE(switched.question, answer);
        QCOMPARE(switched.answer, question);
        QCOMPARE(card.question, question); // the given flashcard is not changed
        // Switching twice has to give back the original card, id and origin included.
        QCOMPARE(MiraboUtil::switchFlashcard(switched), card);
    }

    void parseMiraboDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // The texts carry no time zone, so the expected values are built in the machine's local
        // time and the rows hold wherever the tests run.
        auto local = [](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
        };
        QTest::newRow("first month, last second") << "2024-01-31 23:59:59" << local(2024, 1, 31, 23, 59, 59);
        QTest::newRow("month 12, midnight") << "2023-12-01 00:00:00" << local(2023, 12, 1, 0, 0, 0);
        QTest::newRow("leap day") << "2024-02-29 12:30:05" << local(2024, 2, 29, 12, 30, 5);
        QTest::newRow("no leading zeros") << "2024-3-5 7:8:9" << local(2024, 3, 5, 7, 8, 9);
        QTest::newRow("further pieces ignored") << "2024-01-02 03:04:05 UTC" << local(2024, 1, 2, 3, 4, 5);
        // The time may be left out altogether, giving 00:00:00, but not in part: "10:00" without a
        // second, further down, is invalid.
        QTest::newRow("date only gives midnight") << "2024-01-02" << local(2024, 1, 2, 0, 0, 0);
        // Values out of range are rejected, not carried over: month 13 does not become January
        // 2025, nor 31 February a day in March. A default QDateTime, which is invalid, stands for
        // failure.
        QTest::newRow("month 13") << "2024-13-01 00:00:00" << QDateTime();
        QTest::newRow("31 February") << "2024-02-31 00:00:00" << QDateTime();
        QTest::newRow("hour 25") << "2024-01-01 25:00:00" << QDateTime();
        QTest::newRow("not a number") << "2024-01-xx 00:00:00" << QDateTime();
        QTest::newRow("missing second") << "2024-01-01 10:00" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void parseMiraboDate() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = MiraboUtil::parseMiraboDate(text);
        // Validity comes first because the rows for bad input have nothing more to compare.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(parsed, expected);
            // Equality of QDateTime compares moments, so a UTC value for the same moment would
            // pass the line above; the kind of time needs its own check.
            QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
        }
    }

    void answerTimeRounding_data() {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<double>("time");
        // The rows follow floor(msecs / 1000 + 0.5): 99500 gives 100.0 and so 100, while 99499
        // gives 99.999 and so 99.
        QTest::newRow("whole second") << qint64(999000) << 999.0;
        QTest::newRow("half a second rounds up") << qint64(99500) << 100.0;
        QTest::newRow("just below half") << qint64(99499) << 99.0;
        QTest::newRow("epoch") << qint64(0) << 0.0;
        // Halves go up, not away from zero: -500 gives floor(0.0) = 0 and -501 gives floor(-0.001)
        // = -1. Rounding with std::round would turn the -500 into -1.
        QTest::newRow("half before the epoch rounds up") << qint64(-500) << 0.0;
        QTest::newRow("before the epoch") << qint64(-501) << -1.0;
    }
    void answerTimeRounding() {
        QFETCH(qint64, msecs);
        QFETCH(double, time);
        const FlashcardAnswer answer(42, LearnAnswer::CORRECT, LearnMode::CHOOSE, 1200, atMSecs(msecs));
        QCOMPARE(answer.time(), time);
        // The payload joins the flashcard's id and the rounded second. time() is a double, so the
        // expected value is cast to a whole number first: 99500 ms gives 42_100.
        QCOMPARE(answer.payload(), QStringLiteral("42_%1").arg(qint64(time)));
    }

    void answerPayloadAndKeys() {
        const FlashcardAnswer answer(42, LearnAnswer::WRONG, LearnMode::LOOKING, 0, atMSecs(999000));
        QCOMPARE(answer.payload(), QStringLiteral("42_999"));
        const QMetaProperty p = FlashcardAnswer::staticMetaObject.property(
            FlashcardAnswer::staticMetaObject.indexOfProperty("payload"));
        QCOMPARE(p.readOnGadget(&answer).toString(), QStringLiteral("42_999"));
        // The payload is derived from the id and the time and cannot be set by property name, so a
        // written value cannot contradict them.
        QVERIFY(!p.isWritable());
        // This list has time but not timeDate, although both are properties of the record.
        QCOMPARE(FlashcardAnswer::properties(),
                 (QStringList{"id", "note", "mode", "thinking", "time", "payload"}));
        // These values do not spell their constants' names: LOOKING holds LOOKIN. Use the
        // constants, since a string made from the name would not match.
        QCOMPARE(LearnMode::LOOKING, QStringLiteral("LOOKIN"));
        QCOMPARE(LearnMode::IFKNOWN, QStringLiteral("IFKNOW"));
        QCOMPARE(LearnMode::TRUE_OR_FALSE, QStringLiteral("T_OR_F"));
    }

    void answerWithoutTimeIsNow() {
        // The clock is read before and after construction and the answer's time must lie between.
        // Both bounds are inclusive because all three readings can fall in one millisecond.
        const QDateTime before = QDateTime::currentDateTime();
        const FlashcardAnswer answer(1);
        QVERIFY(answer.timeDate >= before);
        QVERIFY(answer.timeDate <= QDateTime::currentDateTime());
    }

    void uniquePayloads_data() {
        QTest::addColumn<QList<qint64>>("queuedMsecs"); // answers to flashcard 42 already queued
        QTest::addColumn<qint64>("newMsecs");
        QTest::addColumn<QString>("payload");
        // With second 5 taken, an answer at second 9 keeps its own time.
        QTest::newRow("free second") << QList<qint64>{5000} << qint64(9000) << "42_9";
        QTest::newRow("same second") << QList<qint64>{5000} << qint64(5200) << "42_6";
        // The rounded seconds collide, not the milliseconds: 5400 and 4600 both round to 5, so the
        // new answer moves to 6.
        QTest::newRow("same rounded second") << QList<qint64>{5400} << qint64(4600) << "42_6";
        // The search goes on past taken seconds: 5100 rounds to 5, then 6 and 7 are taken too,
        // which leaves 8.
        QTest::newRow("next seconds taken too") << QList<qint64>{5000, 6000, 7000} << qint64(5100) << "42_8";
    }
    void uniquePayloads() {
        QFETCH(QList<qint64>, queuedMsecs);
        QFETCH(qint64, newMsecs);
        QFETCH(QString, payload);
        QList<FlashcardAnswer> queued;
        for (qint64 ms : queuedMsecs)
            queued << FlashcardAnswer(42, 1, LearnMode::TEXT, 0, atMSecs(ms));
        // Another flashcard's answer in the same second does not count.
        queued << FlashcardAnswer(43, 1, LearnMode::TEXT, 0, atMSecs(newMsecs));
        FlashcardAnswer answer(42, 0, LearnMode::TEXT, 0, atMSecs(newMsecs));
        // The new answer is changed, and it is not in the queue at this point. Its note is 0
        // against the queued 1, which does not matter: a clash depends on id and second.
        answer.makePayloadUnique(queued);
        QCOMPARE(answer.payload(), payload);
    }

    void asSets_data() {
        QTest::addColumn<int>("publicCount");
        QTest::addColumn<int>("restrictedCount");
        QTest::newRow("3 public, 2 restricted") << 3 << 2;
        QTest::newRow("only restricted") << 0 << 2;
        QTest::newRow("both empty") << 0 << 0;
    }
    void asSets() {
        QFETCH(int, publicCount);
        QFETCH(int, restrictedCount);
        SetsInFolder folder;
        // Ids from 100 and from 200 keep the groups apart, so the order is checked too: 3 public
        // and 2 restricted sets give 100, 101, 102, 200, 201.
        for (int i = 0; i < publicCount; ++i)
            folder.publicSets << lesson(100 + i);
        for (int i = 0; i < restrictedCount; ++i)
            folder.restricted << lesson(200 + i);
        // A copy taken beforehand shows at the end that asSets() leaves the folder's own lists as
        // they were.
        const SetsInFolder before = folder;
        const Sets page = folder.asSets();
        const auto total = quint32(publicCount + restrictedCount);
        QCOMPARE(page.count, total);
        // The page stands for the whole folder, so its limit equals its count: 5 and 5 in the
        // first row, 0 and 0 for an empty folder.
        QCOMPARE(page.limit, total);
        QCOMPARE(page.offset, 0u);
        QVERIFY(page.etag.isNull());
        QCOMPARE(page.items, folder.publicSets + folder.restricted);
        QCOMPARE(folder, before);
    }

    void untypedRecordsReadByKey() {
        // Suggestions have no alias: from the response cache they come back as plain maps.
        const QVariantList cached{QVariantMap{{"text", "dog"}, {"counter", 3}},
                                  QVariantMap{{"text", "hound"}, {"unknown", true}}};
        // Fields are matched by key. The second map has no counter and has a key the record does
        // not know, yet it still yields an entry with its text.
        const QList<EnrichedText> list = listFromVariant<EnrichedText>(cached);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].text, QStringLiteral("dog"));
        QCOMPARE(list[0].counter, 3);
        QCOMPARE(list[1].text, QStringLiteral("hound"));
        // A variant that already holds the typed list is accepted as well, so callers need not
        // know which form they were given.
        QCOMPARE(listFromVariant<EnrichedText>(QVariant::fromValue(list)), list);
    }

    void pageOfAnyTypedList() {
        // The count of 12 is independent of the items, of which this page holds one.
        Folders folders(12, 10, 20, {Folder{}});
        folders.etag = "e1";
        const AbstractResultList page = AbstractResultList::fromVariant(QVariant::fromValue(folders));
        QCOMPARE(page.count, 12u);
        QCOMPARE(page.limit, 10u);
        QCOMPARE(page.offset, 20u);
        QCOMPARE(page.etag, QStringLiteral("e1"));
        // An empty variant gives a default page, not a failure.
        QCOMPARE(AbstractResultList::fromVariant(QVariant()), AbstractResultList());
        // Through the untyped interface of the items.
        IResultList& untyped = folders;
        QCOMPARE(untyped.itemList().size(), 1);
        // The given items replace the old ones: appending would make three, not two.
        untyped.setItemList({QVariant::fromValue(Folder{}), QVariant::fromValue(Folder{})});
        QCOMPARE(folders.items.size(), 2);
    }

    // The decoder and the typed serialisation write the inherited page counters through the
    // meta-object, which takes the typed list's address as the page's.
    void pageCountersThroughTheMetaObject() {
        // The counters are written as if the page began at the list's own address. If a change to
        // the base classes moved it, the writes would land on other members, so the flashcard with
        // id 7 is there to show damage.
        Flashcards page(0, 0, 0, {Flashcard(7)});
        const QMetaObject& meta = Flashcards::staticMetaObject;
        QVERIFY(meta.property(meta.indexOfProperty("count")).writeOnGadget(&page, 30u));
        QVERIFY(meta.property(meta.indexOfProperty("etag")).writeOnGadget(&page, QStringLiteral("e")));
        QCOMPARE(page.count, 30u);
        QCOMPARE(page.etag, QStringLiteral("e"));
        // value(0) gives a default Flashcard for an empty list, so lost items make the comparison
        // fail instead of reading out of range.
        QCOMPARE(page.items.value(0).id, 7u);
        // Calling through the interface shows that this base still works after the writes.
        QCOMPARE(static_cast<IResultList&>(page).itemList().size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
