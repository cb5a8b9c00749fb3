/*
 * Follows a reply body through the steps that turn it into typed records: unpacking gzip, renaming
 * keys, parsing, reshaping the tree with a reviver and decoding. The order matters, since renaming
 * works on unpacked text and the decoder expects the key names and the single answer that the
 * earlier steps produce. Small tests fix the rules of each step with exact input and output, and
 * the later ones run the steps together on lessons and pages. Long lists get special attention:
 * they may stay deferred in the tree until they are decoded, and must then give the same records,
 * leftovers and errors as a tree built whole.
 */
#include "client/api/internal/JSONUtil.h"
#include "client/model/ModelTypes.h"
#include "client/model/Package.h"
#include "client/model/ResultLists.h"
#include "client/model/Set.h"
#include "client/model/Tag.h"
#include "client/utils/json/JsonDecodeError.h"
#include "client/utils/json/JsonDecoder.h"
#include "platform/store/Compression.h"

#include <QtTest>

using namespace client;

namespace {

using Patterns = QList<JsonTransformer::Pattern>;

JsonTree revived(const QByteArray& json, const IReviver& reviver) {
    return JSONUtil::parse(json, &reviver);
}

// Writing the revived tree back as text lets the tests compare it byte for byte, so the order of
// the keys is checked as well as their values. The temporary tree lives until the end of the full
// expression, which keeps root() valid for toJson().
QByteArray revivedJson(const QByteArray& json, const IReviver& reviver) {
    return revived(json, reviver).root()->toJson();
}

} // namespace

// Both types are used as data columns and so have to be storable in a QVariant.
Q_DECLARE_METATYPE(std::shared_ptr<const client::JsonTransformer>)
Q_DECLARE_METATYPE(Patterns)

class TestJsonUtil : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests, so the model types are registered by the time the first
    // record is decoded.
    void initTestCase() { registerModelTypes(); }

    void gzipTest_data() {
        QTest::addColumn<QByteArray>("body");
        // True means that unpacking is attempted, which for these rows must throw; false means
        // that the body comes back unchanged.
        QTest::addColumn<bool>("unpacked");
        QTest::newRow("3 bytes with the signature") << QByteArray("\x1F\x8B\x08", 3) << false;
        QTest::newRow("plain JSON") << QByteArray(R"({"a":1})") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end.
        QTest::newRow("only the first signature byte") << QByteArray("\x1F\x00\x08\x00", 4) << false;
        QTest::newRow("4 bytes with the signature") << QByteArray("\x1F\x8B\x08\x00", 4) << true;
    }
    // A body is unpacked when it is longer than 3 bytes and starts with 1F 8B; 4 bytes cannot be
    // a whole gzip member, so the attempt fails.
    void gzipTest() {
        QFETCH(QByteArray, body);
        QFETCH(bool, unpacked);
        if (unpacked)
            QVERIFY_THROWS_EXCEPTION(JsonDecodeError, JSONUtil::decodeGzip(body));
        else
            QCOMPARE(JSONUtil::decodeGzip(body), body);
    }

    void gzipBodies() {
        const QByteArray json = R"({"name":"zażółć","n":[1,2,3]})";
        const QByteArray packed = platform::gzipCompress(json);
        QCOMPARE(JSONUtil::decodeGzip(packed), json);
        // A gzip member ends with an 8-byte trailer, so cutting 6 bytes leaves the compressed data
        // whole and damages only the trailer. Even that must be refused, not returned as a
        // complete body.
        QVERIFY_THROWS_EXCEPTION(JsonDecodeError, JSONUtil::decodeGzip(packed.left(packed.size() - 6)));
        try {
            // A gzip header without optional fields takes 10 bytes, so this leaves hardly any
            // compressed data behind it.
            JSONUtil::decodeGzip(packed.left(12));
        } catch (const JsonDecodeError& e) {
            QVERIFY(e.message().startsWith("Cannot unpack the gzip reply"));
        }
    }

    void sharedTransformers_data() {
        QTest::addColumn<std::shared_ptr<const JsonTransformer>>("transformer");
        // A pattern holds the text to find and then its replacement, both with the quotation marks
        // and the colon. The lists are compared as a whole, so the order in which the patterns run
        // is fixed too.
        QTest::addColumn<Patterns>("patterns");
        QTest::newRow("PRIVATE_FILTER") << JSONUtil::PRIVATE_FILTER()
                                        << Patterns{{R"("private":)", R"("isPrivate":)"}};
        QTest::newRow("NEW_TRANSFORMER") << JSONUtil::NEW_TRANSFORMER()
                                         << Patterns{{R"("new":)", R"("isNew":)"}};
        QTest::newRow("SET_TRANSFORMER") << JSONUtil::SET_TRANSFORMER()
                                         << Patterns{{R"("private":)", R"("isPrivate":)"},
                                                     {R"("public":)", R"("publicSets":)"}};
        QTest::newRow("SET_WITH_DETAILS") << JSONUtil::SET_WITH_DETAILS()
                                          << Patterns{{R"("new":)", R"("isNew":)"},
                                                      {R"("private":)", R"("isPrivate":)"}};
        QTest::newRow("NEWCOUNT_TRANSFORMER") << JSONUtil::NEWCOUNT_TRANSFORMER()
                                              << Patterns{{R"("new":)", R"("newCount":)"}};
    }
    void sharedTransformers() {
        QFETCH(std::shared_ptr<const JsonTransformer>, transformer);
        QFETCH(Patterns, patterns);
        QCOMPARE(transformer->patterns(), patterns);
        QCOMPARE(transformer.get(), transformer.get());
    }

    void renamesKeys() {
        const QByteArray text =
            R"({"public":[{"private":true,"name":"say 'x' \u0022private\u0022:"}],"restricted":[],)"
            R"("note":"a text with "private":1 inside"})";
        // Every exact occurrence is rewritten, in string values too; the \u-escaped form is not.
        QCOMPARE(JSONUtil::SET_TRANSFORMER()->transform(text),
                 QByteArray(R"({"publicSets":[{"isPrivate":true,"name":"say 'x' \u0022private\u0022:"}],"restricted":[],)"
                            R"("note":"a text with "isPrivate":1 inside"})"));
    }

    // The pattern is the literal text "private": with nothing allowed in between. In "privates":
    // for example, an s stands where the closing quotation mark is needed.
    void renamesOnlyTheExactKey_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("space before the colon") << QByteArray(R"({"private" : true})");
        QTest::newRow("other case") << QByteArray(R"({"Private":true})");
        QTest::newRow("longer key") << QByteArray(R"({"privates":true})");
        QTest::newRow("no key") << QByteArray(R"([1,2])");
    }
    void renamesOnlyTheExactKey() {
        QFETCH(QByteArray, text);
        QCOMPARE(JSONUtil::PRIVATE_FILTER()->transform(text), text);
    }

    // The patterns run one after another, each over the whole text.
    void patternsApplyInOrder() {
        // The constructor takes the new name first and the old one second, the reverse of the
        // order in patterns(). Here a becomes b.
        const auto first = std::make_shared<const JsonTransformer>(QList<std::pair<QString, QString>>{{"b", "a"}});
        const JsonTransformer chained({{"c", "b"}}, {first});
        // The inherited pattern runs first and gives {"b":1,"b":2}; then b becomes c in both
        // places. In the opposite order the result would be {"b":1,"c":2}.
        QCOMPARE(chained.transform(R"({"a":1,"b":2})"), QByteArray(R"({"c":1,"c":2})"));
    }

    void wrapsCategories() {
        // The reply is a bare array, while the Categories record is read from an object, so the
        // text is wrapped under the key that the record declares.
        QCOMPARE(JSONUtil::CATEGORIES()->transform(R"([{"id":1,"name":"x","tags":[]}])"),
                 QByteArray(R"({"categories":[{"id":1,"name":"x","tags":[]}]})"));
        JsonTree tree = JSONUtil::parse(JSONUtil::CATEGORIES()->transform(R"([{"id":3,"tags":[{"id":4}]}])"));
        const Categories c = JsonDecoder::decodeSync<Categories>(tree);
        QCOMPARE(c.categories.size(), 1);
        QCOMPARE(c.categories[0].tags.value(0).id, 4u);
        // A reply with a byte-order mark still reads.
        JsonTree marked = JSONUtil::parse(JSONUtil::CATEGORIES()->transform("\xEF\xBB\xBF[{\"id\":5}]"));
        QCOMPARE(marked.root()->toJson(), QByteArray(R"({"categories":[{"id":5}]})"));
    }

    void sharedRevivers() {
        // The property says where the flashcards are: in the list of that name, or, when it is
        // empty, the root itself is the flashcard.
        QVERIFY(JSONUtil::ONE_ANSWER_FLASHCARD()->flashcardsProperty().isEmpty());
        QCOMPARE(JSONUtil::ONE_ANSWER_FLASHCARDS()->flashcardsProperty(), "items");
        QCOMPARE(JSONUtil::ONE_ANSWER_SET()->flashcardsProperty(), "flashcards");
        QVERIFY(JSONUtil::PACKAGE_IMAGES());
    }

    // Each row is one flashcard before and after reviving. The first answer becomes "answer" and
    // the others are dropped; a picture map is spread over "smallImage" and "image" in the order
    // of its entries.
    void oneAnswerPerFlashcard_data() {
        QTest::addColumn<QByteArray>("flashcard");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("first answer, pictures listed small first")
            << QByteArray(R"({"id":1,"question":{"text":"q","image":{"90":"q90","720":"q720"}},)"
                          R"("answers":[{"text":"a","image":{"90":"a90","720":"a720"}},{"text":"b"}]})")
            << QByteArray(R"({"id":1,"question":{"text":"q","smallImage":"q90","image":"q720"},)"
                          R"("answer":{"text":"a","smallImage":"a90","image":"a720"}})");
        // The order of the reply decides, not the sizes.
        QTest::newRow("pictures listed large first")
            << QByteArray(R"({"question":{"image":{"720":"big","90":"small"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"smallImage":"big","image":"small"},"answer":{}})");
        QTest::newRow("one entry sets only the small picture")
            << QByteArray(R"({"question":{"image":{"90":"q90"}},"answers":[{"image":{"90":"a90"}}]})")
            << QByteArray(R"({"question":{"smallImage":"q90"},"answer":{"smallImage":"a90"}})");
        QTest::newRow("third entry ignored")
            << QByteArray(R"({"question":{"image":{"1":"x","2":"y","3":"z"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"smallImage":"x","image":"y"},"answer":{}})");
        // The flashcard's own small picture is kept, so the first entry, q90, is free to become
        // the image, and q720 is dropped.
        QTest::newRow("own small picture takes the first entry as image")
            << QByteArray(R"({"question":{"smallImage":"own","image":{"90":"q90","720":"q720"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"smallImage":"own","image":"q90"},"answer":{}})");
        // An empty small picture counts as missing, so the entries are spread as if the key were
        // not there.
        QTest::newRow("empty own small picture")
            << QByteArray(R"({"question":{"smallImage":"","image":{"90":"q90","720":"q720"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"smallImage":"q90","image":"q720"},"answer":{}})");
        QTest::newRow("text picture unchanged")
            << QByteArray(R"({"question":{"image":"pic.png"},"answers":[{"image":""}]})")
            << QByteArray(R"({"question":{"image":"pic.png"},"answer":{"image":""}})");
        // A map without entries leaves no picture key behind, whereas null is not a map and stays.
        QTest::newRow("empty map removed")
            << QByteArray(R"({"question":{"image":{}},"answers":[{"image":null}]})")
            << QByteArray(R"({"question":{},"answer":{"image":null}})");
        // The new answer takes the position of the old one. In the rows without an "answer" key it
        // is added at the end instead.
        QTest::newRow("an answer of its own is replaced in its place")
            << QByteArray(R"({"answer":{"text":"old"},"id":2,"answers":[{"text":"new"}]})")
            << QByteArray(R"({"answer":{"text":"new"},"id":2})");
        QTest::newRow("the last list of answers counts")
            << QByteArray(R"({"answers":[{"text":"x"}],"id":1,"answers":[{"text":"y"}]})")
            << QByteArray(R"({"id":1,"answer":{"text":"y"}})");
        // Both picture keys disappear, and only the second map is read: b becomes the small
        // picture and c the image. The a of the first map is lost.
        QTest::newRow("the last picture map counts")
            << QByteArray(R"({"question":{"image":{"1":"a"},"text":"q","image":{"2":"b","3":"c"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"text":"q","smallImage":"b","image":"c"},"answer":{}})");
        // The empty first entry leaves the small picture empty, so y fills it and z becomes the
        // image.
        QTest::newRow("an empty first entry gives way to the next")
            << QByteArray(R"({"question":{"image":{"1":"","2":"y","3":"z"}},"answers":[{}]})")
            << QByteArray(R"({"question":{"smallImage":"y","image":"z"},"answer":{}})");
    }
    void oneAnswerPerFlashcard() {
        QFETCH(QByteArray, flashcard);
        QFETCH(QByteArray, expected);
        QCOMPARE(revivedJson(flashcard, *JSONUtil::ONE_ANSWER_FLASHCARD()), expected);
        // A lesson's long list of flashcards is revived as it is built, with the same result.
        QByteArray lesson = R"({"id":5,"flashcards":[)";
        QByteArray revivedLesson = lesson;
        // Twelve copies make the list long enough to stay deferred, which is checked below. Every
        // row therefore tests its rule on a single flashcard and inside a long list.
        for (int i = 0; i < 12; ++i) {
            lesson += (i ? "," : "") + flashcard;
            revivedLesson += (i ? "," : "") + expected;
        }
        QCOMPARE(revivedJson(lesson + "]}", *JSONUtil::ONE_ANSWER_SET()), revivedLesson + "]}");
        // Decoded, the lesson's flashcards are read where they were parsed, not built: the records are
        // those of the revived tree.
        JsonTree read = JSONUtil::parse(lesson + "]}", JSONUtil::ONE_ANSWER_SET().get());
        QVERIFY(read.root()->value("flashcards")->isDeferred());
        // The expected text is already in its revived form, so it is parsed whole and without a
        // reviver.
        JsonTree built = JsonTree::parseWhole(revivedLesson + "]}");
        const SetWithDetails readSet = JsonDecoder::decodeSync<SetWithDetails>(read);
        const SetWithDetails builtSet = JsonDecoder::decodeSync<SetWithDetails>(built);
        QCOMPARE(readSet.flashcards.size(), 12);
        QVERIFY(readSet == builtSet);
    }

    void flashcardsOfPagesAndLessons() {
        QCOMPARE(revivedJson(R"({"count":1,"items":[{"id":1,"answers":[{"text":"a"}]}]})",
                             *JSONUtil::ONE_ANSWER_FLASHCARDS()),
                 QByteArray(R"({"count":1,"items":[{"id":1,"answer":{"text":"a"}}]})"));
        QCOMPARE(revivedJson(R"({"id":5,"flashcards":[{"answers":[{"text":"a"}]},{"answers":[{"text":"b"}]}]})",
                             *JSONUtil::ONE_ANSWER_SET()),
                 QByteArray(R"({"id":5,"flashcards":[{"answer":{"text":"a"}},{"answer":{"text":"b"}}]})"));
        // A lesson without flashcards has nothing to revive.
        QCOMPARE(revivedJson(R"({"id":5})", *JSONUtil::ONE_ANSWER_SET()), QByteArray(R"({"id":5})"));
    }

    // The message names the flashcard by its id where it has one. What is not an object has no id
    // to name, so the message stays general.
    void flashcardWithoutAnswers_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("no answers") << QByteArray(R"({"flashcards":[{"id":7,"question":{}}]})")
                                    << "Flashcard 7 has no answers";
        QTest::newRow("empty answers") << QByteArray(R"({"flashcards":[{"id":8,"answers":[]}]})")
                                       << "Flashcard 8 has no answers";
        QTest::newRow("not a flashcard") << QByteArray(R"({"flashcards":["x"]})") << "A flashcard has no answers";
        QTest::newRow("flashcards not a list") << QByteArray(R"({"flashcards":{}})")
                                               << "The flashcards in 'flashcards' are not a list";
        // Long lists are built as they are decoded; a flashcard without answers is still found at once.
        QByteArray longList = R"({"flashcards":[)";
        // Flashcards 1 to 20 are valid and only make the list long; the rows below append the
        // faulty entry.
        for (int i = 1; i <= 20; ++i)
            longList += QByteArray(i > 1 ? "," : "") + R"({"id":)" + QByteArray::number(i) + R"(,"answers":[{}]})";
        QTest::newRow("the last of a long list") << QByteArray(longList + R"(,{"id":21,"answers":{}}]})")
                                                 << "Flashcard 21 has no answers";
        // The last list of answers counts, so the empty one makes flashcard 21 fail. Flashcard 22
        // has no answers either, but the first failure in the order of the list is the one
        // reported.
        QTest::newRow("one of a long list")
            << QByteArray(longList + R"(,{"id":21,"answers":[{}],"answers":[]},{"id":22}]})")
            << "Flashcard 21 has no answers";
        QTest::newRow("not an object in a long list") << QByteArray(longList + R"(,[{"answers":[{}]}]]})")
                                                      << "A flashcard has no answers";
    }
    void flashcardWithoutAnswers() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        try {
            // The exception has to come from parsing with the reviver, since nothing is decoded
            // here. Deferring a long list must not put the check off.
            revived(reply, *JSONUtil::ONE_ANSWER_SET());
            QFAIL("revived");
        } catch (const JsonDecodeError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void coursePictures_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("expected");
        // The course takes i720 as the largest image and s90 as the smallest small picture, while
        // the lesson takes its smallest, l90. The course's two keys move behind "sets"; the
        // lesson's key keeps its place.
        QTest::newRow("course: largest image, smallest small picture")
            << QByteArray(R"({"image":{"90":"i90","720":"i720"},"smallImage":{"90":"s90","720":"s720"},)"
                          R"("sets":[{"image":{"720":"l720","90":"l90"}},{"image":"text.png"},{}]})")
            << QByteArray(R"({"sets":[{"image":"l90"},{"image":"text.png"},{}],"image":"i720","smallImage":"s90"})");
        // A text picture on the course means that nothing in it is reshaped, neither its small
        // picture nor the maps of its lessons.
        QTest::newRow("course with a text picture unchanged")
            << QByteArray(R"({"image":"c.png","smallImage":{"90":"s"},"sets":[{"image":{"90":"l"}}]})")
            << QByteArray(R"({"image":"c.png","smallImage":{"90":"s"},"sets":[{"image":{"90":"l"}}]})");
        // The size of the largest image is the upper limit for the small picture. 200 is above
        // 100, so no small picture is set and its map is removed.
        QTest::newRow("small picture above the largest image is not taken")
            << QByteArray(R"({"image":{"100":"i"},"smallImage":{"200":"s200"}})")
            << QByteArray(R"({"image":"i"})");
        // "0720" reads as the number 720. An image has to be larger than the one found so far to
        // replace it, so a stays; a small picture of equal size does replace it, so d wins.
        QTest::newRow("equal sizes: first image, last small picture")
            << QByteArray(R"({"image":{"720":"a","0720":"b"},"smallImage":{"90":"c","090":"d"}})")
            << QByteArray(R"({"image":"a","smallImage":"d"})");
        // An image must be larger than 0 to be taken, so x is dropped. A small picture may equal
        // the limit, which is still 0 here, so y is taken.
        QTest::newRow("keys that are no numbers count as 0")
            << QByteArray(R"({"image":{"big":"x"},"smallImage":{"small":"y"}})")
            << QByteArray(R"({"smallImage":"y"})");
        QTest::newRow("lesson picture sizes below 100000 only")
            << QByteArray(R"({"image":"c.png","sets":[]})") << QByteArray(R"({"image":"c.png","sets":[]})");
        // "050" equals 50 and does not replace it: for lessons the first of equal sizes stays,
        // unlike the small picture of a course.
        QTest::newRow("lesson: smallest size, first among equals")
            << QByteArray(R"({"sets":[{"image":{"100000":"huge","50":"a","050":"b"}}]})")
            << QByteArray(R"({"sets":[{"image":"a"}]})");
        QTest::newRow("page: each course")
            << QByteArray(R"({"items":[{"image":{"90":"a","720":"b"}},{"image":{"30":"c"},"smallImage":{"30":"d"}}]})")
            << QByteArray(R"({"items":[{"image":"b"},{"image":"c","smallImage":"d"}]})");
        // The first course decides for the whole page: its text picture leaves the maps of the
        // second course as they are too.
        QTest::newRow("page whose first course has a text picture unchanged")
            << QByteArray(R"({"items":[{"image":"a.png"},{"image":{"90":"x","720":"y"}}]})")
            << QByteArray(R"({"items":[{"image":"a.png"},{"image":{"90":"x","720":"y"}}]})");
        QTest::newRow("empty page") << QByteArray(R"({"items":[]})") << QByteArray(R"({"items":[]})");
    }
    void coursePictures() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, expected);
        QCOMPARE(revivedJson(reply, *JSONUtil::PACKAGE_IMAGES()), expected);
    }

    // The responder's road for a lesson: renaming, parsing, the answers reviver, decoding.
    void lessonWithDetails() {
        const QByteArray body = platform::gzipCompress(
            R"({"id":4711,"name":"Zwierz\u0119ta","private":true,"flashcards_count":2,"q_lang":"pl","a_lang":"en",)"
            R"("author":{"id":12,"name":"anna","rank":3},"unknown":{"x":1},)"
            R"("flashcards":[)"
            R"({"id":1,"new":true,"from":"Zwierz\u0119ta","question":{"text":"kot &amp; pies","audio":"q.mp3","meta":{"lang":"pl"},)"
            R"("doneToday":true,"image":{"90":"q90.jpg","720":"q720.jpg"},"examples":["Kot  ","&lt;b&gt;"]},)"
            R"("answers":[{"text":"cat","meta":{"lang":"en"},"image":{"90":"a90.jpg"}},{"text":"kitty"}]},)"
            R"({"id":2,"question":{"text":"pies","hint":null},"answers":[{"text":"dog","image":"dog.png"}]}],)"
            R"("tags":[{"id":1,"count":10,"name":"animals"}]})");
        // Unpacking has to come first, because the patterns match plain text and would find
        // nothing in the compressed bytes.
        const QByteArray text = JSONUtil::SET_WITH_DETAILS()->transform(JSONUtil::decodeGzip(body));
        JsonTree tree = JSONUtil::parse(text, JSONUtil::ONE_ANSWER_SET().get());
        // The tag is not part of the body, so it is added to the root after parsing and before
        // decoding.
        tree.root()->insert(tree, "etag", tree.makeString(u"abc"));
        // The target type is given as a QMetaType, the same form in which a JSON command passes
        // its result type, so the record comes back in a QVariant.
        const QVariant decoded = JsonDecoder::decodeSync(QMetaType::fromType<SetWithDetails>(), tree);
        QCOMPARE(decoded.metaType(), QMetaType::fromType<SetWithDetails>());
        const SetWithDetails set = decoded.value<SetWithDetails>();
        QCOMPARE(set.id, 4711u);
        QCOMPARE(set.name, QString::fromUtf8("Zwierzęta"));
        QVERIFY(set.isPrivate);
        QCOMPARE(set.author.name, "anna");
        QCOMPARE(set.author.rank, 3u);
        QCOMPARE(set.tags.size(), 1);
        QCOMPARE(set.flashcards.size(), 2);
        const Flashcard& first = set.flashcards[0];
        QCOMPARE(first.id, 1u);
        QCOMPARE(first.from, QString::fromUtf8("Zwierzęta"));
        QCOMPARE(first.question.text(), "kot & pies");
        // The examples come out trimmed and with their entities resolved: "Kot  " gives "Kot", and
        // &lt;b&gt; gives <b>.
        QCOMPARE(first.question.examples(), (QStringList{"Kot", "<b>"}));
        QCOMPARE(first.question.meta.lang, "pl");
        QVERIFY(first.question.doneToday);
        QCOMPARE(first.question.smallImage(), "q90.jpg");
        QCOMPARE(first.question.image, "q720.jpg");
        QCOMPARE(first.answer.text(), "cat");
        QCOMPARE(first.answer.smallImage(), "a90.jpg");
        // The answer's map had one entry, and that went to the small picture, so no image was set.
        QVERIFY(first.answer.image.isNull());
        const Flashcard& second = set.flashcards[1];
        QCOMPARE(second.answer.text(), "dog");
        QCOMPARE(second.answer.image, "dog.png");
        // This answer has a text picture and no small one; smallImage() then gives the image
        // itself.
        QCOMPARE(second.answer.smallImage(), "dog.png");
        // What the lesson does not declare stays in the reply.
        QCOMPARE(tree.root()->toJson(), QByteArray(R"({"unknown":{"x":1},"etag":"abc"})"));
    }

    // A lesson's long list of flashcards is built one flashcard at a time while it is decoded;
    // the records and what stays in the reply are those of building the whole tree first.
    void longLessonDecodesAsWhenBuiltWhole() {
        // One flashcard of the lesson, with entities, pictures, an own small picture now and then,
        // and now and then a second question that wins.
        const auto flashcard = [](int i) {
            const QByteArray id = QByteArray::number(i);
            QByteArray f = "{'id':" + id + ",'new':" + (i % 2 ? "true" : "false") + ",'extra':" + id +
                           ",'question':{'text':' kot " + id + (i % 5 ? "" : " &amp; pies") + " ','audio':'q" + id +
                           ".mp3','meta':{'lang':'pl','x':1},'image':{'90':'q90_" + id +
                           "','720':'q720'},'examples':['Kot ','&lt;b&gt;']},'answers':[{'text':'cat \\u015b " +
                           id + "','smallImage':'" + (i % 3 ? "" : "own") +
                           "','image':{'90':'a90','720':'a720'}},{'text':'kitty'}]" +
                           (i % 7 ? "" : ",'question':{'text':'again'}") + "}";
            // Apostrophes stand for quotation marks to keep the literals readable. The data itself
            // must therefore contain no apostrophe.
            f.replace('\'', '"');
            return f;
        };
        QByteArray text = QByteArray("{\"id\":4711,\"name\":\"Zwierz\\u0119ta\",\"private\":true,\"flashcards\":[");
        for (int i = 0; i < 40; ++i)
            text += (i ? "," : "") + flashcard(i);
        text += "],\"tags\":[{\"id\":1,\"name\":\"animals\"}],\"left\":[1,2,3,4,5,6,7,8,9]}";
        const auto decode = [](JsonTree& tree) {
            tree.root()->insert(tree, "etag", tree.makeString(u"e"));
            return JsonDecoder::decodeSync<SetWithDetails>(tree);
        };
        // Here the renames go to the parser together with the reviver, instead of being applied to
        // the text beforehand.
        JsonTree taken = JSONUtil::parse(text, JSONUtil::ONE_ANSWER_SET().get(), JSONUtil::SET_WITH_DETAILS().get());
        QVERIFY(taken.root()->value("flashcards")->isDeferred());
        const SetWithDetails one = decode(taken);
        // The reference tree is built completely, with the same renames, and revived by hand
        // afterwards. Its list must not be deferred, or the test would compare the lazy road with
        // itself.
        JsonTree whole = JsonTree::parseWhole(text, JSONUtil::SET_WITH_DETAILS()->keyRenames());
        QVERIFY(!whole.root()->value("flashcards")->isDeferred());
        JSONUtil::ONE_ANSWER_SET()->revive(whole);
        const SetWithDetails other = decode(whole);
        QCOMPARE(one.flashcards.size(), 40);
        // The source text is " kot 5 &amp; pies ": the outer spaces are gone and the entity is
        // resolved.
        QCOMPARE(one.flashcards[5].question.text(), "kot 5 & pies");
        QCOMPARE(one.flashcards[7].question.text(), "again");
        // 3 is a multiple of 3, so the own small picture stays and the first map entry, a90,
        // becomes the image. Flashcard 4 has an empty one, so a90 and a720 fill both places.
        QCOMPARE(one.flashcards[3].answer.smallImage(), "own");
        QCOMPARE(one.flashcards[3].answer.image, "a90");
        QCOMPARE(one.flashcards[4].answer.smallImage(), "a90");
        QCOMPARE(one.flashcards[4].answer.image, "a720");
        QVERIFY(one == other);
        QCOMPARE(taken.root()->toJson(), whole.root()->toJson());
        // The "extra" keys inside the flashcards do not come back, because the whole list was
        // taken; only undeclared keys of the lesson remain.
        QCOMPARE(taken.root()->toJson(), QByteArray(R"({"left":[1,2,3,4,5,6,7,8,9],"etag":"e"})"));
        // Strictly decoded, both stop at the same key.
        const auto strictError = [&](JsonTree tree) {
            try {
                JsonDecoder::decodeSync<SetWithDetails>(tree, true);
            } catch (const JsonDecodeError& e) {
                return e.message();
            }
            return QString();
        };
        const QString error = strictError(JSONUtil::parse(text, JSONUtil::ONE_ANSWER_SET().get(),
                                                          JSONUtil::SET_WITH_DETAILS().get()));
        // The keys of the first flashcard are id, new and extra. The error names isNew, so the
        // rename has already happened when strict decoding meets the first key that the record
        // does not have.
        QVERIFY2(error.startsWith("Property 'isNew' not found"), qPrintable(error));
        // The text is parsed again because the earlier decoding has already taken the values out
        // of the first tree.
        JsonTree wholeAgain = JsonTree::parseWhole(text, JSONUtil::SET_WITH_DETAILS()->keyRenames());
        JSONUtil::ONE_ANSWER_SET()->revive(wholeAgain);
        QCOMPARE(strictError(std::move(wholeAgain)), error);
    }

    // A page record shares its counters with its typed list through two base classes.
    void flashcardsPage() {
        const QByteArray text = JSONUtil::NEW_TRANSFORMER()->transform(
            R"({"count":30,"limit":2,"offset":4,"items":[{"id":1,"new":true,"question":{"text":"q"},"answers":[{"text":"a"}]}]})");
        JsonTree tree = JSONUtil::parse(text, JSONUtil::ONE_ANSWER_FLASHCARDS().get());
        tree.root()->insert(tree, "etag", tree.makeString(u"e1"));
        const Flashcards page = JsonDecoder::decodeSync<Flashcards>(tree);
        QCOMPARE(page.count, 30u);
        QCOMPARE(page.limit, 2u);
        QCOMPARE(page.offset, 4u);
        QCOMPARE(page.etag, "e1");
        QCOMPARE(page.items.size(), 1);
        QCOMPARE(page.items[0].answer.text(), "a");
        // The list reached through itemList() has to agree with the typed items.
        QCOMPARE(page.itemList().size(), 1);
    }

    void coursePageDecodes() {
        JsonTree tree = JSONUtil::parse(
            R"({"count":1,"items":[{"id":-3,"name":"c","image":{"90":"s","720":"l"},"smallImage":{"90":"s","720":"l"}}]})",
            JSONUtil::PACKAGE_IMAGES().get());
        const Packages page = JsonDecoder::decodeSync<Packages>(tree);
        QCOMPARE(page.count, 1u);
        // Course ids are signed, so a negative one must survive decoding.
        QCOMPARE(page.items.value(0).id, -3);
        // The reviver picks the largest image, 720, and the smallest small picture, 90, before the
        // decoder sees the keys as plain text.
        QCOMPARE(page.items.value(0).image, "l");
        QCOMPARE(page.items.value(0).smallImage, "s");
    }
};

QTEST_GUILESS_MAIN(TestJsonUtil)
#include "tst_jsonutil.moc"
