/*
 * Checks the events that carry a command's result back to listeners. Each class is reached through
 * its ResultEventClass descriptor, whose create() takes a payload, a type and a bubbling flag; one
 * table of descriptors drives the checks of types, bubbling and cloning. Other slots check which
 * classes take over the type named by a command, and how the accessors turn an untyped payload
 * into records, with or without a payload present. The last ones cover the picture sizes and the
 * reply to a batch of answers, which is keyed by payload.
 */
#include "client/event/AddEvents.h"
#include "client/event/DownloadEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/event/ResultEvents.h"
#include "platform/events/EventDispatcher.h"

#include <QtTest>

#include <typeinfo>

using namespace client;
using platform::Event;
using platform::EventPtr;

// Lets the descriptor pointer be a test data column and be read by QFETCH. The macro specialises a
// Qt template, so it has to stay outside every namespace and ahead of the first use.
Q_DECLARE_METATYPE(const client::ResultEventClass*)

namespace {

// Returns the address of the descriptor for E. typedClassesTakeTheirCommandsType compares such
// addresses, so resultEventClass must give the same object on each call for a class.
template <typename E>
const ResultEventClass* cls() {
    return &resultEventClass<E>();
}

} // namespace

class TestResultEvents : public QObject {
    Q_OBJECT
private:
    // Every result event class with the type a responder gives it when the command names no type.
    static void allClasses() {
        // Shared by two _data slots. It stands outside the private slots section, otherwise QtTest
        // would run it as a test of its own.
        QTest::addColumn<const ResultEventClass*>("eventClass");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("bubbles");
        // The class name serves as the row name, so a failure says which event class broke.
        // Bubbling defaults to true because NullEvent is the one row that differs.
        auto row = [](const ResultEventClass* c, const char* type, bool bubbles = true) {
            QTest::newRow(qPrintable(c->name)) << c << QString::fromLatin1(type) << bubbles;
        };
        row(cls<GetSetsEvent>(), "getSets");
        row(cls<GetFoldersEvent>(), "getFolders");
        row(cls<GetFlashcardsForTodayEvent>(), "getFlashcardsForToday");
        row(cls<GetAllFlashcardsEvent>(), "getAllFlashcards");
        // The expected texts are written out because they don't follow from the class names:
        // GetPackagesEvent has "packagesList", OCREvent "imageOCR", LoadImageEvent "binaryImage".
        // Listeners register by these strings, so changing one silently cuts them off.
        row(cls<GetPackagesEvent>(), "packagesList");
        row(cls<GetPackageProposalsEvent>(), "getPackageProposals");
        row(cls<GetDifficultFlashcardsEvent>(), "getDifficultLearnunits");
        row(cls<GetUsersEvent>(), "getUsers");
        row(cls<GetSetCommentsEvent>(), "getSetComments");
        row(cls<AddUserEvent>(), "addUser");
        row(cls<AddEditSetEvent>(), "addEditSet");
        row(cls<AddEditFlashcardEvent>(), "addEditFlashcard");
        row(cls<AddSetToFolderEvent>(), "addSetToFolder");
        row(cls<AddSetCommentEvent>(), "addSetComment");
        row(cls<AddFolderEvent>(), "addFolder");
        row(cls<GetSearchSuggestionsEvent>(), "getSearchSuggestions");
        row(cls<RespondToFlashcardsBatchEvent>(), "respondToFlashcardsBatch");
        row(cls<ServerConfigEvent>(), "serverConfig");
        row(cls<ReportErrorEvent>(), "reportError");
        row(cls<ReportFlashcardEvent>(), "reportFlashcard");
        row(cls<RespondToFlashcardEvent>(), "respondToFlashcard");
        row(cls<EnrolForPackageEvent>(), "enrolForPackage");
        row(cls<GetPackageWithDetailsEvent>(), "getPackageWithDetails");
        row(cls<GetSetWithDetailsEvent>(), "getSetWithDetails");
        row(cls<GetSetsInFolderEvent>(), "getSetsInFolder");
        row(cls<GetFlashcardEvent>(), "getFlashcard");
        row(cls<GetUserWithDetailsEvent>(), "getUserWithDetails");
        row(cls<GetFolderDetailsEvent>(), "getFolderDetails");
        row(cls<GetCategoriesEvent>(), "getCategories");
        row(cls<AddFlashcardsForTodayEvent>(), "addFlashcards");
        row(cls<GetLanguagesEvent>(), "getLanguages");
        row(cls<OCREvent>(), "imageOCR");
        row(cls<SpeechToTextEvent>(), "speechToText");
        row(cls<EnrichImagesEvent>(), "enrichImages");
        row(cls<EnrichCompleteEvent>(), "enrichComplete");
        row(cls<EnrichTranslateEvent>(), "enrichTranslate");
        row(cls<LoadImageEvent>(), "binaryImage");
        row(cls<BinaryDataEvent>(), "binaryData");
        row(cls<LogInEvent>(), "login");
        row(cls<DeleteSetEvent>(), "deleteSet");
        row(cls<DeleteFlashcardEvent>(), "deleteFlashcard");
        row(cls<DeleteSetFromFolderEvent>(), "deleteSetFromFolder");
        row(cls<DeleteFolderEvent>(), "deleteFolder");
        row(cls<UpdateFolderEvent>(), "updateFolder");
        row(cls<UpdateFoldersOrderEvent>(), "updateFoldersOrder");
        row(cls<ResetDifficultFlashcardsEvent>(), "resetDifficultLearnunits");
        row(cls<NullEvent>(), "nullEvent", false);
    }

private slots:
    void typesAndBubbling_data() { allClasses(); }
    void typesAndBubbling() {
        QFETCH(const ResultEventClass*, eventClass);
        QFETCH(QString, type);
        QFETCH(bool, bubbles);
        // An empty type asks for the class's own one. The same Id goes to every class, whatever
        // its accessor expects, so create() must accept a payload without reading it as the typed
        // result. Bubbling is requested for NullEvent too, which has to ignore it.
        const EventPtr event = eventClass->create(QVariant::fromValue(Id(5)), QString(), true);
        QCOMPARE(event->type(), type);
        QCOMPARE(event->bubbles(), bubbles);
        QVERIFY(!event->cancelable());
        // typeid of the dereferenced pointer gives the dynamic class, so this proves that the
        // descriptor builds the class it is named after.
        QCOMPARE(detail::qualifiedClassName(typeid(*event)), eventClass->name);
        QVERIFY(eventClass->name.startsWith(QStringLiteral("client::")));

        // A bubbling result reaches the listeners of the parent dispatcher.
        platform::EventDispatcher parent, child;
        // The event is dispatched at the child while the listener sits at the parent, so the
        // counter can rise only through bubbling: 1 for the ordinary rows, 0 for NullEvent.
        child.setParentDispatcher(&parent);
        int atParent = 0;
        auto h = parent.addEventListener(type, [&](Event&) { ++atParent; });
        child.dispatchEvent(event);
        QCOMPARE(atParent, bubbles ? 1 : 0);
    }

    void copies_data() { allClasses(); }
    void copies() {
        QFETCH(const ResultEventClass*, eventClass);
        const QVariant payload = QVariant::fromValue(Id(9));
        const EventPtr event = eventClass->create(payload, QString(), true);
        const EventPtr copy = event->clone();
        // Compares the pointers: a clone must be a separate object, not a second handle on the
        // same one.
        QVERIFY(copy != event);
        QCOMPARE(typeid(*copy), typeid(*event));
        QCOMPARE(copy->type(), event->type());
        QCOMPARE(copy->bubbles(), event->bubbles());
        QCOMPARE(copy->cancelable(), event->cancelable());
        // Classes without a payload skip this part. The static_cast is valid because the typeid
        // check above has already ended the test if the clone were of another class.
        if (auto* withPayload = dynamic_cast<PayloadEvent*>(event.get())) {
            QCOMPARE(static_cast<PayloadEvent&>(*copy).data(), withPayload->data());
            QCOMPARE(withPayload->data(), payload);
        }
    }

    void typedClassesTakeTheirCommandsType_data() {
        QTest::addColumn<const ResultEventClass*>("eventClass");
        QTest::addColumn<QString>("type");
        QTest::newRow("folders in the background") << cls<GetFoldersEvent>() << GetFoldersEvent::GET_FOLDERS_BACKGROUND;
        QTest::newRow("today in the background")
            << cls<GetFlashcardsForTodayEvent>() << GetFlashcardsForTodayEvent::GET_FLASHCARDS_FOR_TODAY_BACKGROUND;
        QTest::newRow("prefetched picture") << cls<LoadImageEvent>() << LoadImageEvent::IMAGE_IN_BACKGROUND;
        QTest::newRow("sound") << cls<BinaryDataEvent>() << BinaryDataEvent::SOUND;
        QTest::newRow("prefetched sound") << cls<BinaryDataEvent>() << BinaryDataEvent::SOUND_IN_BACKGROUND;
        // The type in this row is the one expected; the test passes "other" to create() instead,
        // and the class must keep its fixed type.
        QTest::newRow("fixed class ignores it") << cls<GetPackagesEvent>() << GetPackagesEvent::GET_PACKAGES;
    }
    void typedClassesTakeTheirCommandsType() {
        QFETCH(const ResultEventClass*, eventClass);
        QFETCH(QString, type);
        const QString given = eventClass == cls<GetPackagesEvent>() ? QStringLiteral("other") : type;
        // The empty braces pass an invalid QVariant, so creating an event must work without a
        // payload as well.
        QCOMPARE(eventClass->create({}, given, true)->type(), type);
    }

    void backgroundFoldersAreNotSeenAsFolders() {
        platform::EventDispatcher facade;
        int folders = 0, background = 0;
        auto h1 = facade.addEventListener(GetFoldersEvent::GET_FOLDERS, [&](Event&) { ++folders; });
        auto h2 = facade.addEventListener(GetFoldersEvent::GET_FOLDERS_BACKGROUND, [&](Event&) { ++background; });
        // Both kinds of load use the same event class and differ in the type string alone. A
        // listener for GET_FOLDERS must stay silent, or a background load would be taken for one
        // that was asked for in the foreground.
        facade.dispatchEvent(std::make_shared<GetFoldersEvent>(QVariant(), GetFoldersEvent::GET_FOLDERS_BACKGROUND, true));
        QCOMPARE(folders, 0);
        QCOMPARE(background, 1);
    }

    void nullEventIgnoresItsArguments() {
        // Both flags are passed as true and both must come out false, so no caller can make this
        // event travel to a parent or be cancelled.
        const NullEvent event(true, true);
        QCOMPARE(event.type(), QStringLiteral("nullEvent"));
        QVERIFY(!event.bubbles());
        QVERIFY(!event.cancelable());
    }

    void pagePayloads() {
        Folders folders(2, 0, 0, {Folder{}, Folder{}});
        folders.items[0].name = "Mine";
        const GetFoldersEvent event(QVariant::fromValue(folders), QString(), true);
        QCOMPARE(event.result(), folders);
        // Code that knows just the base class can still read the page counters; the 2 is the first
        // constructor argument of the Folders above.
        const AbstractResultListEvent& page = event;
        QCOMPARE(page.result().count, 2u);
        // Without a payload the accessor gives an empty page instead of failing, so a listener
        // needs no check before calling it.
        QCOMPARE(GetFoldersEvent().result(), Folders());
    }

    void otherPayloads() {
        QCOMPARE(AddUserEvent(QVariant::fromValue(Id(77))).id().id, 77u);
        RecognizedImage job;
        job.status = RecognizedImage::STATUS_SUCCESS;
        job.set.id = 3;
        QCOMPARE(OCREvent(QVariant::fromValue(job)).status(), job);
        QList<Language> langs{Language("pl", "polski"), Language("en", "English")};
        QCOMPARE(GetLanguagesEvent(QVariant::fromValue(langs)).langs(), langs);
        // The payload may be a typed QList<Language> or a list of variants, and both must be read.
        // Here only the second language is passed, which is what mid(1) leaves of the list.
        QCOMPARE(GetLanguagesEvent(QVariantList{QVariant::fromValue(langs[1])}).langs(), langs.mid(1));
        QCOMPARE(GetSearchSuggestionsEvent(QVariantList{"dog", "dot"}).results(), (QStringList{"dog", "dot"}));
        // The count is optional: no payload gives an empty value, which differs from a count of 0.
        // Dereference it only after checking.
        QVERIFY(!AddFlashcardsForTodayEvent().count().has_value());
        QCOMPARE(AddFlashcardsForTodayEvent(QVariant::fromValue(Count(4))).count()->count, 4u);

        ServerConfigEvent config(QVariantMap{{"actionSpeechToText", true}});
        QVERIFY(config.config().value("actionSpeechToText").toBool());
        config.setConfig({});
        QVERIFY(config.config().isEmpty());

        QImage picture(2, 3, QImage::Format_ARGB32);
        // A QImage built from a size starts with undefined pixels; filling it gives the comparison
        // below a definite content.
        picture.fill(Qt::red);
        const LoadImageEvent image(QVariant::fromValue(ImageData("http://x/a.jpg", picture, false)));
        QCOMPARE(image.type(), LoadImageEvent::IMAGE);
        QCOMPARE(image.bitmapData(), picture);
        QCOMPARE(image.imageData().link, QStringLiteral("http://x/a.jpg"));
        QCOMPARE(BinaryDataEvent(QVariant::fromValue(BinaryData("l", "abc", false))).binaryData().byteArray,
                 QByteArray("abc"));
    }

    void pictureSizes() {
        const QStringList texts{LoadImageEvent::SIZE32,  LoadImageEvent::SIZE45,  LoadImageEvent::SIZE64,
                                LoadImageEvent::SIZE90,  LoadImageEvent::SIZE128, LoadImageEvent::SIZE180,
                                LoadImageEvent::SIZE256, LoadImageEvent::SIZE360, LoadImageEvent::SIZE512,
                                LoadImageEvent::SIZE720};
        // A mismatch ends the test here, so the loop never indexes SIZES past its end.
        QCOMPARE(int(LoadImageEvent::SIZES.size()), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(QString::number(LoadImageEvent::SIZES[i]), texts[i]);
        QVERIFY(std::is_sorted(LoadImageEvent::SIZES.begin(), LoadImageEvent::SIZES.end()));
    }

    void batchReply_data() {
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<QStringList>("payloads");
        // Each key of the reply is an answer's payload, with its status as the value, apart from
        // "etag", which payloads() has to leave out. A reply holding that key alone therefore
        // yields an empty list.
        QTest::newRow("only etag") << QVariantMap{{"etag", QVariant()}} << QStringList{};
        QTest::newRow("two answers")
            << QVariantMap{{"42_999", "ok"}, {"etag", "\"e\""}, {"7_1000", "duplicate"}}
            << QStringList{"42_999", "7_1000"};
    }
    void batchReply() {
        QFETCH(QVariantMap, reply);
        QFETCH(QStringList, payloads);
        const RespondToFlashcardsBatchEvent event(reply, true);
        QStringList got = event.payloads();
        // Both lists are sorted because the order of payloads() is not part of what is checked.
        got.sort();
        payloads.sort();
        QCOMPARE(got, payloads);
        for (const QString& p : payloads)
            QCOMPARE(event.statusForPayload(p), reply.value(p).toString());
        // An unknown payload gives a null string, which tells an answer missing from the reply
        // from one that has a status.
        QVERIFY(event.statusForPayload(QStringLiteral("1_1")).isNull());
    }
};

// No GUI application is needed: QImage, unlike QPixmap, works without one.
QTEST_GUILESS_MAIN(TestResultEvents)
#include "tst_resultevents.moc"
