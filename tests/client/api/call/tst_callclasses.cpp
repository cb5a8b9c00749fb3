// Every call class against the MiraboApi method it invokes and the arguments it passes, what the
// implementation sends for it (operation, method, URL, parameters), its result event and data
// class, and its public properties.
#include "client/api/BinaryDataCommand.h"
#include "client/api/CallMode.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/CallTypes.h"
#include "client/api/call/CourseCalls.h"
#include "client/api/call/EditingCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/api/call/RecognitionCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/api/call/SuggestionCalls.h"
#include "client/api/call/UserCalls.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/ServiceDescription.h"
#include "client/api/internal/http/ServiceUtil.h"
#include "client/event/ResultEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/event/PageEvents.h"
#include "client/model/FlashcardAnswer.h"
#include "platform/amf/TypeRegistry.h"
#include "support/CommandProbe.h"
#include "support/RecordingMiraboApi.h"

#include <QtTest>

#include <functional>
#include <type_traits>

using namespace client;
using testsupport::CommandProbe;
using testsupport::RecordingMiraboApi;

using Make = std::function<std::shared_ptr<QuarnCommand>()>;
// Lets a factory travel in a test column, which stores its values as QVariant. The declaration has
// to stand at global scope. Rows carry a factory instead of a finished command because a test
// needs fresh objects: calls() builds one for the recording API and another for the real
// implementation.
Q_DECLARE_METATYPE(Make)

// What the real API implementation makes of the call: the operation, the HTTP method, the URL
// and the request parameters, and which service carries it. No operation: nothing is sent.
struct Wire {
    // Name of the operation in the service description. It can differ from the MiraboApi method:
    // getUserWithDetails is sent as getUserDetails, and updateFlashcardsOrder as
    // reorderFlashcards. Empty means that nothing may be sent.
    QString operation;
    QString httpMethod;
    QString url;
    // Compared after sorting, so a row may list the parameters in whatever order reads best.
    // Values are the final texts, after numbers, flags and JSON have been converted.
    RequestParameters params;
    bool binary = false;
};
Q_DECLARE_METATYPE(Wire)

namespace {

// The endpoint handed to ServiceUtil and the prefix that W() puts before relative addresses, so
// both sides of the URL comparison start from the same text.
const QString kEndpoint = QStringLiteral("http://api.test");
// 2024-01-02 03:04:05.600 UTC
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1704164645600, Qt::UTC);
// kNow in whole seconds, rounded and not cut: 1704164645600 ms is 1704164645.6 s, which becomes
// 1704164646.
const QString kTimestamp = QStringLiteral("1704164646");

// The form for a call that sends nothing; calls() checks that its operation is empty and stops
// there.
Wire W() { return {}; }
Wire W(const char* operation, const char* httpMethod, const QString& url, RequestParameters params,
       bool binary = false) {
    return {QString::fromLatin1(operation), QString::fromLatin1(httpMethod),
            url.startsWith(QLatin1String("http")) ? url : kEndpoint + url, std::move(params), binary};
}

// Records each call where the dispatch road begins, instead of sending it.
class WireRecorder : public MiraboApiImpl {
public:
    // One call as it leaves the API implementation. The parameters for the path are kept apart
    // from the request parameters because they only turn into a URL later, when calls() passes
    // them to ServiceUtil.
    struct Sent {
        QString name;
        ServiceKind kind;
        RequestParameters params;
        QStringList urlParams;
    };
    QList<Sent> sent;

protected:
    // Overrides the point where the real class would start the transfer. The responder is dropped,
    // so no answer ever comes back, and the recorded values are copies that outlive the command.
    void callRemoteFunction(const QString& name, TransportResponder, ServiceKind kind,
                            const RequestParameters& params, const QStringList& urlParams) override {
        sent << Sent{name, kind, params, urlParams};
    }
    // A fixed clock. Without it the timestamp parameter of the answer calls would change with each
    // run and could not be compared with kTimestamp.
    QDateTime now() const override { return kNow; }
};

// Takes its argument by value, so the lists of the caller keep their order. Sorting both sides
// leaves names, values and repeats to be compared, but not the order of sending.
RequestParameters sorted(RequestParameters params) {
    std::sort(params.begin(), params.end());
    return params;
}

// The helpers fix the type of an expected argument as well as its value. sameArgument compares
// types first, so u(3) and i(3) are different expectations, and a method that takes a signed limit
// needs i().
QVariant u(quint32 v) { return QVariant(v); }
QVariant i(qint32 v) { return QVariant(v); }
QVariant b(bool v) { return QVariant(v); }
QVariant s(const char* v) { return QVariant(QString::fromUtf8(v)); }
// A valid QVariant holding a null QString. This is not the same as QVariant(), which holds nothing
// at all and is what the lesson calls pass for missing questions.
const QVariant none = QVariant(QString()); // an absent text: the parameter is not sent
// Wraps the whole list into a single argument, so that {5, 3} counts as one argument with two
// elements.
QVariant list(QVariantList v) { return QVariant(v); }

// The lambda keeps copies of the arguments and builds a new command on each run, so one row can be
// used several times. Argument types are deduced from the call, which is why the rows write
// QString("ann") or 3u: a bare literal would be captured as a char pointer.
template <typename T, typename... Args>
Make make(Args... args) {
    return [=] { return std::static_pointer_cast<QuarnCommand>(std::make_shared<T>(args...)); };
}

// Equal in type and value; texts also in being absent or not.
bool sameArgument(const QVariant& actual, const QVariant& expected) {
    // Types are compared before values because QVariant can convert between numeric types when it
    // compares, and a quint32 3 would then pass for an int 3.
    if (actual.metaType() != expected.metaType())
        return false;
    // QString treats a null text and an empty one as equal, yet here they mean different things:
    // for EditFlashcard the null question is left out of the request while the empty picture is
    // sent as q_image with no value. The null state therefore has to match as well.
    if (expected.metaType() == QMetaType::fromType<QString>())
        return actual.toString() == expected.toString() && actual.toString().isNull() == expected.toString().isNull();
    return actual == expected;
}

QString show(const QVariantList& values) {
    QStringList out;
    for (const QVariant& v : values) {
        QString text;
        if (v.metaType() == QMetaType::fromType<QString>() && v.toString().isNull())
            text = QStringLiteral("<none>");
        else
            QDebug(&text).nospace() << v;
        out << text;
    }
    return out.join(QStringLiteral(", "));
}

// The public properties of a command from JsonCommand or BinaryDataCommand on (QObject's
// objectName left out), read-only ones marked with a "-".
QStringList publicProperties(const QObject& object) {
    // Starts at QObject's property count, which skips objectName, and goes up to the count of the
    // most derived class, so properties inherited from the command bases are listed too. The
    // result is sorted, so moving a declaration changes nothing, but adding, renaming or making
    // one read-only does.
    QStringList out;
    const QMetaObject* meta = object.metaObject();
    for (int p = QObject::staticMetaObject.propertyCount(); p < meta->propertyCount(); ++p) {
        const QMetaProperty property = meta->property(p);
        out << QString::fromLatin1(property.name()) + (property.isWritable() ? QString() : QStringLiteral("-"));
    }
    out.sort();
    return out;
}

// Only the id and the time vary; the rest is the same for each answer. Payloads follow from the
// two: answerAt(7, 12500) has 7_13, and answerAt(8, 1000) has 8_1.
FlashcardAnswer answerAt(quint32 id, qint64 msSinceEpoch) {
    return FlashcardAnswer(id, LearnAnswer::CORRECT, LearnMode::TEXT, 900,
                           QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC));
}

// Several rows pass this list and kList directly, without props(), and publicProperties returns
// its names sorted. Both must therefore be written in sorted order; "resultEvent-" goes before
// "resultEventType-" because the dash sorts before the letter T.
const QStringList kJson{"resultDataType-", "resultEvent-", "resultEventType-"};
const QStringList kList{"limit", "offset", "resultDataType-", "resultEvent-", "resultEventType-"};

// Joins the names of the base class with those of the call and sorts them, so that a row can list
// its own properties in constructor order.
QStringList props(const QStringList& base, const QStringList& own) {
    QStringList all = base + own;
    all.sort();
    return all;
}

} // namespace

// Finality as the call classes declare it.
static_assert(std::is_final_v<LogIn> && std::is_final_v<GetFolders> && std::is_final_v<AddSet>
              && std::is_final_v<GetLanguages> && std::is_final_v<GetFlashcardsForToday>);
// Checked while compiling, so a change of finality stops the build. The classes left open here are
// the ones that registration() expects to have no alias, apart from BinaryDataCommand, which is
// listed there only.
static_assert(!std::is_final_v<RespondToFlashcardsBatch> && !std::is_final_v<LoadImage> && !std::is_final_v<OCR>
              && !std::is_final_v<OCRStatus> && !std::is_final_v<EnrichComplete> && !std::is_final_v<EnrichTranslate>
              && !std::is_final_v<EnrichImages> && !std::is_final_v<SpeechToText>);

// Qt runs the slots in the order they are declared. calls_data fills m_covered through row(), and
// everyCallClassHasARow reads it at the end, so that slot has to stay after calls. A new call
// class needs a row in calls_data and a higher count in the last slot.
class TestCallClasses : public QObject {
    Q_OBJECT

    QSet<QString> m_covered;

    // Adds one row and notes the class as covered. Names are given without namespace and completed
    // here: "Folders" becomes "client::Folders", while "QVariant" is kept and an empty data type
    // stays empty for the binary downloads. The order of the streamed values must match the
    // columns declared in calls_data.
    void row(const char* tag, Make create, const QString& method, const QVariantList& arguments,
             const QString& eventClass, const QString& eventType, const QString& dataType,
             const QStringList& properties, const Wire& wire) {
        // The class is read from a command built for this purpose, so a row cannot be filed under
        // a wrong name. For client::LogIn with the tag "any credentials" the row is called "LogIn:
        // any credentials".
        const QString className = QString::fromLatin1(create()->metaObject()->className());
        m_covered.insert(className);
        QTest::newRow(qPrintable(className.section(QStringLiteral("::"), -1) + QStringLiteral(": ") + tag))
            << create << method << arguments << QStringLiteral("client::") + eventClass << eventType
            << (dataType.isEmpty() ? QString() : (dataType == "QVariant" ? dataType : "client::" + dataType))
            << properties << wire;
    }

private slots:
    // Relative picture links are completed with this address. It is set once, before the first
    // data function runs.
    void initTestCase() {
        setSiteBaseUrl(QStringLiteral("https://site.test"));
    }
    // Runs before each test function and again before each row. The counters are shared by all
    // responders, and the calls rows leave their requests unanswered, so textRecognitionPolling
    // could not expect 0 ongoing requests without this.
    void init() { MiraboResponder::resetCounters(); }

    void calls_data() {
        QTest::addColumn<Make>("create");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("eventClass");
        QTest::addColumn<QString>("eventType");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<Wire>("wire");
        // Taken from the implementation, so the rows check that today and all flashcards each send
        // their own include value without repeating the text.
        const QString kToday = MiraboApiImpl::INCLUDE_TODAY;
        const QString kAll = MiraboApiImpl::INCLUDE_ALL;

        // Account, configuration, reports, users and search.
        // The sign-in check sends no credentials of its own: the implementation's are proved.
        row("any credentials", make<LogIn>(QString("ann"), QString("pw")), "login", {}, "LogInEvent", "login",
            "EmptyObject", props(kJson, {"username", "password"}),
            W("checkAccount", "GET", "/api/auth/account", {}));
        // One of the calls without an event class of its own: success is reported through
        // NullEvent. Listeners can tell such calls apart only by the command they belong to, not
        // by the event type.
        row("", make<LogOut>(), "logOut", {}, "NullEvent", "nullEvent", "EmptyObject", kJson,
            W("logOut", "POST", "/api/auth/logout", {}));
        row("", make<RecoverPassword>(QString("ann")), "recoverPassword", {s("ann")}, "NullEvent", "nullEvent",
            "EmptyObject", kJson,
            W("recoverPassword", "POST", "/api/users/recovery", {{"username", "ann"}}));
        // Both passwords reach the API method, but only the first is in the request. The address
        // is https although the endpoint is http, so it is written out in full.
        row("two passwords", make<AddUser>(QString("ann"), QString("a@b.c"), QString("pw1"), QString("pw2"), false, true,
                                           QString("6.4 Linux")),
            "addUser", {s("ann"), s("a@b.c"), s("pw1"), s("pw2"), b(false), b(true), s("6.4 Linux")}, "AddUserEvent",
            "addUser", "Id",
            props(kJson, {"username", "email", "password", "verifyPassword", "newsletter", "acceptTerms", "version"}),
            W("addUser", "POST", "https://api.test/api/users", {{"username", "ann"}, {"email", "a@b.c"}, {"password", "pw1"}, {"newsletter", "false"}, {"acceptTerms", "true"}, {"version", "6.4 Linux"}}));
        // Absent texts are left out of the request, while the two flags have no absent form and
        // are sent as "false".
        row("defaults", make<AddUser>(QString("ann")), "addUser", {s("ann"), none, none, none, b(false), b(false), none},
            "AddUserEvent", "addUser", "Id",
            props(kJson, {"username", "email", "password", "verifyPassword", "newsletter", "acceptTerms", "version"}),
            W("addUser", "POST", "https://api.test/api/users", {{"username", "ann"}, {"newsletter", "false"}, {"acceptTerms", "false"}}));
        row("", make<ServerConfig>(), "serverConfig", {}, "ServerConfigEvent", "serverConfig", "QVariant", kJson,
            W("serverConfig", "GET", "/api/server/config", {}));
        // The id was not given, so it arrives as an absent text and is missing from the
        // parameters.
        row("", make<ReportError>(QString("boom"), ReportError::TYPE_APP), "reportError",
            {s("boom"), s("application"), none}, "ReportErrorEvent", "reportError", "Id",
            props(kJson, {"text", "type", "id"}),
            W("reportError", "POST", "/api/errors", {{"text", "boom"}, {"type", "application"}}));
        // The id becomes part of the path and is not repeated among the parameters, as in the
        // other calls that address a single record.
        row("", make<ReportFlashcard>(17u, QString("typo")), "reportFlashcard", {u(17), s("typo")},
            "ReportFlashcardEvent", "reportFlashcard", "QVariant", props(kJson, {"id", "text"}),
            W("reportFlashcard", "POST", "/api/flashcards/17/errors", {{"text", "typo"}}));
        // Zero is a value, not an absence: limit and offset are sent even when both are 0.
        row("defaults", make<GetUsers>(), "getUsers", {u(0), u(0)}, "GetUsersEvent", "getUsers", "Users", kList,
            W("getUsers", "GET", "/api/users", {{"limit", "0"}, {"offset", "0"}}));
        row("", make<GetUserWithDetails>(5u), "getUserWithDetails", {u(5)}, "GetUserWithDetailsEvent",
            "getUserWithDetails", "UserWithDetails", props(kJson, {"id"}),
            W("getUserDetails", "GET", "/api/users/5", {}));
        // This limit is the property of the call itself and comes without an offset, hence kJson
        // as the base instead of kList.
        row("", make<GetSearchSuggestions>(QString("do"), 10u), "getSearchSuggestions", {s("do"), u(10)},
            "GetSearchSuggestionsEvent", "getSearchSuggestions", "QVariant", props(kJson, {"query", "limit"}),
            W("getSearchSuggestions", "GET", "/api/search/suggest", {{"query", "do"}, {"limit", "10"}}));
        // The defaults show here: limit 20, offset 0 and picture size 180. The tag is absent and
        // not sent.
        row("query only", make<GetSets>(QString("cat")), "getSets", {s("cat"), none, u(20), u(0), s("180")},
            "GetSetsEvent", "getSets", "Sets", props(kList, {"query", "tag", "imageSize"}),
            W("getSets", "GET", "/api/sets", {{"query", "cat"}, {"limit", "20"}, {"offset", "0"}, {"imageSize", "180"}}));
        row("all given", make<GetSets>(QString("cat"), QString("animals"), 10u, 30u, QString("90")), "getSets",
            {s("cat"), s("animals"), u(10), u(30), s("90")}, "GetSetsEvent", "getSets", "Sets",
            props(kList, {"query", "tag", "imageSize"}),
            W("getSets", "GET", "/api/sets", {{"query", "cat"}, {"tag", "animals"}, {"limit", "10"}, {"offset", "30"}, {"imageSize", "90"}}));

        // Folders, lessons, courses, comments, categories and learning.
        const QStringList folders = props(kList, {"isLoggedIn", "imageSize"});
        // The sign-in flag is not sent. It decides which API method is invoked, here getFolders,
        // and the row below shows the guest form going to the same path.
        row("signed in", make<GetFolders>(true), "getFolders", {u(0), u(0), s("128")}, "GetFoldersEvent",
            "getFolders", "Folders", folders,
            W("getFolders", "GET", "/api/folders", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "128"}}));
        // The fourth constructor argument replaces the type of the result event, so a background
        // load can be told from a visible one although both use GetFoldersEvent.
        row("guest", make<GetFolders>(false, 5u, 10u, QString("getFoldersBackground"), QString("64")),
            "getFoldersAnonymous", {u(5), u(10), s("64")}, "GetFoldersEvent", "getFoldersBackground", "Folders",
            folders,
            W("getFoldersAnonymous", "GET", "/api/folders", {{"limit", "5"}, {"offset", "10"}, {"imageSize", "64"}}));
        row("", make<GetFolderDetails>(3u), "getFolderDetails", {u(3)}, "GetFolderDetailsEvent", "getFolderDetails",
            "Folder", props(kJson, {"folderId"}),
            W("getFolderDetails", "GET", "/api/folders/3", {}));
        row("", make<AddFolder>(QString("Verbs"), QString("irregular")), "addFolder", {s("Verbs"), s("irregular")},
            "AddFolderEvent", "addFolder", "Id", props(kJson, {"name", "description"}),
            W("addFolder", "POST", "/api/folders", {{"name", "Verbs"}, {"desc", "irregular"}}));
        row("no description", make<AddFolder>(QString("Verbs")), "addFolder", {s("Verbs"), none}, "AddFolderEvent",
            "addFolder", "Id", props(kJson, {"name", "description"}),
            W("addFolder", "POST", "/api/folders", {{"name", "Verbs"}}));
        // Changes are sent as POST with the intended verb at the end of the path, /put here and
        // /delete in the next row.
        row("", make<UpdateFolder>(3u, QString("N"), QString("D")), "updateFolder", {u(3), s("N"), s("D")},
            "UpdateFolderEvent", "updateFolder", "EmptyObject", props(kJson, {"folderId", "folderName", "folderDescr"}),
            W("updateFolder", "POST", "/api/folders/3/put", {{"name", "N"}, {"desc", "D"}}));
        row("", make<DeleteFolder>(3u), "deleteFolder", {u(3)}, "DeleteFolderEvent", "deleteFolder", "EmptyObject",
            props(kJson, {"folderId"}),
            W("deleteFolder", "POST", "/api/folders/3/delete", {}));
        // The list is spread over numbered parameters, order[0]=5 and order[1]=3.
        // UpdateFlashcardsOrder sends the same kind of list as one JSON text instead.
        row("", make<UpdateFoldersOrder>(QVariantList{5, 3}), "updateFoldersOrder", {list({5, 3})},
            "UpdateFoldersOrderEvent", "updateFoldersOrder", "EmptyObject", props(kJson, {"order"}),
            W("updateFoldersOrder", "POST", "/api/folders/order", {{"order[0]", "5"}, {"order[1]", "3"}}));
        const QStringList setsInFolder = props(kJson, {"folderId", "isLoggedIn", "imageSize"});
        // With the folder id alone the user counts as signed in and the picture size is 180.
        row("folder id alone", make<GetSetsInFolder>(8u), "getSetsInFolder", {u(8), s("180")}, "GetSetsInFolderEvent",
            "getSetsInFolder", "SetsInFolder", setsInFolder,
            W("getSetsInFolder", "GET", "/api/folders/8/sets", {{"imageSize", "180"}}));
        row("guest", make<GetSetsInFolder>(8u, false, QString("90")), "getSetsInFolderAnonymous", {u(8), s("90")},
            "GetSetsInFolderEvent", "getSetsInFolder", "SetsInFolder", setsInFolder,
            W("getSetsInFolderAnonymous", "GET", "/api/folders/8/sets", {{"imageSize", "90"}}));
        // The folder goes into the path and the lesson into the parameter "id". Swapping the two
        // constructor arguments would still compile, so the row uses different numbers.
        row("", make<AddSetToFolder>(3u, 8u), "addSetToFolder", {u(3), u(8)}, "AddSetToFolderEvent", "addSetToFolder",
            "Id", props(kJson, {"setId", "folderId"}),
            W("addSetToFolder", "POST", "/api/folders/3/sets", {{"id", "8"}}));
        row("", make<DeleteSetFromFolder>(3u, 8u), "deleteSetFromFolder", {u(3), u(8)}, "DeleteSetFromFolderEvent",
            "deleteSetFromFolder", "EmptyObject", props(kJson, {"folderId", "setId"}),
            W("deleteSetFromFolder", "POST", "/api/folders/3/sets/8/delete", {}));
        // Without a size nothing is asked for, in contrast to GetSetsInFolder, which falls back to
        // 180.
        row("id alone", make<GetSetWithDetails>(12u), "getSetDetails", {u(12), none}, "GetSetWithDetailsEvent",
            "getSetWithDetails", "SetWithDetails", props(kJson, {"id", "imageSize"}),
            W("getSetDetails", "GET", "/api/sets/12", {}));
        // Several sizes travel as one text with a comma, not as repeated parameters.
        row("two sizes", make<GetSetWithDetails>(12u, QString("90,720")), "getSetDetails", {u(12), s("90,720")},
            "GetSetWithDetailsEvent", "getSetWithDetails", "SetWithDetails", props(kJson, {"id", "imageSize"}),
            W("getSetDetails", "GET", "/api/sets/12", {{"imageSize", "90,720"}}));
        row("", make<GetSetComments>(12u, 10u, 20u), "getSetComments", {u(12), u(10), u(20)}, "GetSetCommentsEvent",
            "getSetComments", "Comments", props(kList, {"id"}),
            W("getSetComments", "GET", "/api/sets/12/comments", {{"limit", "10"}, {"offset", "20"}}));
        row("", make<AddSetComment>(12u, QString("nice")), "addSetComment", {u(12), s("nice")}, "AddSetCommentEvent",
            "addSetComment", "Id", props(kJson, {"setId", "comment"}),
            W("addSetComment", "POST", "/api/sets/12/comments", {{"text", "nice"}}));
        row("", make<GetCategories>(), "getCategories", {}, "GetCategoriesEvent", "getCategories", "Categories", kJson,
            W("getCategories", "GET", "/api/tag/categories", {}));
        const QStringList packages = props(kList, {"all", "imageSize"});
        // The event type is "packagesList" and does not follow the method name as most others do.
        // The flag "all" is passed to the method as false but is left out of the request.
        row("defaults", make<GetPackages>(), "getPackages", {u(0), u(0), b(false), s("180")}, "GetPackagesEvent",
            "packagesList", "Packages", packages,
            W("getPackages", "GET", "/api/packages", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "180"}}));
        // The constructor takes the size before the flag, while the API method takes the flag
        // before the size. Only a true flag is sent.
        row("all", make<GetPackages>(0u, 0u, QString("90,720"), true), "getPackages",
            {u(0), u(0), b(true), s("90,720")}, "GetPackagesEvent", "packagesList", "Packages", packages,
            W("getPackages", "GET", "/api/packages", {{"limit", "0"}, {"offset", "0"}, {"imageSize", "90,720"}, {"all", "true"}}));
        row("defaults", make<GetPackageWithDetails>(4u), "getPackageDetails", {u(4), s("360")},
            "GetPackageWithDetailsEvent", "getPackageWithDetails", "PackageWithDetails", props(kJson, {"id", "imageSize"}),
            W("getPackageDetails", "GET", "/api/packages/4", {{"imageSize", "360"}}));
        // The default limit is 1 here, where the other package list uses 0.
        row("defaults", make<GetPackageProposals>(), "getPackageProposals", {u(1), u(0), s("180")},
            "GetPackageProposalsEvent", "getPackageProposals", "Packages", props(kList, {"imageSize"}),
            W("getPackageProposals", "GET", "/api/packages/proposals", {{"limit", "1"}, {"offset", "0"}, {"imageSize", "180"}}));
        row("", make<EnrolForPackage>(4u), "enrolForPackage", {u(4)}, "EnrolForPackageEvent", "enrolForPackage", "Id",
            props(kJson, {"packageId"}),
            W("enrolForPackage", "POST", "/api/packages/4/join", {}));
        const QStringList today = props(kList, {"folderId", "imageSize"});
        // The default limit is 50, and the include value marks the request as one for today's
        // flashcards.
        row("folder id alone", make<GetFlashcardsForToday>(3u), "getFlashcardsForToday", {u(3), u(50), u(0), none},
            "GetFlashcardsForTodayEvent", "getFlashcardsForToday", "Flashcards", today,
            W("getFlashcardsForToday", "GET", "/api/folders/3/today", {{"limit", "50"}, {"offset", "0"}, {"include", kToday}}));
        // An explicit limit of 0 replaces the default of 50 and is sent as it is. The event type
        // is again the background form.
        row("Learn screen", make<GetFlashcardsForToday>(3u, 0u, 7u, QString("getFlashcardsForTodayBackground"),
                                                         QString("720")),
            "getFlashcardsForToday", {u(3), u(0), u(7), s("720")}, "GetFlashcardsForTodayEvent",
            "getFlashcardsForTodayBackground", "Flashcards", today,
            W("getFlashcardsForToday", "GET", "/api/folders/3/today", {{"limit", "0"}, {"offset", "7"}, {"include", kToday}, {"imageSize", "720"}}));
        // limit and offset are inherited from the list base, but the method takes only the folder
        // and the picture size, so neither appears in the request.
        row("", make<GetAllFlashcards>(3u), "getAllFlashcards", {u(3), none}, "GetAllFlashcardsEvent",
            "getAllFlashcards", "Flashcards", props(kList, {"folderId", "imageSize"}),
            W("getAllFlashcards", "GET", "/api/folders/3/all", {{"include", kAll}}));
        // No operation of the API serves it: nothing is sent, and nothing ever answers.
        row("", make<AddFlashcardsForToday>(3u, 10u), "", {}, "AddFlashcardsForTodayEvent", "addFlashcards", "Count",
            props(kJson, {"count"}),
            W());
        // The event types of this call and the next say "Learnunits" where the methods say
        // "Flashcards". Listeners register by this text, so it cannot be adapted to the method
        // names without changing them too.
        row("", make<GetDifficultFlashcards>(3u), "getDifficultFlashcards", {u(3)}, "GetDifficultFlashcardsEvent",
            "getDifficultLearnunits", "Flashcards", props(kJson, {"folderId"}),
            W("getDifficultFlashcards", "GET", "/api/folders/3/hard", {}));
        row("", make<ResetDifficultFlashcards>(3u), "resetDifficultFlashcards", {u(3)},
            "ResetDifficultFlashcardsEvent", "resetDifficultLearnunits", "EmptyObject", props(kJson, {"folderId"}),
            W("resetDifficultFlashcards", "POST", "/api/folders/3/hard/delete", {}));
        row("", make<GetFlashcard>(99u), "getFlashcard", {u(99)}, "GetFlashcardEvent", "getFlashcard", "Flashcard",
            props(kJson, {"id"}),
            W("getFlashcard", "GET", "/api/flashcards/99", {}));
        const QDateTime answered = QDateTime::fromMSecsSinceEpoch(12500, Qt::UTC);
        // The single values are joined into one FlashcardAnswer before the method is called. Two
        // times are sent: "time" is when the answer was given, 12.5 s rounded to 13, and
        // "timestamp" is the moment of sending, taken from the fixed clock.
        row("", make<RespondToFlashcard>(7u, 1u, QString("TEXT"), 800u, answered), "respondToFlashcard",
            {QVariant::fromValue(FlashcardAnswer(7, 1, "TEXT", 800, answered))}, "RespondToFlashcardEvent",
            "respondToFlashcard", "QVariant",
            props(kJson, {"id", "learnAnswer", "learnMode", "thinking", "answerDate", "flashcardAnswer-"}),
            W("respondToFlashcard", "POST", "/api/flashcards/7/answers", {{"note", "1"}, {"mode", "TEXT"}, {"thinking", "800"}, {"time", "13"}, {"timestamp", kTimestamp}}));
        // Flashcard 7 is answered twice. The payload joins id and second, so 7_13 and 7_31 stay
        // distinct where the id alone would not.
        const QList<FlashcardAnswer> answers{answerAt(7, 12500), answerAt(8, 20000), answerAt(7, 31000)};
        // All answers go into one parameter as JSON text. It is compared as text, so the order of
        // the keys and of the answers both count. The timestamp is sent once for the whole batch.
        row("three answers", make<RespondToFlashcardsBatch>(answers), "respondToFlashcardsBatch",
            {QVariant::fromValue(answers)}, "RespondToFlashcardsBatchEvent", "respondToFlashcardsBatch", "QVariant",
            kJson,
            W("respondToFlashcardsBatch", "POST", "/api/flashcards/answers", {{"answers", "[{\"id\":7,\"note\":1,\"mode\":\"TEXT\",\"thinking\":900,\"time\":13,\"payload\":\"7_13\"},{\"id\":8,\"note\":1,\"mode\":\"TEXT\",\"thinking\":900,\"time\":20,\"payload\":\"8_20\"},{\"id\":7,\"note\":1,\"mode\":\"TEXT\",\"thinking\":900,\"time\":31,\"payload\":\"7_31\"}]"}, {"timestamp", kTimestamp}}));
        // An empty batch is still sent, with "[]" as its answers; the command does not suppress
        // it.
        row("no answers", make<RespondToFlashcardsBatch>(QList<FlashcardAnswer>()), "respondToFlashcardsBatch",
            {QVariant::fromValue(QList<FlashcardAnswer>())}, "RespondToFlashcardsBatchEvent",
            "respondToFlashcardsBatch", "QVariant", kJson,
            W("respondToFlashcardsBatch", "POST", "/api/flashcards/answers", {{"answers", "[]"}, {"timestamp", kTimestamp}}));

        // Lesson editing, languages, suggestions, speech and text recognition, pictures.
        row("", make<AddSet>(QString("Zoo"), QString("en"), QString("pl"), true, QVariant(QString("cat - kot"))),
            "addSet", {s("Zoo"), b(true), s("en"), s("pl"), s("cat - kot")}, "AddEditSetEvent", "addEditSet", "Id",
            kJson,
            W("addSet", "POST", "/api/sets", {{"name", "Zoo"}, {"private", "1"}, {"q_lang", "en"}, {"a_lang", "pl"}, {"questions", "\"cat - kot\""}}));
        // The missing questions are an invalid QVariant and are left out. The private flag is
        // written as 0 or 1 for lessons, where AddUser and OCR write false or true.
        row("no questions", make<AddSet>(QString("Zoo"), QString("en"), QString("pl")), "addSet",
            {s("Zoo"), b(false), s("en"), s("pl"), QVariant()}, "AddEditSetEvent", "addEditSet", "Id", kJson,
            W("addSet", "POST", "/api/sets", {{"name", "Zoo"}, {"private", "0"}, {"q_lang", "en"}, {"a_lang", "pl"}}));
        // EditSet offers its values as properties, AddSet does not; its rows therefore expect
        // kJson alone.
        const QStringList editSet = props(kJson, {"id", "name", "isPrivate", "qLang", "aLang", "questions"});
        row("header", make<EditSet>(12, QString("Zoo"), QString("en"), QString("pl"), true), "editSet",
            {u(12), s("Zoo"), b(true), s("en"), s("pl"), QVariant()}, "NullEvent", "nullEvent", "EmptyObject", editSet,
            W("editSet", "POST", "/api/sets/12/put", {{"name", "Zoo"}, {"private", "1"}, {"q_lang", "en"}, {"a_lang", "pl"}}));
        // Absent texts are dropped, but the flag cannot be absent, so private=0 goes out together
        // with the questions. The questions are encoded as JSON, which puts quotation marks around
        // a plain text.
        row("dictated", make<EditSet>(12, QString(), QString(), QString(), false, QVariant(QString("a - b"))),
            "editSet", {u(12), none, b(false), none, none, s("a - b")}, "NullEvent", "nullEvent", "EmptyObject",
            editSet,
            W("editSet", "POST", "/api/sets/12/put", {{"private", "0"}, {"questions", "\"a - b\""}}));
        row("", make<DeleteSet>(12u), "deleteSet", {u(12)}, "DeleteSetEvent", "deleteSet", "EmptyObject",
            props(kJson, {"id"}),
            W("deleteSet", "POST", "/api/sets/12/delete", {}));
        const QStringList addFlashcard = props(kJson, {"id", "qText", "aText", "qImage"});
        // The first argument is the lesson the flashcard is added to, and it ends up in the path.
        // In EditFlashcard the same position holds the id of the flashcard itself.
        row("with picture", make<AddFlashcard>(12u, QString("cat"), QString("kot"), QString("/img/cat.png")),
            "addFlashcard", {u(12), s("cat"), s("kot"), s("/img/cat.png")}, "AddEditFlashcardEvent",
            "addEditFlashcard", "Id", addFlashcard,
            W("addFlashcard", "POST", "/api/sets/12/flashcards", {{"q_text", "cat"}, {"a_text", "kot"}, {"q_image", "/img/cat.png"}}));
        row("no picture", make<AddFlashcard>(12u, QString("cat"), QString("kot")), "addFlashcard",
            {u(12), s("cat"), s("kot"), none}, "AddEditFlashcardEvent", "addEditFlashcard", "Id", addFlashcard,
            W("addFlashcard", "POST", "/api/sets/12/flashcards", {{"q_text", "cat"}, {"a_text", "kot"}}));
        // Null and empty are told apart here: the null question is not sent and so stays
        // unchanged, while the empty picture is sent as an empty q_image to remove it.
        row("picture removed, question unchanged", make<EditFlashcard>(99u, QString(), QString("kot"), QString("")),
            "editFlashcard", {u(99), none, s("kot"), s("")}, "NullEvent", "nullEvent", "EmptyObject",
            props(kJson, {"id", "qText", "aText", "qImage"}),
            W("editFlashcard", "POST", "/api/flashcards/99/put", {{"a_text", "kot"}, {"q_image", ""}}));
        row("", make<DeleteFlashcard>(99u), "deleteFlashcard", {u(99)}, "DeleteFlashcardEvent", "deleteFlashcard",
            "EmptyObject", props(kJson, {"id"}),
            W("deleteFlashcard", "POST", "/api/flashcards/99/delete", {}));
        // The operation is named differently from the method, and the order is one JSON text,
        // "[5,3]", not numbered parameters.
        row("", make<UpdateFlashcardsOrder>(QVariantList{5, 3}), "updateFlashcardsOrder", {list({5, 3})}, "NullEvent",
            "nullEvent", "EmptyObject", props(kJson, {"order"}),
            W("reorderFlashcards", "POST", "/api/flashcards/order/put", {{"order", "[5,3]"}}));
        row("", make<GetLanguages>(QString("32")), "getLanguages", {s("32")}, "GetLanguagesEvent", "getLanguages",
            "Language", props(kJson, {"imageSize"}),
            W("getLanguages", "GET", "/api/data/langs", {{"imageSize", "32"}}));
        // The limit defaults to 3 and reaches the method as a signed number, hence i(3). The
        // values are not offered as properties, unlike those of EnrichTranslate.
        row("default limit", make<EnrichComplete>(QString("hou"), QString("en")), "enrichComplete",
            {s("hou"), s("en"), i(3)}, "EnrichCompleteEvent", "enrichComplete", "EnrichedText", kJson,
            W("enrichComplete", "GET", "/api/enrich/complete", {{"text", "hou"}, {"lang", "en"}, {"limit", "3"}}));
        const QStringList translate = props(kJson, {"text", "lang", "limit", "toLang"});
        row("default limit", make<EnrichTranslate>(QString("house"), QString("en"), QString("pl")), "enrichTranslate",
            {s("house"), s("en"), s("pl"), i(3)}, "EnrichTranslateEvent", "enrichTranslate", "EnrichedText", translate,
            W("enrichTranslate", "GET", "/api/enrich/translate", {{"text", "house"}, {"lang", "en"}, {"to_lang", "pl"}, {"limit", "3"}}));
        // The constructor takes an unsigned limit, but the method receives it signed, so 1u is
        // expected as i(1).
        row("limit 1", make<EnrichTranslate>(QString("house"), QString("en"), QString("pl"), 1u), "enrichTranslate",
            {s("house"), s("en"), s("pl"), i(1)}, "EnrichTranslateEvent", "enrichTranslate", "EnrichedText", translate,
            W("enrichTranslate", "GET", "/api/enrich/translate", {{"text", "house"}, {"lang", "en"}, {"to_lang", "pl"}, {"limit", "1"}}));
        // Always 7 pictures, between lang2 and the picture size.
        row("", make<EnrichImages>(QString("cat"), QString("en"), QString("720"), QString("kot"), QString("pl")),
            "enrichImages", {s("cat"), s("en"), s("kot"), s("pl"), i(7), s("720")}, "EnrichImagesEvent",
            "enrichImages", "ImageUrl", props(kJson, {"text", "lang", "imageSize", "text2", "lang2"}),
            W("enrichImages", "GET", "/api/enrich/images", {{"text", "cat"}, {"lang", "en"}, {"limit", "7"}, {"imageSize", "720"}, {"text2", "kot"}, {"lang2", "pl"}}));
        // The length 9 is given because the data holds a zero byte, at which a plain literal would
        // end. Base64 turns the 9 bytes into 12 characters, and the zero survives in them.
        row("default format", make<SpeechToText>(QByteArray("RIFF\0WAVE", 9), QString("en")), "speechToText",
            {QVariant(QByteArray("RIFF\0WAVE", 9)), s("en"), s("wav")}, "SpeechToTextEvent", "speechToText",
            "RecognizedSpeech", props(kJson, {"recording", "lang", "format"}),
            W("speechToText", "POST", "/api/enrich/speechToText", {{"content", "UklGRgBXQVZF"}, {"lang", "en"}, {"format", "wav"}}));
        // The name goes before the content.
        row("default format", make<OCR>(QByteArray("\xFF\xD8jpeg"), QString("Page 1"), QString("en"), QString("pl"), true),
            "ocr", {s("Page 1"), QVariant(QByteArray("\xFF\xD8jpeg")), s("en"), s("pl"), b(true), s("jpg")}, "OCREvent",
            "imageOCR", "RecognizedImage", props(kJson, {"name", "content", "qLang", "aLang", "isPrivate", "format"}),
            W("ocr", "POST", "/api/enrich/ocr", {{"content", "/9hqcGVn"}, {"q_lang", "en"}, {"a_lang", "pl"}, {"private", "true"}, {"format", "jpg"}, {"name", "Page 1"}}));
        // The id is signed and goes into the path unchanged, minus sign included.
        row("", make<OCRStatus>(-4), "ocrStatus", {i(-4)}, "OCREvent", "imageOCR", "RecognizedImage",
            props(kJson, {"id"}),
            W("ocrStatus", "GET", "/api/enrich/ocr/-4", {}));
        // The link is completed with the site address set in initTestCase and the space is encoded
        // as %20 before the method sees it. Binary commands have no data class, so the expected
        // type is empty and resultDataType is not among the properties.
        row("relative link", make<LoadImage>(QString("/img/a b.png")), "binaryGet",
            {s("https://site.test/img/a%20b.png")}, "LoadImageEvent", "binaryImage", "",
            {"link", "resultEvent-", "resultEventType-"},
            W("binaryGet", "GET", "https://site.test/img/a%20b.png", {}, true));
        // An absolute link is left as it is. The event type given to the constructor separates
        // pictures fetched ahead from those a screen waits for.
        row("prefetch", make<LoadImage>(QString("https://cdn.test/a.png"), LoadImageEvent::IMAGE_IN_BACKGROUND),
            "binaryGet", {s("https://cdn.test/a.png")}, "LoadImageEvent", "backgroundImage", "",
            {"link", "resultEvent-", "resultEventType-"},
            W("binaryGet", "GET", "https://cdn.test/a.png", {}, true));
        // The plain download command, used directly and not through a subclass. This row is what
        // covers BinaryDataCommand in the last slot.
        row("recording", make<BinaryDataCommand>(QString("https://cdn.test/a.mp3"), BinaryDataEvent::SOUND),
            "binaryGet", {s("https://cdn.test/a.mp3")}, "BinaryDataEvent", "binarySound", "",
            {"link", "resultEvent-", "resultEventType-"},
            W("binaryGet", "GET", "https://cdn.test/a.mp3", {}, true));
    }
    // Follows one row in two passes. The first looks at the command itself and at the method and
    // arguments it gives to a recording API; the second sends a new command through the real
    // implementation up to the transfer and turns the result into an HTTP method and URL.
    void calls() {
        QFETCH(Make, create);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, eventClass);
        QFETCH(QString, eventType);
        QFETCH(QString, dataType);
        QFETCH(QStringList, properties);
        QFETCH(Wire, wire);

        std::shared_ptr<QuarnCommand> command = create();
        QCOMPARE(command->resultEventName(), eventClass);
        // An event built from an empty result is enough to read its type. The type is fixed by the
        // command and does not depend on the reply.
        QCOMPARE(command->createResultEvent({})->type(), eventType);
        // Read by name because binary commands do not have this property; for them property()
        // gives an invalid QVariant, whose text is empty like the expected one.
        QCOMPARE(command->property("resultDataType").toString(), dataType);
        QCOMPARE(publicProperties(*command), properties);

        RecordingMiraboApi api;
        command->call(api, CallMode::SYSTEM);
        // Exactly one method per command, or none for the call that no operation serves. A second
        // invocation would go unnoticed if only the last one were inspected.
        QCOMPARE(api.invocations.size(), size_t(method.isEmpty() ? 0 : 1));
        if (method.isEmpty()) {
            QVERIFY(!command->hasResponder()); // nobody took the request: it can never be answered
            QVERIFY(wire.operation.isEmpty());
            return;
        }
        QCOMPARE(api.last().method, method);
        QVERIFY(api.last().responder);
        const QVariantList& actual = api.last().arguments;
        // The sizes are checked before the loop, which would otherwise read past the end when an
        // argument is missing. The message lists what was really passed.
        QVERIFY2(actual.size() == arguments.size(), qPrintable(show(actual)));
        for (qsizetype a = 0; a < arguments.size(); ++a)
            QVERIFY2(sameArgument(actual[a], arguments[a]),
                     qPrintable(QStringLiteral("argument %1: %2 instead of %3").arg(a).arg(show({actual[a]}),
                                                                                            show({arguments[a]}))));

        // The same call through the real implementation, as far as the dispatch road.
        WireRecorder impl;
        // The token ends one day after kNow, the moment that now() of the recorder reports, so the
        // real date plays no part.
        impl.tokenAcquired(AuthToken(QStringLiteral("t"), kNow.addDays(1))); // sign-out needs one
        // A new command is built because the first has already been sent. It may die at the end of
        // this line, since the recorder keeps copies of the name and the parameters.
        create()->call(impl, CallMode::SYSTEM);
        QCOMPARE(impl.sent.size(), 1);
        const WireRecorder::Sent& sent = impl.sent.first();
        QCOMPARE(sent.name, wire.operation);
        // Downloads go through the binary service and everything else through the compressed one;
        // no row expects another kind.
        QCOMPARE(sent.kind, wire.binary ? ServiceKind::Binary : ServiceKind::Gzip);
        const CallDetails details =
            ServiceUtil::getCallDetails(MiraboApiImpl::serviceDescription(), sent.name, sent.urlParams, kEndpoint);
        QCOMPARE(details.method, wire.httpMethod);
        QCOMPARE(details.url, wire.url);
        QCOMPARE(sorted(sent.params), sorted(wire.params));
    }

    // The registry is what rebuilds commands from stored data, so each class must be found by its
    // full name and be creatable without arguments.
    void registration() {
        registerCallTypes();
        registerCallTypes(); // a second time changes nothing
        // These classes are registered under their full name only. Anything not listed must have
        // its bare name as alias, so a new class without an alias has to be added here.
        const QSet<QString> withoutAlias{"RespondToFlashcardsBatch", "LoadImage", "OCR", "OCRStatus",
                                         "EnrichComplete", "EnrichTranslate", "EnrichImages", "SpeechToText",
                                         "BinaryDataCommand"};
        auto& registry = platform::TypeRegistry::instance();
        for (const QMetaObject* meta : callClasses()) {
            const QString fullName = QString::fromLatin1(meta->className());
            const QString bare = fullName.section(QStringLiteral("::"), -1);
            const platform::TypeDescription* type = registry.findByName(fullName);
            QVERIFY2(type, meta->className());
            // QString() and an empty text compare as equal, so the check accepts either form for a
            // class without alias.
            QCOMPARE(type->alias, withoutAlias.contains(bare) ? QString() : bare);
            if (!type->alias.isEmpty())
                QCOMPARE(registry.findByAlias(bare), type);
            // Rebuilt with the default constructor, ready to send.
            const std::shared_ptr<QObject> object = registry.createObject(*type);
            QVERIFY(object);
            // The addresses of the meta objects are compared, so a factory that builds a base
            // class instead would fail here.
            QCOMPARE(object->metaObject(), meta);
            auto* command = qobject_cast<QuarnCommand*>(object.get());
            QVERIFY(command);
            // A command holds its responder until it is sent. Having one after the default
            // constructor shows that a rebuilt object does not need further preparation.
            QVERIFY(command->hasResponder());
        }
    }

    // A report waiting in the persisted queue is stored as its read-write properties and rebuilt
    // with the default constructor; sending it reaches the service with the same values.
    void persistedReportsComeBackComplete_data() {
        // Every value is set in these rows and none equals a default, so a property that is lost
        // on the way shows up as a wrong argument.
        QTest::addColumn<Make>("create");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("ReportError") << make<ReportError>(QString("it broke"), ReportError::TYPE_USER, QString("x1"))
                                     << "reportError" << QVariantList{s("it broke"), s("user"), s("x1")};
        QTest::newRow("ReportFlashcard") << make<ReportFlashcard>(17u, QString("typo")) << "reportFlashcard"
                                         << QVariantList{u(17), s("typo")};
        // Flashcards saved while the service cannot be reached wait in the same queue.
        QTest::newRow("AddFlashcard")
            << make<AddFlashcard>(12u, QString("dom"), QString("house"), QString("https://pics.test/1.jpg"))
            << "addFlashcard" << QVariantList{u(12), s("dom"), s("house"), s("https://pics.test/1.jpg")};
        QTest::newRow("EditFlashcard")
            << make<EditFlashcard>(31u, QString("kot"), QString("cat"), QString("https://pics.test/2.jpg"))
            << "editFlashcard" << QVariantList{u(31), s("kot"), s("cat"), s("https://pics.test/2.jpg")};
    }
    // Imitates the queue with a plain map: the properties are read from the original, a new object
    // is made by alias, and the values are written into it before it is sent.
    void persistedReportsComeBackComplete() {
        QFETCH(Make, create);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        // Called again so that this test also works when it is run alone; repeated registration
        // has no further effect.
        registerCallTypes();
        auto& registry = platform::TypeRegistry::instance();
        const std::shared_ptr<QuarnCommand> original = create();
        // Callbacks are no properties and cannot be stored. The original gets one so that the two
        // objects differ, and the rebuilt command is later expected to have no fault callback.
        original->addCallback([](platform::Event&) { return true; });
        const platform::TypeDescription* type = registry.findForObject(original.get());
        QVERIFY(type);
        // Only persisted properties are kept. Derived ones such as resultEvent are read-only, and
        // objectName belongs to QObject and not to the request.
        QVariantMap stored;
        for (const platform::PropertyDescription& p : type->properties)
            if (p.isPersisted() && p.name != "objectName")
                stored.insert(QString::fromLatin1(p.name), registry.readProperty(original.get(), p));

        // Looked up by alias, so only classes that have one can take this road. That is why
        // renaming an alias would strand entries already stored under the old one.
        const std::shared_ptr<QObject> revived = registry.createObject(*registry.findByAlias(type->alias));
        // Each write must succeed. A property whose setter is missing or whose type cannot be
        // converted fails here, before the arguments are compared.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QVERIFY(registry.writeProperty(revived.get(), *type->property(it.key()), it.value()));
        auto* command = qobject_cast<QuarnCommand*>(revived.get());
        QVERIFY(!command->hasFaultCallback());
        RecordingMiraboApi api;
        command->call(api, CallMode::POSTPONABLE);
        QCOMPARE(api.last().method, method);
        // Plain equality is enough because no argument in these rows is null; the distinction made
        // by sameArgument is not needed.
        QCOMPARE(api.last().arguments, arguments);
    }

    // The flag is read in call(), not in the constructor. Each command is built with one value and
    // switched before sending, and the method must follow the later value, whether it was set by
    // the setter or by property name.
    void foldersChooseTheGuestFormWhenSent() {
        RecordingMiraboApi api;
        auto folders = std::make_shared<GetFolders>(false);
        folders->setIsLoggedIn(true);
        folders->call(api, CallMode::BACKGROUND);
        QCOMPARE(api.last().method, QStringLiteral("getFolders"));
        auto guest = std::make_shared<GetFolders>(true);
        guest->setProperty("isLoggedIn", false);
        guest->call(api, CallMode::BACKGROUND);
        QCOMPARE(api.last().method, QStringLiteral("getFoldersAnonymous"));

        auto sets = std::make_shared<GetSetsInFolder>(8u);
        sets->setIsLoggedIn(false);
        sets->call(api, CallMode::BACKGROUND);
        QCOMPARE(api.last().method, QStringLiteral("getSetsInFolderAnonymous"));
        // Switching to the guest form keeps the other arguments: the folder id and the default
        // size of 180 are passed as before.
        QCOMPARE(api.last().arguments, (QVariantList{u(8), s("180")}));
    }

    // The setters work until the moment of sending. The limit of 0 has to replace the default of
    // 50 and must not be taken for unset.
    void propertiesAreReadWhenSent() {
        RecordingMiraboApi api;
        auto all = std::make_shared<GetAllFlashcards>(3u);
        all->setImageSize(QStringLiteral("90,720"));
        all->call(api, CallMode::SYSTEM);
        QCOMPARE(api.last().arguments, (QVariantList{u(3), s("90,720")}));

        auto today = std::make_shared<GetFlashcardsForToday>(3u);
        today->setLimit(0);
        today->setOffset(12);
        today->call(api, CallMode::SYSTEM);
        QCOMPARE(api.last().arguments, (QVariantList{u(3), u(0), u(12), none}));
    }

    void respondToFlashcardAnswer() {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(12500, Qt::UTC);
        RespondToFlashcard dated(7, LearnAnswer::WRONG, LearnMode::CHOOSE, 640, at);
        const FlashcardAnswer first = dated.flashcardAnswer();
        // The read-only property and the method must give the same answer. The fixed date makes
        // this possible, since two undated answers could differ in time.
        QCOMPARE(first, dated.property("flashcardAnswer").value<FlashcardAnswer>());
        QCOMPARE(first.payload(), QStringLiteral("7_13"));
        QCOMPARE(first.note, 0u);
        QCOMPARE(first.mode, QStringLiteral("CHOOSE"));
        QCOMPARE(first.thinking, 640u);

        // Without a date the answer is given at the moment it is made, that is when sent.
        auto undated = std::make_shared<RespondToFlashcard>(7u, LearnAnswer::CORRECT, LearnMode::TEXT, 100u);
        // The two readings enclose the call. The command was built before the first one, so an
        // answer dated at construction could fall outside the range.
        const QDateTime before = QDateTime::currentDateTime();
        RecordingMiraboApi api;
        undated->call(api, CallMode::SYSTEM);
        const QDateTime after = QDateTime::currentDateTime();
        const auto sent = api.last().arguments.value(0).value<FlashcardAnswer>();
        QVERIFY(sent.timeDate >= before && sent.timeDate <= after);
        QCOMPARE(sent.id, 7u);
    }

    void answerBatch() {
        // The batch sends its own list of the answers, in their order.
        QList<FlashcardAnswer> queue{answerAt(7, 12500), answerAt(8, 1000), answerAt(7, 15000)};
        auto batch = std::make_shared<RespondToFlashcardsBatch>(queue);
        // Changes the list of the caller after the batch was built. Three answers are still sent,
        // which shows that the batch does not look back at this list.
        queue.append(answerAt(9, 1));
        RecordingMiraboApi api;
        batch->call(api, CallMode::FORCE_CALL);
        const auto sent = api.last().arguments.value(0).value<QList<FlashcardAnswer>>();
        QCOMPARE(sent.size(), 3);
        // Seconds in the payloads: 12500 ms rounds to 13, while 1000 and 15000 are exact and give
        // 1 and 15.
        QCOMPARE(sent[0].payload(), QStringLiteral("7_13"));
        QCOMPARE(sent[1].payload(), QStringLiteral("8_1"));
        QCOMPARE(sent[2].payload(), QStringLiteral("7_15"));

        // The reply names the payloads taken; "etag" never counts as one.
        CommandProbe probe(*batch);
        RpcResultEvent reply;
        reply.statusCode = 200;
        // Answers 7_13 and 7_15 are named and 8_1 is not, so the event must list two payloads
        // although three answers were sent. A duplicate counts as taken.
        reply.body = R"({"7_13":"ok","7_15":"duplicate"})";
        reply.headers.insert(QStringLiteral("ETag"), QStringLiteral("\"b1\""));
        api.last().responder->result(reply);
        // Waits with the event loop running, because the answer need not arrive within the call to
        // result().
        QTRY_VERIFY(probe.answered());
        auto* event = probe.causeAs<RespondToFlashcardsBatchEvent>();
        QVERIFY(event);
        QStringList payloads = event->payloads();
        // The payloads come from the keys of a map, so their order is not part of the check.
        payloads.sort();
        QCOMPARE(payloads, (QStringList{"7_13", "7_15"}));
        QCOMPARE(event->statusForPayload(QStringLiteral("7_15")), QStringLiteral("duplicate"));
        // The header did reach the result, under the lower-case name "etag". Without this line its
        // absence from the payloads could simply mean that it was never added.
        QVERIFY(probe.result().toMap().contains(QStringLiteral("etag")));
    }

    // A recognition job: the first reply names the job and when to ask again; each poll is a new
    // OCRStatus of that id.
    void textRecognitionPolling() {
        RecordingMiraboApi api;
        auto ocr = std::make_shared<OCR>(QByteArray("\xFF\xD8..."), QStringLiteral("Page"), QStringLiteral("en"),
                                         QStringLiteral("pl"), false);
        // Both commands write into this one object through their callbacks, so it has to outlive
        // them. It holds the latest reply in full, not a merged state.
        RecognizedImage state;
        ocr->addCallback([&state](OCREvent& e) { state = e.status(); });
        ocr->call(api, CallMode::REQUIRED);
        RpcResultEvent reply;
        reply.statusCode = 200;
        reply.body = R"({"id":41,"status":"processing","text":"Reading","delay":1500,"percent":30})";
        api.last().responder->result(reply);
        // The job is known only after the reply has been processed. Until then the id keeps its
        // initial value, and the macro waits for 41.
        QTRY_COMPARE(state.id, 41);
        QCOMPARE(state.delay, 1500);
        QCOMPARE(state.percent, 30);

        // The id from the first reply is all that the poll needs. An OCR command is not sent
        // again, as that would upload the picture a second time.
        auto poll = std::make_shared<OCRStatus>(state.id);
        poll->addCallback([&state](OCREvent& e) { state = e.status(); });
        poll->call(api, CallMode::REQUIRED);
        QCOMPARE(api.last().method, QStringLiteral("ocrStatus"));
        QCOMPARE(api.last().arguments, QVariantList{i(41)});
        // The same reply object is used again with a new body; the status code 200 is still set.
        // This body has no delay and names the finished lesson.
        reply.body = R"({"id":41,"status":"success","set":{"id":300,"name":"Page"}})";
        api.last().responder->result(reply);
        QTRY_COMPARE(state.status, RecognizedImage::STATUS_SUCCESS);
        QCOMPARE(state.set.id, 300u);
        // Both requests have been answered, so none may be left open. The count starts from 0
        // because init() resets it.
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    // The reply forms of the data classes: a list of records, a parsed object, a list of texts,
    // a wrapped list.
    void replies_data() {
        // The last column is a short text that replies() derives from the event, so replies of
        // different shapes can be compared in one way.
        QTest::addColumn<Make>("create");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("check");
        QTest::newRow("languages") << make<GetLanguages>(QString("32"))
                                   << QByteArray(R"([{"code":"en","name":"English"},{"code":"pl","name":"Polish"}])")
                                   << "en,pl";
        // The expected "true" is the text of a JSON flag, read back from the map of the
        // configuration event.
        QTest::newRow("configuration") << make<ServerConfig>() << QByteArray(R"({"actionSpeechToText":true})")
                                       << "true";
        QTest::newRow("suggestions") << make<GetSearchSuggestions>(QString("do"), 10u)
                                     << QByteArray(R"(["dog","door"])") << "dog,door";
        QTest::newRow("categories") << make<GetCategories>() << QByteArray(R"([{"id":1,"name":"Animals"}])")
                                    << "Animals";
        // No value of this reply is inspected. The expected text is the event type, which is
        // enough to show that the sign-in ended in its own event.
        QTest::newRow("sign-in check") << make<LogIn>(QString("ann"), QString("pw"))
                                       << QByteArray(R"({"user":"ann"})") << "login";
    }
    void replies() {
        QFETCH(Make, create);
        QFETCH(QByteArray, body);
        QFETCH(QString, check);
        const std::shared_ptr<QuarnCommand> command = create();
        // Attached before the command is sent, so it cannot miss the answer.
        CommandProbe probe(*command);
        RecordingMiraboApi api;
        command->call(api, CallMode::SYSTEM);
        RpcResultEvent reply;
        reply.statusCode = 200;
        reply.body = body;
        api.last().responder->result(reply);
        QTRY_VERIFY(probe.answered());
        const platform::EventPtr& event = probe.cause();
        QString seen;
        // The class of the event decides how its content becomes text, for example "en,pl" from
        // two languages. An event of an unexpected class falls through to its type, which then
        // appears in the failure message next to the expected value.
        if (auto* e = dynamic_cast<GetLanguagesEvent*>(event.get())) {
            QStringList codes;
            for (const Language& l : e->langs())
                codes << l.code;
            seen = codes.join(',');
        } else if (auto* e = dynamic_cast<ServerConfigEvent*>(event.get())) {
            seen = e->config().value(QStringLiteral("actionSpeechToText")).toString();
        } else if (auto* e = dynamic_cast<GetSearchSuggestionsEvent*>(event.get())) {
            seen = e->results().join(',');
        } else if (auto* e = dynamic_cast<GetCategoriesEvent*>(event.get())) {
            // value(0) gives an empty category when the list is empty, so a failed parse ends as a
            // mismatch and not as an access past the end.
            seen = e->categories().categories.value(0).name;
        } else {
            seen = event->type();
        }
        QCOMPARE(seen, check);
    }

    // The service answers with a bare array, while the data class needs an object. The array text
    // is placed under "categories" unchanged, spaces included.
    void categoriesWrapping() {
        QCOMPARE(GetCategories::encapsulate(QStringLiteral("[1, 2]")), QStringLiteral("{\"categories\":[1, 2]}"));
    }

    // Runs after calls, whose data function filled m_covered.
    void everyCallClassHasARow() {
        // When only this slot is run, calls_data has not filled the set and each class would look
        // uncovered, so the test is skipped.
        if (m_covered.isEmpty())
            QSKIP("needs the rows of calls");
        // A fixed count catches a class that was dropped from callClasses(), which the loop below
        // cannot notice because it only visits what is listed.
        QCOMPARE(callClasses().size(), 52); // 51 call classes and the plain download
        for (const QMetaObject* meta : callClasses())
            QVERIFY2(m_covered.contains(QString::fromLatin1(meta->className())), meta->className());
    }
};

// No widgets are used, so a QCoreApplication is enough; it supplies the event loop that the
// waiting checks rely on.
QTEST_GUILESS_MAIN(TestCallClasses)
#include "tst_callclasses.moc"
