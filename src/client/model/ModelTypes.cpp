/*
 * Enters the client's model records in the shared platform TypeRegistry, so that they can be found
 * there by name. registerModelTypes() runs its list of add() calls once per process, and add()
 * derives the names from the C++ type itself. A new record type needs its header included above
 * and a line in that list.
 */
#include "client/model/ModelTypes.h"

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
#include "platform/amf/TypeRegistry.h"

namespace client {

namespace {

// The full name is the class's qualified name; the alias, when there is one, its bare name.
template <typename T>
void add(bool withAlias = true) {
    // For Set the meta-type name is "client::Set", and the last section after "::" gives the alias
    // "Set". Renaming a class or its namespace therefore changes the registered names too.
    const QString fullName = QString::fromLatin1(QMetaType::fromType<T>().name());
    const QString alias = withAlias ? fullName.section(QStringLiteral("::"), -1) : QString();
    platform::TypeRegistry::instance().registerType<T>(fullName, alias);
}

} // namespace

// Later calls do nothing: the static's initialiser runs only on the first, and the language makes
// concurrent first calls wait for it.
void registerModelTypes() {
    static const bool registered = [] {
        // Learning content.
        add<Set>();
        add<SetWithDetails>();
        add<Folder>();
        add<Package>();
        add<PackageWithDetails>();
        add<Flashcard>();
        add<Question>();
        add<Meta>();
        add<User>();
        add<UserWithDetails>();
        add<Tag>();
        add<Category>();
        add<Categories>();
        add<Comment>();
        add<Language>();
        add<Gender>();
        // Result pages, answers and transfer records.
        add<AbstractResultList>();
        add<Sets>();
        add<Flashcards>();
        add<Folders>();
        add<Packages>();
        add<Users>();
        add<Comments>();
        add<SetsInFolder>();
        add<FlashcardAnswer>();
        add<Id>();
        add<Count>();
        add<EmptyObject>();
        add<BinaryData>();
        add<ImageData>();
        add<RecognizedImage>();
        add<RecognizedSpeech>();
        // With false the alias passed is a null string, so this type and the next go in under
        // their full names only.
        add<ImageUrl>(false);
        add<EnrichedText>(false);
        // Error bodies.
        add<Fault>();
        add<ValidationFault>();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace client
