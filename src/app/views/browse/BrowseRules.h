#pragma once

#include "client/model/Flashcard.h"
#include "client/model/Folder.h"
#include "client/model/Set.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// The decisions of the browsing screens that need no widget: what a list shows, where it scrolls
// back to, which learning screen a session opens, the titles and the action-bar buttons.
namespace app {

struct BrowseRules {
    // The folders of a reply as the Learn screen lists them before the offline filter: tutorial
    // folders dropped when the learner hides them.
    static QList<client::Folder> visibleFolders(const QList<client::Folder>& folders, bool hideTutorial);
    // The first own-lessons folder of a reply.
    static std::optional<quint32> firstMySetsFolder(const QList<client::Folder>& folders);

    // The position of the first item with the remembered id; none when the value is unset or no
    // item has that id.
    static std::optional<int> positionOf(const QList<client::Folder>& folders, const QVariant& rememberedId);
    static std::optional<int> positionOf(const QList<client::Set>& sets, const QVariant& rememberedId);

    // The learning screen a session opens in: browsing for the tutorial, else the mode remembered
    // for the session (its registry name), else self evaluation.
    static QString quizScreen(bool tutorial, const QVariant& rememberedPage);

    // The flashcards of the day not yet done, in reply order.
    static QList<client::Flashcard> notDoneToday(const QList<client::Flashcard>& flashcards);

    // A title with the guest and offline markers.
    static QString title(const QString& base, bool guest, bool online);
    static QString titleStyle(bool online);

    // Session identifiers: "p" + folder or course id, "s" + lesson id.
    static QString folderSession(quint32 folderId) { return QStringLiteral("p%1").arg(folderId); }
    static QString lessonSession(quint32 lessonId) { return QStringLiteral("s%1").arg(lessonId); }
    static QString modeKey(const QString& session) { return QStringLiteral("tryb-") + session; }

    // The application's action-bar buttons as the Learn screen sets them: visible (and taking
    // room) or not; a button missing from the map stays as it is.
    static QMap<QString, bool> actionButtons(bool ios, bool signedIn, bool thinVersion, bool showing);
};

} // namespace app
