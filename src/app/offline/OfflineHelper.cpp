/*
 * Decides what the screens may do and show without a connection. The guards run an action or serve
 * a command, and show a toast when neither the network nor the cache can help. The filters pass
 * lists through unchanged while online; offline they keep an entry only if the cache holds its
 * content, which the hasOffline methods test by building the matching command and looking it up.
 */
#include "app/offline/OfflineHelper.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/SizeUtil.h"
#include "client/api/QuarnCommand.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LessonCalls.h"
#include "client/model/SetsInFolder.h"

namespace app {

namespace {

// Without a native service the message is dropped.
void shortToast(const QString& key) {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(key), false);
}

} // namespace

// The first call fixes the text for the rest of the run, so the strings must be loaded before it.
const QString& OfflineHelper::title() {
    static const QString text = Locale::getString(QStringLiteral("offline.title"));
    return text;
}

const QString& OfflineHelper::message() {
    static const QString text = Locale::getString(QStringLiteral("offline.disclaimer"));
    return text;
}

void OfflineHelper::doIfOnline(QuarnContext& context, const std::function<void()>& action,
                               client::QuarnCommand* needed, const QString& toastKey) {
    // The cache is asked only when offline. The needed command is borrowed and used only during
    // this call, so the caller may keep it on the stack.
    if (context.hasNetConnection() ||
        (needed && ContextUtils::hasInCache(context, *needed))) {
        // An empty action still counts as handled: nothing runs and no toast appears.
        if (action)
            action();
        return;
    }
    shortToast(toastKey);
}

bool OfflineHelper::fromCacheIfOffline(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                       const QString& toastKey, unsigned mode) {
    if (ContextUtils::fromCacheIfOffline(context, command, mode))
        return true;
    shortToast(toastKey);
    return false;
}

QList<client::Folder> OfflineHelper::filterAvailableFolders(QuarnContext& context,
                                                            const QList<client::Folder>& folders) {
    if (context.hasNetConnection())
        return folders;
    QList<client::Folder> kept;
    // The day's flashcards take a single look-up, so they are tried first; the lesson list is read
    // and walked only when they are not cached.
    for (const client::Folder& folder : folders)
        if (hasOfflineFlashcardsForToday(context, folder) || hasOfflineSetsWithContent(context, folder))
            kept.append(folder);
    return kept;
}

QString OfflineHelper::emptyListMessage(QuarnContext& context) {
    return Locale::getString(context.hasNetConnection() ? QStringLiteral("empty_list")
                                                        : QString::fromLatin1(DEFAULT_NO_DATA_KEY));
}

QList<client::Set> OfflineHelper::filterAvailableSets(QuarnContext& context, const QList<client::Set>& sets) {
    if (context.hasNetConnection())
        return sets;
    QList<client::Set> kept;
    for (const client::Set& set : sets)
        if (hasOfflineSetFlashcards(context, set))
            kept.append(set);
    return kept;
}

bool OfflineHelper::hasOfflineFlashcardsForToday(QuarnContext& context, const client::Folder& folder) {
    client::GetFlashcardsForToday command(folder.id);
    return ContextUtils::hasInCache(context, command);
}

bool OfflineHelper::hasOfflineSetsList(QuarnContext& context, const client::Folder& folder) {
    // The login state and list size are part of the command. hasOfflineSetsWithContent builds it
    // from the same arguments, so its check and its read concern the same list; change both
    // together.
    client::GetSetsInFolder command(folder.id, context.isLogged(), SizeUtil::getListSize());
    return ContextUtils::hasInCache(context, command);
}

bool OfflineHelper::hasOfflineSetFlashcards(QuarnContext& context, const client::Set& set) {
    client::GetSetWithDetails command(set.id);
    return ContextUtils::hasInCache(context, command);
}

bool OfflineHelper::hasOfflineSetsWithContent(QuarnContext& context, const client::Folder& folder) {
    if (!hasOfflineSetsList(context, folder))
        return false;
    client::GetSetsInFolder command(folder.id, context.isLogged(), SizeUtil::getListSize());
    const QVariant cached = ContextUtils::cache(context)->get(command);
    // An empty or differently typed value would convert to a default SetsInFolder, so it is turned
    // away before value is called.
    if (!cached.canConvert<client::SetsInFolder>())
        return false;
    const client::Sets sets = cached.value<client::SetsInFolder>().asSets();
    // One cached lesson is enough. If only the second of three is cached, the loop stops there
    // after two look-ups and the folder is kept.
    for (const client::Set& set : sets.items)
        if (hasOfflineSetFlashcards(context, set))
            return true;
    return false;
}

void OfflineHelper::showOfflineInfoDialog() {
    if (NativeUtilService* native = NativeUtilFactory::instance())
        native->createNativeInfoDialog(title(), message());
}

} // namespace app
