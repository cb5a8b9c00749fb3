/*
 * Gives typed access to the payloads of service replies, with one event class per kind of reply.
 * Each constructor hands an untyped QVariant, the class's own type string and the two flags to the
 * Cloning base, and adds no check or state. Conversion waits until a reader such as flashcard() or
 * langs() is called and runs again on every call, so a caller that needs the value repeatedly does
 * better to keep it. Single records go through recordFromVariant and lists through
 * listFromVariant, while loosely shaped payloads stay maps or string lists.
 */
#pragma once

#include "client/event/ResultEvent.h"
#include "client/model/Flashcard.h"
#include "client/model/Folder.h"
#include "client/model/Language.h"
#include "client/model/Package.h"
#include "client/model/Recognition.h"
#include "client/model/Set.h"
#include "client/model/SetsInFolder.h"
#include "client/model/SmallResults.h"
#include "client/model/Suggestions.h"
#include "client/model/Tag.h"
#include "client/model/UserWithDetails.h"
#include "client/model/VariantValues.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace client {

// Result events with a payload of their own and a fixed type.

// The service's suggestions for a search text.
class GetSearchSuggestionsEvent final : public Cloning<GetSearchSuggestionsEvent, PayloadEvent> {
public:
    static inline const QString GET_SEARCH_SUGGESTIONS = QStringLiteral("getSearchSuggestions");
    // All three arguments have defaults, so explicit is what keeps a lone QVariant from converting
    // silently into an event. The same holds for the other constructors here.
    explicit GetSearchSuggestionsEvent(QVariant results = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(results), GET_SEARCH_SUGGESTIONS, bubbles, cancelable) {}
    // QVariant does the conversion: a payload holding one plain string gives a list of one
    // element, and an invalid payload gives an empty list rather than an error.
    QStringList results() const { return data().toStringList(); }
};

// The server configuration as parsed; screens may replace it.
class ServerConfigEvent final : public Cloning<ServerConfigEvent, PayloadEvent> {
public:
    static inline const QString CONFIG = QStringLiteral("serverConfig");
    explicit ServerConfigEvent(QVariant config = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(config), CONFIG, bubbles, cancelable) {}
    // Returns a map by value, so editing the result leaves the event as it was; a change has to go
    // back through setConfig().
    QVariantMap config() const { return data().toMap(); }
    // Passes on the whole map and merges nothing: to change one key, take config(), alter it and
    // set it again, or the other keys are lost.
    void setConfig(const QVariantMap& config) { setData(config); }
};

// The payload is read as an Id record, the same form that EnrolForPackageEvent uses, so the two
// differ only in their type string.
class ReportErrorEvent final : public Cloning<ReportErrorEvent, PayloadEvent> {
public:
    static inline const QString REPORT_ERROR = QStringLiteral("reportError");
    explicit ReportErrorEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), REPORT_ERROR, bubbles, cancelable) {}
    Id id() const { return recordFromVariant<Id>(data()); }
};

// The reply has no record type of its own here and stays a map, so whoever reads it must look up
// keys by name and allow for missing ones.
class ReportFlashcardEvent final : public Cloning<ReportFlashcardEvent, PayloadEvent> {
public:
    static inline const QString REPORT_FLASHCARD = QStringLiteral("reportFlashcard");
    explicit ReportFlashcardEvent(QVariant record = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(record), REPORT_FLASHCARD, bubbles, cancelable) {}
    // An absent payload and one that is no map both come out as an empty map; the result alone
    // cannot tell them from an empty reply.
    QVariantMap record() const { return data().toMap(); }
};

// Handled like ReportFlashcardEvent: the map is passed through with its keys unchecked.
class RespondToFlashcardEvent final : public Cloning<RespondToFlashcardEvent, PayloadEvent> {
public:
    static inline const QString RESPOND = QStringLiteral("respondToFlashcard");
    explicit RespondToFlashcardEvent(QVariant record = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(record), RESPOND, bubbles, cancelable) {}
    QVariantMap record() const { return data().toMap(); }
};

class EnrolForPackageEvent final : public Cloning<EnrolForPackageEvent, PayloadEvent> {
public:
    static inline const QString ENROL_FOR_PACKAGE = QStringLiteral("enrolForPackage");
    explicit EnrolForPackageEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ENROL_FOR_PACKAGE, bubbles, cancelable) {}
    // Gives the Id record, not a bare number; the caller takes the value from the record.
    Id id() const { return recordFromVariant<Id>(data()); }
};

// Carries a single PackageWithDetails record, converted afresh by each call of
// packageWithDetails().
class GetPackageWithDetailsEvent final : public Cloning<GetPackageWithDetailsEvent, PayloadEvent> {
public:
    static inline const QString GET_PACKAGE_WITH_DETAILS = QStringLiteral("getPackageWithDetails");
    explicit GetPackageWithDetailsEvent(QVariant package = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(package), GET_PACKAGE_WITH_DETAILS, bubbles, cancelable) {}
    PackageWithDetails packageWithDetails() const { return recordFromVariant<PackageWithDetails>(data()); }
};

class GetSetWithDetailsEvent final : public Cloning<GetSetWithDetailsEvent, PayloadEvent> {
public:
    // The constant's name is shorter than its string, which is "getSetWithDetails"; compare event
    // types through the constant instead of spelling the string out.
    static inline const QString GET_SET = QStringLiteral("getSetWithDetails");
    explicit GetSetWithDetailsEvent(QVariant set = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(set), GET_SET, bubbles, cancelable) {}
    SetWithDetails setWithDetails() const { return recordFromVariant<SetWithDetails>(data()); }
};

class GetSetsInFolderEvent final : public Cloning<GetSetsInFolderEvent, PayloadEvent> {
public:
    static inline const QString GET_SETS_IN_FOLDER = QStringLiteral("getSetsInFolder");
    explicit GetSetsInFolderEvent(QVariant sets = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(sets), GET_SETS_IN_FOLDER, bubbles, cancelable) {}
    // The result is one SetsInFolder record, not a QList of sets, hence recordFromVariant and not
    // listFromVariant.
    SetsInFolder sets() const { return recordFromVariant<SetsInFolder>(data()); }
};

// Carries one flashcard. Its texts are decoded by the setters of Question when those are used to
// fill the record, so a listener must not decode them a second time.
class GetFlashcardEvent final : public Cloning<GetFlashcardEvent, PayloadEvent> {
public:
    static inline const QString GET_FLASHCARD = QStringLiteral("getFlashcard");
    explicit GetFlashcardEvent(QVariant flashcard = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(flashcard), GET_FLASHCARD, bubbles, cancelable) {}
    Flashcard flashcard() const { return recordFromVariant<Flashcard>(data()); }
};

class GetUserWithDetailsEvent final : public Cloning<GetUserWithDetailsEvent, PayloadEvent> {
public:
    // As with GET_SET, the string is longer than the name suggests: "getUserWithDetails".
    static inline const QString GET_USER = QStringLiteral("getUserWithDetails");
    explicit GetUserWithDetailsEvent(QVariant user = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(user), GET_USER, bubbles, cancelable) {}
    UserWithDetails userWithDetails() const { return recordFromVariant<UserWithDetails>(data()); }
};

// The details come as a plain Folder, the same record that serves as an entry of the Learn screen.
class GetFolderDetailsEvent final : public Cloning<GetFolderDetailsEvent, PayloadEvent> {
public:
    static inline const QString GET_FOLDER_DETAILS = QStringLiteral("getFolderDetails");
    explicit GetFolderDetailsEvent(QVariant folder = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(folder), GET_FOLDER_DETAILS, bubbles, cancelable) {}
    Folder folder() const { return recordFromVariant<Folder>(data()); }
};

class GetCategoriesEvent final : public Cloning<GetCategoriesEvent, PayloadEvent> {
public:
    static inline const QString GET_CATEGORIES = QStringLiteral("getCategories");
    explicit GetCategoriesEvent(QVariant categories = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(categories), GET_CATEGORIES, bubbles, cancelable) {}
    // Categories is a single record, unlike the plain list that GetLanguagesEvent gives.
    Categories categories() const { return recordFromVariant<Categories>(data()); }
};

// Its call sends nothing, so the event never occurs.
class AddFlashcardsForTodayEvent final : public Cloning<AddFlashcardsForTodayEvent, PayloadEvent> {
public:
    // The string is plural, "addFlashcards", although the constant is singular.
    static inline const QString ADD_FLASHCARD = QStringLiteral("addFlashcards");
    explicit AddFlashcardsForTodayEvent(QVariant count = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(count), ADD_FLASHCARD, bubbles, cancelable) {}
    std::optional<Count> count() const {
        // An event built without a payload holds an invalid QVariant, and nullopt keeps that case
        // apart from a Count record whose value is zero.
        if (!data().isValid())
            return std::nullopt;
        return recordFromVariant<Count>(data());
    }
};

// Unlike the single-record events, this one reads its payload as a list with Language as the
// element type.
class GetLanguagesEvent final : public Cloning<GetLanguagesEvent, PayloadEvent> {
public:
    static inline const QString GET_LANGUAGES = QStringLiteral("getLanguages");
    explicit GetLanguagesEvent(QVariant langs = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(langs), GET_LANGUAGES, bubbles, cancelable) {}
    QList<Language> langs() const { return listFromVariant<Language>(data()); }
};

// The state of a text-recognition job, from the first call and from every poll.
class OCREvent final : public Cloning<OCREvent, PayloadEvent> {
public:
    // The string is "imageOCR", not the constant's name. The first call and the polls share this
    // one type, so a listener has to tell them apart by the status it reads.
    static inline const QString OCR = QStringLiteral("imageOCR");
    explicit OCREvent(QVariant status = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(status), OCR, bubbles, cancelable) {}
    RecognizedImage status() const { return recordFromVariant<RecognizedImage>(data()); }
};

// The payload is a list of RecognizedSpeech records, so a listener must be ready for none as well
// as for several.
class SpeechToTextEvent final : public Cloning<SpeechToTextEvent, PayloadEvent> {
public:
    static inline const QString SPEECH_TO_TEXT = QStringLiteral("speechToText");
    explicit SpeechToTextEvent(QVariant recognized = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(recognized), SPEECH_TO_TEXT, bubbles, cancelable) {}
    QList<RecognizedSpeech> recognized() const { return listFromVariant<RecognizedSpeech>(data()); }
};

// The elements are ImageUrl records; the other two enrich events carry EnrichedText instead.
class EnrichImagesEvent final : public Cloning<EnrichImagesEvent, PayloadEvent> {
public:
    static inline const QString ENRICH_IMAGES = QStringLiteral("enrichImages");
    explicit EnrichImagesEvent(QVariant array = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(array), ENRICH_IMAGES, bubbles, cancelable) {}
    QList<ImageUrl> array() const { return listFromVariant<ImageUrl>(data()); }
};

// Has the same element type as EnrichTranslateEvent, so only the type string tells a completion
// from a translation.
class EnrichCompleteEvent final : public Cloning<EnrichCompleteEvent, PayloadEvent> {
public:
    static inline const QString ENRICH_COMPLETE = QStringLiteral("enrichComplete");
    explicit EnrichCompleteEvent(QVariant array = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(array), ENRICH_COMPLETE, bubbles, cancelable) {}
    QList<EnrichedText> array() const { return listFromVariant<EnrichedText>(data()); }
};

class EnrichTranslateEvent final : public Cloning<EnrichTranslateEvent, PayloadEvent> {
public:
    static inline const QString ENRICH_TRANSLATE = QStringLiteral("enrichTranslate");
    explicit EnrichTranslateEvent(QVariant array = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(array), ENRICH_TRANSLATE, bubbles, cancelable) {}
    // Translations answered from the response cache come back as plain maps; they read the same.
    QList<EnrichedText> array() const { return listFromVariant<EnrichedText>(data()); }
};

} // namespace client
