/*
 * Turns plain lists, flags and remembered settings into what the browsing screens show. Each
 * function works from its arguments, with text taken from Locale and page names from QuarnViews,
 * and keeps no state between calls. Remembered values come in as QVariant, and an unset or
 * unusable one ends in an empty optional or a default screen, not in an error.
 */
#include "app/views/browse/BrowseRules.h"

#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"

namespace app {

QList<client::Folder> BrowseRules::visibleFolders(const QList<client::Folder>& folders, bool hideTutorial) {
    if (!hideTutorial)
        return folders;
    QList<client::Folder> kept;
    for (const client::Folder& folder : folders)
        if (folder.type != client::Folder::TYPE_TUTORIAL)
            kept << folder;
    return kept;
}

std::optional<quint32> BrowseRules::firstMySetsFolder(const QList<client::Folder>& folders) {
    for (const client::Folder& folder : folders)
        if (folder.type == client::Folder::TYPE_MY_SETS)
            return folder.id;
    return std::nullopt;
}

namespace {

// Shared by both positionOf overloads. The scan stops at the first match, so with ids 7, 9, 12 a
// remembered 9, stored as a number or as the text "9", gives position 1.
template <typename T>
std::optional<int> firstWithId(const QList<T>& items, const QVariant& rememberedId) {
    if (!rememberedId.isValid() || rememberedId.isNull())
        return std::nullopt;
    bool ok = false;
    // Kept at 64 bits: cut down to 32, a remembered 4294967297 would match id 1.
    const qulonglong id = rememberedId.toULongLong(&ok);
    // A failed conversion yields 0, which without this check could match an item whose id is 0.
    if (!ok)
        return std::nullopt;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return int(i);
    return std::nullopt;
}

} // namespace

std::optional<int> BrowseRules::positionOf(const QList<client::Folder>& folders, const QVariant& rememberedId) {
    return firstWithId(folders, rememberedId);
}

std::optional<int> BrowseRules::positionOf(const QList<client::Set>& sets, const QVariant& rememberedId) {
    return firstWithId(sets, rememberedId);
}

QString BrowseRules::quizScreen(bool tutorial, const QVariant& rememberedPage) {
    if (tutorial)
        return QuarnViews::QUIZ_LOOKING;
    // Only a value stored as a string counts as a page name; a number is treated like no value at
    // all and leads to the default below.
    const QString page = rememberedPage.isValid() && rememberedPage.typeId() == QMetaType::QString
                             ? rememberedPage.toString()
                             : QString();
    if (!page.isEmpty()) {
        const QString view = QuarnViews::getViewForPage(page);
        // A remembered name this build does not know starts like a session never learned.
        if (!view.isEmpty())
            return view;
    }
    return QuarnViews::QUIZ_TRUE_FALSE;
}

QList<client::Flashcard> BrowseRules::notDoneToday(const QList<client::Flashcard>& flashcards) {
    QList<client::Flashcard> kept;
    for (const client::Flashcard& card : flashcards)
        if (!card.question.doneToday)
            kept << card;
    return kept;
}

QString BrowseRules::title(const QString& base, bool guest, bool online) {
    QString text = base;
    if (guest)
        text += u' ' + Locale::getString(QStringLiteral("anonymous"));
    if (!online)
        text += u' ' + Locale::getString(QStringLiteral("offline"));
    return text;
}

QString BrowseRules::titleStyle(bool online) {
    return online ? QStringLiteral("h1 mediumFont") : QStringLiteral("h1 mediumFont link");
}

// For a guest on iOS with the screen showing, this gives backButton true and menuButton,
// coursesViewIos and addButton false.
QMap<QString, bool> BrowseRules::actionButtons(bool ios, bool signedIn, bool thinVersion, bool showing) {
    QMap<QString, bool> buttons;
    const bool courses = signedIn && !thinVersion;
    if (ios) {
        // On leaving, backButton stays out of the map, so its last state is kept.
        if (showing)
            buttons.insert(QStringLiteral("backButton"), !signedIn);
        buttons.insert(QStringLiteral("menuButton"), showing && signedIn);
        buttons.insert(QStringLiteral("coursesViewIos"), showing && courses);
    } else {
        // Here showing plays no part: entering and leaving give the same map.
        buttons.insert(QStringLiteral("coursesView"), courses);
    }
    buttons.insert(QStringLiteral("addButton"), signedIn);
    return buttons;
}

} // namespace app
