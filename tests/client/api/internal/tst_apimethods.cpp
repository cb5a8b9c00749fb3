// Every MiraboApi method against what it must send: operation, URL, method, parameters, service.
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/ServiceDescription.h"

#include <QtTest>

using namespace client;

namespace {

// Given to getCallDetails in methods(), so the expected URLs do not hang on the endpoint written
// in the real service table.
const QString kEndpoint = QStringLiteral("http://api.mirabo.test");
// 2024-01-02 03:04:05.600 UTC: timestamps round to ...646.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1704164645600, Qt::UTC);
// Worked out by hand from kNow: 1704164645600 ms is 1704164645.6 s, which rounds up. Change the
// two together.
const QString kTimestamp = QStringLiteral("1704164646");

// What one call handed to the dispatch step, apart from its responder. The URL parameters are kept
// unfilled; methods() later puts them into the path from the service table.
struct Recorded {
    QString name;
    ServiceKind kind;
    RequestParameters params;
    QStringList urlParams;
};

// Records each call at the entry of the dispatch road instead of sending it.
class RecordingApi : public MiraboApiImpl {
public:
    // Stays in call order and belongs to one instance, so a fresh RecordingApi starts with none.
    QList<Recorded> calls;

protected:
    // The base version is not called, so nothing goes out and no answer comes back. That is why
    // the tests can pass a null responder. The parameters arrive by reference and are copied, as
    // the caller's lists may be gone when the test reads them.
    void callRemoteFunction(const QString& name, TransportResponder, ServiceKind kind,
                            const RequestParameters& params, const QStringList& urlParams) override {
        calls << Recorded{name, kind, params, urlParams};
    }
    // Pins the clock, so the "timestamp" parameter of the answer calls is the same on every run.
    QDateTime now() const override { return kNow; }
};

using Invoke = std::function<void(RecordingApi&, MiraboApi::Responder)>;
using Params = QList<QPair<QString, QString>>;

// Takes the time second, so that rows can leave out the rest, while the FlashcardAnswer
// constructor takes it last. answerAt(7, 1500) is an answer to card 7 with note 1, mode TEXT, 1200
// thinking and a time of 1.5 s after the epoch.
FlashcardAnswer answerAt(quint32 id, qint64 msSinceEpoch, quint32 note = 1, QString mode = "TEXT",
                         quint32 thinking = 1200) {
    return FlashcardAnswer(id, note, mode, thinking, QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC));
}

// The interface's methods, in its order.
const QStringList kMethods{
    "getSearchSuggestions", "getCategories", "getPackages", "getPackageDetails", "getSets", "getMySets",
    "getSetDetails", "getFlashcard", "reportFlashcard", "respondToFlashcard", "respondToFlashcardsBatch",
    "getUsers", "getUserWithDetails", "addUser", "getSetComments", "addSetComment", "getFolders",
    "getFoldersAnonymous", "getFolderDetails", "addFolder", "updateFolder", "deleteFolder", "addSetToFolder",
    "deleteSetFromFolder", "updateFoldersOrder", "getSetsInFolder", "getSetsInFolderAnonymous",
    "getDifficultFlashcards", "resetDifficultFlashcards", "getLanguages", "recoverPassword", "login",
    "serverConfig", "getFlashcardsForToday", "getAllFlashcards", "getPackageProposals", "enrolForPackage",
    "reportError", "binaryGet", "logOut", "getTutorial", "addSet", "editSet", "deleteSet", "addFlashcard",
    "editFlashcard", "deleteFlashcard", "enrichMp3", "enrichComplete", "enrichImages", "enrichTranslate",
    "speechToText", "ocr", "ocrStatus", "updateFlashcardsOrder"};

} // namespace

// addColumn and QFETCH need the type known to Qt's meta-type system. The macro must stand at
// global scope, outside the unnamed namespace, and before the first use in the class. Params needs
// no such line, since Qt handles QList and QPair of known types itself.
Q_DECLARE_METATYPE(Invoke)

class TestApiMethods : public QObject {
    Q_OBJECT

    QSet<QString> m_covered;

    // Adds one data row and notes the method as covered. The values must be streamed in the order
    // in which methods_data adds its columns. The kind travels as an int, which spares a meta-type
    // declaration for ServiceKind.
    void row(const QString& method, const QString& tag, Invoke invoke, const QString& operation, const QString& url,
             const QString& httpMethod, const Params& params, ServiceKind kind = ServiceKind::Gzip) {
        // Filled while the table is built, before any row has run, so it says that a method has a
        // row and not that the row passed.
        m_covered.insert(method);
        QTest::newRow(qPrintable(method + ": " + tag))
            << invoke << operation << url << httpMethod << params << int(kind);
    }

private slots:
    // Each row pairs a lambda that makes one call with what that call must produce. The expected
    // parameters form a list, so their order matters too. Ids mostly show up in the URL rather
    // than in the parameters, since they fill the placeholders of the path.
    void methods_data() {
        QTest::addColumn<Invoke>("invoke");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("httpMethod");
        QTest::addColumn<Params>("params");
        QTest::addColumn<int>("kind");
        const QString e = kEndpoint;
        using R = MiraboApi::Responder;

        // The limit is not given here, yet it is sent as 0: numbers are not dropped when they hold
        // their default.
        row("getSearchSuggestions", "query", [](RecordingApi& a, R r) { a.getSearchSuggestions(r, "do"); },
            "getSearchSuggestions", e + "/api/search/suggest", "GET", {{"query", "do"}, {"limit", "0"}});
        // An absent text leaves out its whole parameter instead of sending an empty one.
        row("getSearchSuggestions", "no query", [](RecordingApi& a, R r) { a.getSearchSuggestions(r, {}, 5); },
            "getSearchSuggestions", e + "/api/search/suggest", "GET", {{"limit", "5"}});
        row("getCategories", "", [](RecordingApi& a, R r) { a.getCategories(r); }, "getCategories",
            e + "/api/tag/categories", "GET", {});
        // A false flag is left out here, while the next row shows that a true one is added at the
        // end. addUser below differs and sends both states.
        row("getPackages", "all false", [](RecordingApi& a, R r) { a.getPackages(r, 10, 20, false, "100x100"); },
            "getPackages", e + "/api/packages", "GET", {{"limit", "10"}, {"offset", "20"}, {"imageSize", "100x100"}});
        row("getPackages", "all true", [](RecordingApi& a, R r) { a.getPackages(r, 0, 0, true, "s"); },
            "getPackages", e + "/api/packages", "GET",
            {{"limit", "0"}, {"offset", "0"}, {"imageSize", "s"}, {"all", "true"}});
        row("getPackageDetails", "", [](RecordingApi& a, R r) { a.getPackageDetails(r, 42, "s"); },
            "getPackageDetails", e + "/api/packages/42", "GET", {{"imageSize", "s"}});
        row("getSets", "", [](RecordingApi& a, R r) { a.getSets(r, "cat", "animals", 30, 60, "s"); }, "getSets",
            e + "/api/sets", "GET",
            {{"query", "cat"}, {"tag", "animals"}, {"limit", "30"}, {"offset", "60"}, {"imageSize", "s"}});
        // All three texts are absent, so only the two numbers remain.
        row("getSets", "absent texts", [](RecordingApi& a, R r) { a.getSets(r, {}, {}, 1, 2, {}); }, "getSets",
            e + "/api/sets", "GET", {{"limit", "1"}, {"offset", "2"}});
        row("getMySets", "defaults", [](RecordingApi& a, R r) { a.getMySets(r); }, "getMySets", e + "/api/sets/my",
            "GET", {{"limit", "0"}, {"offset", "0"}});
        row("getMySets", "given", [](RecordingApi& a, R r) { a.getMySets(r, "q", "t", 3, 4); }, "getMySets",
            e + "/api/sets/my", "GET", {{"query", "q"}, {"tag", "t"}, {"limit", "3"}, {"offset", "4"}});
        row("getSetDetails", "picture size", [](RecordingApi& a, R r) { a.getSetDetails(r, 12, "s"); },
            "getSetDetails", e + "/api/sets/12", "GET", {{"imageSize", "s"}});
        row("getSetDetails", "no picture size", [](RecordingApi& a, R r) { a.getSetDetails(r, 12, {}); },
            "getSetDetails", e + "/api/sets/12", "GET", {});
        row("getFlashcard", "", [](RecordingApi& a, R r) { a.getFlashcard(r, 99); }, "getFlashcard",
            e + "/api/flashcards/99", "GET", {});
        row("reportFlashcard", "", [](RecordingApi& a, R r) { a.reportFlashcard(r, 99, "typo"); }, "reportFlashcard",
            e + "/api/flashcards/99/errors", "POST", {{"text", "typo"}});
        // The answer time of 1500 ms becomes "2", rounded to the nearest second with the half
        // going up. A note of 0 is still sent. "time" is when the answer was given, "timestamp" is
        // the pinned clock at sending.
        row("respondToFlashcard", "", [](RecordingApi& a, R r) { a.respondToFlashcard(r, answerAt(7, 1500, 0, "CHOOSE", 830)); },
            "respondToFlashcard", e + "/api/flashcards/7/answers", "POST",
            {{"note", "0"}, {"mode", "CHOOSE"}, {"thinking", "830"}, {"time", "2"}, {"timestamp", kTimestamp}});
        // All answers travel as one JSON text. Each payload is the id and the rounded time joined
        // by an underscore: 1500 ms gives "7_2", while 1704164000400 ms rounds down to
        // "8_1704164000". The keys keep this written order; a QJsonObject sorts its keys, so
        // building the text with one would fail this row.
        row("respondToFlashcardsBatch", "two answers",
            [](RecordingApi& a, R r) {
                a.respondToFlashcardsBatch(r, {answerAt(7, 1500), answerAt(8, 1704164000400, 0, "IFKNOW", 5)});
            },
            "respondToFlashcardsBatch", e + "/api/flashcards/answers", "POST",
            {{"answers", "[{\"id\":7,\"note\":1,\"mode\":\"TEXT\",\"thinking\":1200,\"time\":2,\"payload\":\"7_2\"},"
                         "{\"id\":8,\"note\":0,\"mode\":\"IFKNOW\",\"thinking\":5,\"time\":1704164000,"
                         "\"payload\":\"8_1704164000\"}]"},
             {"timestamp", kTimestamp}});
        // An empty batch is still sent, as an empty JSON array with a timestamp.
        row("respondToFlashcardsBatch", "empty", [](RecordingApi& a, R r) { a.respondToFlashcardsBatch(r, {}); },
            "respondToFlashcardsBatch", e + "/api/flashcards/answers", "POST",
            {{"answers", "[]"}, {"timestamp", kTimestamp}});
        // The quote inside the mode must come out escaped, or the JSON text would end early. This
        // matters because the mode is free text. The time of 0 shows that the epoch itself is a
        // valid value.
        row("respondToFlashcardsBatch", "quotes in the mode",
            [](RecordingApi& a, R r) { a.respondToFlashcardsBatch(r, {answerAt(1, 0, 1, "a\"b", 0)}); },
            "respondToFlashcardsBatch", e + "/api/flashcards/answers", "POST",
            {{"answers", "[{\"id\":1,\"note\":1,\"mode\":\"a\\\"b\",\"thinking\":0,\"time\":0,\"payload\":\"1_0\"}]"},
             {"timestamp", kTimestamp}});
        row("getUsers", "defaults", [](RecordingApi& a, R r) { a.getUsers(r); }, "getUsers", e + "/api/users", "GET",
            {{"limit", "0"}, {"offset", "0"}});
        // The operation name differs from the method name: the service table is searched for
        // "getUserDetails".
        row("getUserWithDetails", "", [](RecordingApi& a, R r) { a.getUserWithDetails(r, 5); }, "getUserDetails",
            e + "/api/users/5", "GET", {});
        // The https scheme comes from the operation's secure mark in the service table, as
        // kEndpoint itself is http. Both flags are sent as "false" rather than left out.
        row("addUser", "flags false",
            [](RecordingApi& a, R r) { a.addUser(r, "ala", "ala@x.pl", "pw1", "pw1", false, false, "1.0"); },
            "addUser", "https://api.mirabo.test/api/users", "POST",
            {{"username", "ala"}, {"email", "ala@x.pl"}, {"password", "pw1"}, {"newsletter", "false"},
             {"acceptTerms", "false"}, {"version", "1.0"}});
        // The two password arguments differ on purpose: only the first one appears in the request.
        row("addUser", "flags true",
            [](RecordingApi& a, R r) { a.addUser(r, "ala", "ala@x.pl", "pw1", "other", true, true, "1.0"); },
            "addUser", "https://api.mirabo.test/api/users", "POST",
            {{"username", "ala"}, {"email", "ala@x.pl"}, {"password", "pw1"}, {"newsletter", "true"},
             {"acceptTerms", "true"}, {"version", "1.0"}});
        row("getSetComments", "", [](RecordingApi& a, R r) { a.getSetComments(r, 3, 10); }, "getSetComments",
            e + "/api/sets/3/comments", "GET", {{"limit", "10"}, {"offset", "0"}});
        row("addSetComment", "", [](RecordingApi& a, R r) { a.addSetComment(r, 3, "nice"); }, "addSetComment",
            e + "/api/sets/3/comments", "POST", {{"text", "nice"}});
        row("getFolders", "zeros", [](RecordingApi& a, R r) { a.getFolders(r, 0, 0, "s"); }, "getFolders",
            e + "/api/folders", "GET", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "s"}});
        // Method and path equal those of getFolders; only the operation name differs. It has to,
        // because ServiceUtil looks up the rights of a call by that name.
        row("getFoldersAnonymous", "", [](RecordingApi& a, R r) { a.getFoldersAnonymous(r, 0, 0, "s"); },
            "getFoldersAnonymous", e + "/api/folders", "GET", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "s"}});
        row("getFolderDetails", "", [](RecordingApi& a, R r) { a.getFolderDetails(r, 4); }, "getFolderDetails",
            e + "/api/folders/4", "GET", {});
        // No description means no "desc" at all, while the empty string two rows below is sent as
        // such. Treating empty like absent would break that row.
        row("addFolder", "without description", [](RecordingApi& a, R r) { a.addFolder(r, "Mine"); }, "addFolder",
            e + "/api/folders", "POST", {{"name", "Mine"}});
        row("addFolder", "with description", [](RecordingApi& a, R r) { a.addFolder(r, "Mine", "d"); }, "addFolder",
            e + "/api/folders", "POST", {{"name", "Mine"}, {"desc", "d"}});
        row("addFolder", "empty description is sent", [](RecordingApi& a, R r) { a.addFolder(r, "Mine", ""); },
            "addFolder", e + "/api/folders", "POST", {{"name", "Mine"}, {"desc", ""}});
        // Changes go out as POST with "/put" at the end of the path, and removals likewise with
        // "/delete".
        row("updateFolder", "", [](RecordingApi& a, R r) { a.updateFolder(r, 4, "New"); }, "updateFolder",
            e + "/api/folders/4/put", "POST", {{"name", "New"}});
        row("deleteFolder", "", [](RecordingApi& a, R r) { a.deleteFolder(r, 4); }, "deleteFolder",
            e + "/api/folders/4/delete", "POST", {});
        row("addSetToFolder", "", [](RecordingApi& a, R r) { a.addSetToFolder(r, 4, 12); }, "addSetToFolder",
            e + "/api/folders/4/sets", "POST", {{"id", "12"}});
        // Two different ids show up a swap: the folder must fill {0} and the set {1}.
        row("deleteSetFromFolder", "", [](RecordingApi& a, R r) { a.deleteSetFromFolder(r, 3, 8); },
            "deleteSetFromFolder", e + "/api/folders/3/sets/8/delete", "POST", {});
        // The order goes out as one parameter per position, with the index in its name.
        // updateFlashcardsOrder uses a single JSON array instead.
        row("updateFoldersOrder", "two", [](RecordingApi& a, R r) { a.updateFoldersOrder(r, {5, 3}); },
            "updateFoldersOrder", e + "/api/folders/order", "POST", {{"order[0]", "5"}, {"order[1]", "3"}});
        // An empty list gives no parameters, but the call is still made.
        row("updateFoldersOrder", "empty", [](RecordingApi& a, R r) { a.updateFoldersOrder(r, {}); },
            "updateFoldersOrder", e + "/api/folders/order", "POST", {});
        row("getSetsInFolder", "", [](RecordingApi& a, R r) { a.getSetsInFolder(r, 4, "s"); }, "getSetsInFolder",
            e + "/api/folders/4/sets", "GET", {{"imageSize", "s"}});
        row("getSetsInFolderAnonymous", "", [](RecordingApi& a, R r) { a.getSetsInFolderAnonymous(r, 4, "s"); },
            "getSetsInFolderAnonymous", e + "/api/folders/4/sets", "GET", {{"imageSize", "s"}});
        row("getDifficultFlashcards", "", [](RecordingApi& a, R r) { a.getDifficultFlashcards(r, 4); },
            "getDifficultFlashcards", e + "/api/folders/4/hard", "GET", {});
        row("resetDifficultFlashcards", "", [](RecordingApi& a, R r) { a.resetDifficultFlashcards(r, 4); },
            "resetDifficultFlashcards", e + "/api/folders/4/hard/delete", "POST", {});
        row("getLanguages", "", [](RecordingApi& a, R r) { a.getLanguages(r, "s"); }, "getLanguages",
            e + "/api/data/langs", "GET", {{"imageSize", "s"}});
        row("recoverPassword", "", [](RecordingApi& a, R r) { a.recoverPassword(r, "ala"); }, "recoverPassword",
            e + "/api/users/recovery", "POST", {{"username", "ala"}});
        // login is sent as "checkAccount"; its effect on the stored token is tested separately at
        // the end.
        row("login", "", [](RecordingApi& a, R r) { a.login(r); }, "checkAccount", e + "/api/auth/account", "GET", {});
        row("serverConfig", "", [](RecordingApi& a, R r) { a.serverConfig(r); }, "serverConfig",
            e + "/api/server/config", "GET", {});
        // The expected value is the class's own constant, so this proves that it is passed on in
        // the right place, not what it contains.
        row("getFlashcardsForToday", "defaults", [](RecordingApi& a, R r) { a.getFlashcardsForToday(r, 4); },
            "getFlashcardsForToday", e + "/api/folders/4/today", "GET",
            {{"limit", "0"}, {"offset", "0"}, {"include", MiraboApiImpl::INCLUDE_TODAY}});
        // The optional picture size comes after "include", although the limits come before it.
        row("getFlashcardsForToday", "picture size",
            [](RecordingApi& a, R r) { a.getFlashcardsForToday(r, 4, 20, 40, "s"); }, "getFlashcardsForToday",
            e + "/api/folders/4/today", "GET",
            {{"limit", "20"}, {"offset", "40"}, {"include", MiraboApiImpl::INCLUDE_TODAY}, {"imageSize", "s"}});
        row("getAllFlashcards", "defaults", [](RecordingApi& a, R r) { a.getAllFlashcards(r, 4); },
            "getAllFlashcards", e + "/api/folders/4/all", "GET", {{"include", MiraboApiImpl::INCLUDE_ALL}});
        row("getAllFlashcards", "picture size", [](RecordingApi& a, R r) { a.getAllFlashcards(r, 4, "s"); },
            "getAllFlashcards", e + "/api/folders/4/all", "GET",
            {{"include", MiraboApiImpl::INCLUDE_ALL}, {"imageSize", "s"}});
        row("getPackageProposals", "", [](RecordingApi& a, R r) { a.getPackageProposals(r, 3, 0, "s"); },
            "getPackageProposals", e + "/api/packages/proposals", "GET",
            {{"limit", "3"}, {"offset", "0"}, {"imageSize", "s"}});
        row("enrolForPackage", "", [](RecordingApi& a, R r) { a.enrolForPackage(r, 17); }, "enrolForPackage",
            e + "/api/packages/17/join", "POST", {});
        // The type id is optional and disappears when not given, as the next row shows.
        row("reportError", "with type id", [](RecordingApi& a, R r) { a.reportError(r, "boom", "user", "12"); },
            "reportError", e + "/api/errors", "POST", {{"text", "boom"}, {"type", "user"}, {"type_id", "12"}});
        row("reportError", "without type id", [](RecordingApi& a, R r) { a.reportError(r, "boom", "application"); },
            "reportError", e + "/api/errors", "POST", {{"text", "boom"}, {"type", "application"}});
        // The argument is the whole URL and the endpoint plays no part. Its %20 must survive
        // untouched, neither decoded nor encoded a second time. This is the only row that expects
        // the Binary kind.
        row("binaryGet", "", [](RecordingApi& a, R r) { a.binaryGet(r, "http://cdn.x.org/p/a%20b.jpg"); },
            "binaryGet", "http://cdn.x.org/p/a%20b.jpg", "GET", {}, ServiceKind::Binary);
        // A token has to be stored first, since logOut sends nothing without one. Storing it must
        // not go through dispatch either, or methods() would count two calls.
        row("logOut", "with a token",
            [](RecordingApi& a, R r) {
                a.tokenAcquired(AuthToken("t", QDateTime::currentDateTime().addDays(2)));
                a.logOut(r);
            },
            "logOut", e + "/api/auth/logout", "POST", {});
        row("getTutorial", "", [](RecordingApi& a, R r) { a.getTutorial(r); }, "getTutorial",
            e + "/api/packages/tutorial", "GET", {});
        // The private flag is written "1" or "0" here, whereas ocr writes "true" or "false".
        row("addSet", "private, no questions", [](RecordingApi& a, R r) { a.addSet(r, "Zoo", true, "pl", "en"); },
            "addSet", e + "/api/sets", "POST", {{"name", "Zoo"}, {"private", "1"}, {"q_lang", "pl"}, {"a_lang", "en"}});
        // Questions are encoded as JSON whatever their type, so a plain text arrives with quotes
        // around it.
        row("addSet", "public, text questions",
            [](RecordingApi& a, R r) { a.addSet(r, "Zoo", false, "pl", "en", QString("kot - cat")); }, "addSet",
            e + "/api/sets", "POST",
            {{"name", "Zoo"}, {"private", "0"}, {"q_lang", "pl"}, {"a_lang", "en"}, {"questions", "\"kot - cat\""}});
        // "a" comes before "q" although the map is written the other way round, because
        // QVariantMap keeps its keys sorted. The absent name and languages are dropped, but
        // "private" is still sent, so an edit always states it.
        row("editSet", "list questions, absent texts",
            [](RecordingApi& a, R r) {
                a.editSet(r, 12, {}, false, {}, {}, QVariantList{QVariantMap{{"q", "kot"}, {"a", "cat"}}});
            },
            "editSet", e + "/api/sets/12/put", "POST",
            {{"private", "0"}, {"questions", "[{\"a\":\"cat\",\"q\":\"kot\"}]"}});
        row("deleteSet", "", [](RecordingApi& a, R r) { a.deleteSet(r, 12); }, "deleteSet",
            e + "/api/sets/12/delete", "POST", {});
        row("addFlashcard", "", [](RecordingApi& a, R r) { a.addFlashcard(r, 12, "kot", "cat", "http://i/c.jpg"); },
            "addFlashcard", e + "/api/sets/12/flashcards", "POST",
            {{"q_text", "kot"}, {"a_text", "cat"}, {"q_image", "http://i/c.jpg"}});
        // Without a picture "q_image" is left out rather than sent empty.
        row("editFlashcard", "no picture", [](RecordingApi& a, R r) { a.editFlashcard(r, 70, "kot", "cat", {}); },
            "editFlashcard", e + "/api/flashcards/70/put", "POST", {{"q_text", "kot"}, {"a_text", "cat"}});
        row("deleteFlashcard", "", [](RecordingApi& a, R r) { a.deleteFlashcard(r, 70); }, "deleteFlashcard",
            e + "/api/flashcards/70/delete", "POST", {});
        // Another pair of unequal names: enrichMp3 is looked up as "enrichMp3Url".
        row("enrichMp3", "", [](RecordingApi& a, R r) { a.enrichMp3(r, "cat", "en"); }, "enrichMp3Url",
            e + "/api/enrich/mp3Urls", "GET", {{"text", "cat"}, {"lang", "en"}});
        // The limit of 3 is the method's default, and it is sent explicitly.
        row("enrichComplete", "default limit", [](RecordingApi& a, R r) { a.enrichComplete(r, "ca", "en"); },
            "enrichComplete", e + "/api/enrich/complete", "GET", {{"text", "ca"}, {"lang", "en"}, {"limit", "3"}});
        // The second text and its language follow the picture size, although they are passed
        // before the limit.
        row("enrichImages", "both second texts",
            [](RecordingApi& a, R r) { a.enrichImages(r, "kot", "pl", "cat", "en", 6, "s"); }, "enrichImages",
            e + "/api/enrich/images", "GET",
            {{"text", "kot"}, {"lang", "pl"}, {"limit", "6"}, {"imageSize", "s"}, {"text2", "cat"}, {"lang2", "en"}});
        // The second text is sent only together with its language; alone it is dropped.
        row("enrichImages", "text2 without lang2", [](RecordingApi& a, R r) { a.enrichImages(r, "kot", "pl", "cat"); },
            "enrichImages", e + "/api/enrich/images", "GET", {{"text", "kot"}, {"lang", "pl"}, {"limit", "3"}});
        row("enrichTranslate", "without target",
            [](RecordingApi& a, R r) { a.enrichTranslate(r, "kot", "pl"); }, "enrichTranslate",
            e + "/api/enrich/translate", "GET", {{"text", "kot"}, {"lang", "pl"}, {"limit", "3"}});
        // The target language goes between "lang" and "limit". The negative limit is passed on as
        // it is, with no lower bound applied.
        row("enrichTranslate", "with target",
            [](RecordingApi& a, R r) { a.enrichTranslate(r, "kot", "pl", "en", -1); }, "enrichTranslate",
            e + "/api/enrich/translate", "GET", {{"text", "kot"}, {"lang", "pl"}, {"to_lang", "en"}, {"limit", "-1"}});
        // The length of 4 is needed because the data holds a zero byte, at which a QByteArray
        // built from the bare literal would stop. The bytes fb ff 00 give "+/8A" and the last one
        // gives "AQ==", so the row also pins the standard Base64 alphabet, with + and / instead of
        // the URL variant's - and _.
        row("speechToText", "", [](RecordingApi& a, R r) { a.speechToText(r, QByteArray("\xfb\xff\x00\x01", 4), "pl", "wav"); },
            "speechToText", e + "/api/enrich/speechToText", "POST",
            {{"content", "+/8AAQ=="}, {"lang", "pl"}, {"format", "wav"}});
        // The name is the first argument but the last parameter. The eight bytes of content give
        // twelve Base64 characters with one padding sign.
        row("ocr", "private", [](RecordingApi& a, R r) { a.ocr(r, "Photo", "JPEGDATA", "en", "pl", true, "jpg"); },
            "ocr", e + "/api/enrich/ocr", "POST",
            {{"content", "SlBFR0RBVEE="}, {"q_lang", "en"}, {"a_lang", "pl"}, {"private", "true"},
             {"format", "jpg"}, {"name", "Photo"}});
        row("ocr", "public", [](RecordingApi& a, R r) { a.ocr(r, "Photo", "J", "en", "pl", false, "jpg"); }, "ocr",
            e + "/api/enrich/ocr", "POST",
            {{"content", "Sg=="}, {"q_lang", "en"}, {"a_lang", "pl"}, {"private", "false"}, {"format", "jpg"},
             {"name", "Photo"}});
        // Ids are signed here: the minus sign must reach the path.
        row("ocrStatus", "", [](RecordingApi& a, R r) { a.ocrStatus(r, -3); }, "ocrStatus",
            e + "/api/enrich/ocr/-3", "GET", {});
        // Sent as one parameter holding a JSON array, under the operation name
        // "reorderFlashcards".
        row("updateFlashcardsOrder", "two", [](RecordingApi& a, R r) { a.updateFlashcardsOrder(r, {5, 3}); },
            "reorderFlashcards", e + "/api/flashcards/order/put", "POST", {{"order", "[5,3]"}});
        // As with the batch of answers, an empty list becomes "[]" and the parameter stays.
        row("updateFlashcardsOrder", "empty", [](RecordingApi& a, R r) { a.updateFlashcardsOrder(r, {}); },
            "reorderFlashcards", e + "/api/flashcards/order/put", "POST", {{"order", "[]"}});
    }

    // Runs one row in two stages: first what the method handed to dispatch, then the URL and HTTP
    // method that the real service table makes of it.
    void methods() {
        QFETCH(Invoke, invoke);
        QFETCH(QString, operation);
        QFETCH(QString, url);
        QFETCH(QString, httpMethod);
        QFETCH(Params, params);
        QFETCH(int, kind);
        RecordingApi api;
        invoke(api, nullptr);
        // QCOMPARE leaves the function on a mismatch, so the access to calls[0] below is reached
        // only when exactly one call exists.
        QCOMPARE(api.calls.size(), 1);
        const Recorded& call = api.calls[0];
        QCOMPARE(call.name, operation);
        QCOMPARE(call.params, params);
        QCOMPARE(int(call.kind), kind);
        // Uses the application's own service table, so a row also fails when the entry there is
        // wrong. An operation name missing from the table makes this throw std::invalid_argument.
        const CallDetails details =
            ServiceUtil::getCallDetails(MiraboApiImpl::serviceDescription(), call.name, call.urlParams, kEndpoint);
        QCOMPARE(details.url, url);
        QCOMPARE(details.method, httpMethod);
    }

    // Depends on methods_data having filled m_covered on this same object, so it must stay
    // declared after methods; run on its own it finds an empty set and fails. The comparison works
    // both ways: a listed method without a row fails, and so does a row whose method is not
    // listed.
    void everyMethodHasARow() {
        QCOMPARE(QSet<QString>(kMethods.begin(), kMethods.end()), m_covered);
        // A set hides a name entered twice, and the count brings that to light. A new interface
        // method needs its name in kMethods, at least one row, and a higher number here.
        QCOMPARE(kMethods.size(), 55);
    }

    // Covers two ways of having nothing to log out: no token was ever stored, or the stored one
    // has an empty text although its date lies two days ahead.
    void logOutWithoutATokenSendsNothing() {
        RecordingApi api;
        api.logOut(nullptr);
        api.tokenAcquired(AuthToken("", QDateTime::currentDateTime().addDays(2)));
        api.logOut(nullptr);
        QVERIFY(api.calls.isEmpty());
    }

    // The recorder stops at dispatch and no reply arrives, so login itself must drop the token
    // before it returns. The check before the call makes sure that there was a token to lose.
    void loginForgetsTheToken() {
        RecordingApi api;
        api.tokenAcquired(AuthToken("t", QDateTime::currentDateTime().addDays(2)));
        QVERIFY(api.authToken());
        api.login(nullptr);
        QVERIFY(!api.authToken());
        QCOMPARE(api.authState(), AuthState::NON_AUTHORIZED);
    }
};

QTEST_GUILESS_MAIN(TestApiMethods)
#include "tst_apimethods.moc"
