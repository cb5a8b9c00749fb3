#pragma once

#include "client/model/Folder.h"
#include "client/model/Set.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace client {
class QuarnCommand;
} // namespace client

namespace app {

class QuarnContext;

// The offline guards and filters of the screens, over the reachability flag of the context and
// the current user's response cache.
class OfflineHelper {
public:
    static constexpr auto DEFAULT_UNAVAILABLE_KEY = "offline.function_unavailable";
    static constexpr auto DEFAULT_NO_DATA_KEY = "offline.no_data";

    // Online, or when `needed` is given and cached: runs the action at once. Otherwise the short
    // toast of the key.
    static void doIfOnline(QuarnContext& context, const std::function<void()>& action,
                           client::QuarnCommand* needed = nullptr,
                           const QString& toastKey = QString::fromLatin1(DEFAULT_UNAVAILABLE_KEY));
    // ContextUtils::fromCacheIfOffline in REQUIRED mode; when nothing can answer, the short toast
    // of the key and false.
    static bool fromCacheIfOffline(QuarnContext& context, const std::shared_ptr<client::QuarnCommand>& command,
                                   const QString& toastKey = QString::fromLatin1(DEFAULT_NO_DATA_KEY),
                                   unsigned mode = 4);

    // Online: the list as it is. Offline: the folders whose day's flashcards or at least one of
    // whose lessons the cache can serve, in their order.
    static QList<client::Folder> filterAvailableFolders(QuarnContext& context, const QList<client::Folder>& folders);
    // Online: the list as it is. Offline: the lessons whose flashcards are cached, in order.
    static QList<client::Set> filterAvailableSets(QuarnContext& context, const QList<client::Set>& sets);
    // What an empty filtered list says: offline, that the content is not available offline.
    static QString emptyListMessage(QuarnContext& context);

    static bool hasOfflineFlashcardsForToday(QuarnContext& context, const client::Folder& folder);
    static bool hasOfflineSetsList(QuarnContext& context, const client::Folder& folder);
    static bool hasOfflineSetFlashcards(QuarnContext& context, const client::Set& set);
    // The folder's lesson list is cached and holds a lesson whose flashcards are cached too. A
    // cached list that cannot be read counts as no content.
    static bool hasOfflineSetsWithContent(QuarnContext& context, const client::Folder& folder);

    // The information pop-up that says what works offline.
    static void showOfflineInfoDialog();

    // The pop-up's title and message, looked up at first use.
    static const QString& title();
    static const QString& message();
};

} // namespace app
