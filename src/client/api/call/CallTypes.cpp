/*
 * Keeps one table of call classes, from which callClasses() collects the meta-objects and
 * registerCallTypes() fills the type registry. The table and both results are function-local
 * statics, so each is built on first use and only once, even if threads arrive together. A new
 * call class must get a row in the table, or neither function will know it.
 */
#include "client/api/call/CallTypes.h"

#include "client/api/BinaryDataCommand.h"
#include "client/api/call/AccountCalls.h"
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
#include "platform/amf/TypeRegistry.h"

namespace client {

namespace {

// One row of the table. The function pointer has the C++ type built in, which lets a list with a
// single element type register many different classes.
struct Registration {
    const QMetaObject* metaObject;
    void (*add)(bool withAlias);
    bool withAlias;
};

template <typename T>
Registration entry(bool withAlias = true) {
    // The lambda captures nothing, since only then does it convert to the plain pointer in
    // Registration. That is why the alias choice arrives as an argument instead of being captured.
    return {&T::staticMetaObject,
            [](bool alias) {
                // className() includes the namespace, and section() with -1 takes what follows the
                // last "::", so "client::GetFolders" gives the alias "GetFolders". Without an
                // alias a null string is passed.
                const QString fullName = QString::fromLatin1(T::staticMetaObject.className());
                platform::TypeRegistry::instance().registerType<T>(
                    fullName, alias ? fullName.section(QStringLiteral("::"), -1) : QString());
            },
            withAlias};
}

// The row order is also the order of callClasses() and of registration. An entry without an
// argument gets an alias; false leaves it out.
const QList<Registration>& registrations() {
    static const QList<Registration> all{
        // Account, configuration, reports, users and search.
        entry<LogIn>(),
        entry<LogOut>(),
        entry<RecoverPassword>(),
        entry<AddUser>(),
        entry<ServerConfig>(),
        entry<ReportError>(),
        entry<ReportFlashcard>(),
        entry<GetUsers>(),
        entry<GetUserWithDetails>(),
        entry<GetSearchSuggestions>(),
        entry<GetSets>(),
        // Folders, lessons, courses, comments, categories and learning.
        entry<GetFolders>(),
        entry<GetFolderDetails>(),
        entry<AddFolder>(),
        entry<UpdateFolder>(),
        entry<DeleteFolder>(),
        entry<UpdateFoldersOrder>(),
        entry<GetSetsInFolder>(),
        entry<AddSetToFolder>(),
        entry<DeleteSetFromFolder>(),
        entry<GetSetWithDetails>(),
        entry<GetSetComments>(),
        entry<AddSetComment>(),
        entry<GetCategories>(),
        entry<GetPackages>(),
        entry<GetPackageWithDetails>(),
        entry<GetPackageProposals>(),
        entry<EnrolForPackage>(),
        entry<GetFlashcardsForToday>(),
        entry<GetAllFlashcards>(),
        entry<AddFlashcardsForToday>(),
        entry<GetDifficultFlashcards>(),
        entry<ResetDifficultFlashcards>(),
        entry<GetFlashcard>(),
        entry<RespondToFlashcard>(),
        entry<RespondToFlashcardsBatch>(false),
        // Lesson editing, languages, suggestions, speech and text recognition, pictures.
        entry<AddSet>(),
        entry<EditSet>(),
        entry<DeleteSet>(),
        entry<AddFlashcard>(),
        entry<EditFlashcard>(),
        entry<DeleteFlashcard>(),
        entry<UpdateFlashcardsOrder>(),
        entry<GetLanguages>(),
        entry<EnrichComplete>(false),
        entry<EnrichTranslate>(false),
        entry<EnrichImages>(false),
        entry<SpeechToText>(false),
        entry<OCR>(false),
        entry<OCRStatus>(false),
        entry<LoadImage>(false),
        // Downloads by link.
        entry<BinaryDataCommand>(false),
    };
    return all;
}

} // namespace

// The reference stays valid because the list is static, and the pointers refer to static
// meta-objects that the caller must not delete.
const QList<const QMetaObject*>& callClasses() {
    static const QList<const QMetaObject*> classes = [] {
        QList<const QMetaObject*> out;
        for (const Registration& r : registrations())
            out << r.metaObject;
        return out;
    }();
    return classes;
}

void registerCallTypes() {
    // The work sits in the initialiser of a static, so later calls skip the loop and a concurrent
    // first call waits until all types are registered.
    static const bool registered = [] {
        for (const Registration& r : registrations())
            r.add(r.withAlias);
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace client
