/*
 * Checks that RegisterClassAliasses::touch makes objects written as AMF come back as their own
 * classes, while a class without an alias comes back as a plain map. The slots run in declaration
 * order and the first one needs a registry without these aliases, so it must stay first; its touch
 * calls leave the aliases in place for the tests after it. Those tests build a value, pass it
 * through roundTrip and compare the result with the original.
 */
#include "client/RegisterClassAliasses.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/model/Comment.h"
#include "client/model/Flashcard.h"
#include "client/model/ResultLists.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/TypeRegistry.h"

#include <QtTest>

using namespace client;
using platform::AmfReader;
using platform::AmfWriter;
using platform::TypeRegistry;

namespace {

// Encodes and decodes in one step. Failures are only logged, because QVERIFY ends its function
// with a bare return and cannot be used in one that returns a value; the caller's comparison has
// to catch them.
QVariant roundTrip(const QVariant& value) {
    QString error;
    const QByteArray bytes = AmfWriter::encode(value, &error);
    if (bytes.isEmpty())
        qWarning() << error;
    QVariant back;
    if (!AmfReader::decode(bytes, back, &error))
        qWarning() << error;
    return back;
}

// A record the table does not know.
struct Unlisted {
    // The MEMBER properties expose the fields to the registry without accessors, and their names
    // become the keys of the map expected in unlistedClassComesBackPlain.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int size MEMBER size)
public:
    QString name;
    int size = 0;
};

// The aliases expected after touch. A newly aliased class has to be added here too, or the first
// test will not notice when its alias is missing.
const QStringList kTable{"CommandCachingWrapper",
                         // commands
                         "AddFlashcardsForToday", "AddFolder", "AddSetComment", "AddSetToFolder", "AddUser",
                         "DeleteFolder", "DeleteSet", "DeleteSetFromFolder", "EnrolForPackage", "GetCategories",
                         "GetDifficultFlashcards", "GetFlashcard", "GetFlashcardsForToday", "GetFolderDetails",
                         "GetFolders", "GetLanguages", "GetPackageProposals", "GetPackageWithDetails", "GetPackages",
                         "GetSearchSuggestions", "GetSetComments", "GetSetWithDetails", "GetSets", "GetSetsInFolder",
                         "GetUserWithDetails", "GetUsers", "LogIn", "ReportError", "ReportFlashcard",
                         "ResetDifficultFlashcards", "RespondToFlashcard", "UpdateFolder", "UpdateFoldersOrder",
                         // data model
                         "AbstractResultList", "BinaryData", "Categories", "Category",
                         "Comment", "Comments", "Count", "EmptyObject", "Fault", "Flashcard", "FlashcardAnswer",
                         "Flashcards", "Folder", "Folders", "Gender", "Id", "ImageData", "Language", "Meta",
                         "Package", "PackageWithDetails", "Packages", "Question", "Set", "SetWithDetails", "Sets",
                         "SetsInFolder", "Tag", "User", "UserWithDetails", "Users", "ValidationFault"};

} // namespace

class TestRegisterClassAliasses : public QObject {
    Q_OBJECT
private slots:
    // Nothing of the client has been used in this process yet: the table alone makes stored
    // objects come back as their classes.
    void tableRegistersEveryAlias() {
        const auto& registry = TypeRegistry::instance();
        // Without this check, the loop after touch would also pass if something else had
        // registered the aliases beforehand.
        for (const QString& alias : kTable)
            QVERIFY2(!registry.findByAlias(alias), qPrintable(alias));
        RegisterClassAliasses::touch();
        // Repeating the call must do no harm; the checks below see the state after both.
        RegisterClassAliasses::touch();
        for (const QString& alias : kTable) {
            const platform::TypeDescription* type = registry.findByAlias(alias);
            QVERIFY2(type, qPrintable(alias));
            QCOMPARE(type->fullName.section("::", -1), alias);  // the alias is the bare class name
        }
        // Never stored, so never under an alias.
        for (const QString name : {"RespondToFlashcardsBatch", "LoadImage", "OCR", "OCRStatus", "EnrichComplete",
                                   "EnrichTranslate", "EnrichImages", "SpeechToText"})
            QVERIFY2(!registry.findByAlias(name), qPrintable(name));
        // Model classes can lack an alias too.
        QVERIFY(!registry.findByAlias("ImageUrl"));
        QVERIFY(!registry.findByAlias("EnrichedText"));
    }

    void foldersComeBackTyped() {
        Folder folder;
        folder.id = 3;
        // The non-ASCII letter makes the trip cover text encoding as well as structure.
        folder.name = "Hiszpański";
        const Folders page(1, 20, 0, {folder});
        const QVariant back = roundTrip(QVariant::fromValue(page));
        // Checked before the value, since value<Folders>() on a variant of another type could just
        // yield a default page and hide the real cause.
        QCOMPARE(back.metaType(), QMetaType::fromType<Folders>());
        QCOMPARE(back.value<Folders>(), page);
    }

    void commentsComeBackTyped() {
        Comment comment;
        comment.id = 9;
        comment.text = "Dobre";
        // Puts a nested value inside the comment, so the trip covers an object within a record
        // within a page.
        comment.author = {{"name", "ola"}};
        const Comments page(1, 10, 0, {comment});
        QCOMPARE(roundTrip(QVariant::fromValue(page)).value<Comments>(), page);
        // A comment must keep its class at the top level too, not only as an item of a page.
        const QVariant single = roundTrip(QVariant::fromValue(comment));
        QCOMPARE(single.metaType(), QMetaType::fromType<Comment>());
        QCOMPARE(single.value<Comment>(), comment);
    }

    void unlistedClassComesBackPlain() {
        TypeRegistry::instance().registerType<Unlisted>("Unlisted");  // known, but without an alias
        Unlisted record;
        record.name = "x";
        record.size = 4;
        const QVariant back = roundTrip(QVariant::fromValue(record));
        // No alias means no class to restore, yet the content stays: "x" and 4 under their
        // property names.
        QCOMPARE(back.metaType(), QMetaType::fromType<QVariantMap>());
        QCOMPARE(back.toMap(), (QVariantMap{{"name", "x"}, {"size", 4}}));
    }

    // A flashcard's texts are decoded once, when they arrive; a stored copy comes back as it was.
    void questionTextsAreNotDecodedTwice_data() {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("shown");
        // One decoding turns &amp;lt; into &lt;, and a second would turn that into <. This row and
        // the next are the ones that expose a repeated decoding; the last three would look the
        // same after it.
        QTest::newRow("escaped entity") << "&amp;lt;" << "&lt;";
        QTest::newRow("escaped markup") << "&amp;lt;b&amp;gt;bold&amp;lt;/b&amp;gt;" << "&lt;b&gt;bold&lt;/b&gt;";
        QTest::newRow("less-than") << "a &lt; b" << "a < b";
        QTest::newRow("ampersand") << "rock &amp; roll" << "rock & roll";
        QTest::newRow("plain") << "kot" << "kot";
    }
    void questionTextsAreNotDecodedTwice() {
        QFETCH(QString, received);
        QFETCH(QString, shown);
        Question question;
        question.setText(received);
        // The examples follow the same rule: x &amp;amp; y becomes x &amp; y here and must not
        // shrink to x & y in storage.
        question.setExamples({received, "x &amp;amp; y"});
        question.image = "big.png";
        // Checked before the trip, so that a later mismatch points to storage and not to the
        // setter.
        QCOMPARE(question.text(), shown);

        const Flashcard card(1, question, Question());
        const Flashcard back = roundTrip(QVariant::fromValue(card)).value<Flashcard>();
        QCOMPARE(back.question.text(), shown);
        QCOMPARE(back.question.examples(), (QStringList{shown, "x &amp; y"}));
        // Only image was set, so smallImage() answers with that name, and must still do so after
        // the trip.
        QCOMPARE(back.question.smallImage(), QStringLiteral("big.png"));
        QCOMPARE(back, card);
    }
};

// Gives this test its own executable, and so its own process and registry, which the first test's
// starting check depends on.
QTEST_GUILESS_MAIN(TestRegisterClassAliasses)
#include "tst_registerclassaliasses.moc"
