/*
 * Events that only report that an operation succeeded. Each derives through Cloning straight from
 * platform::Event, so there is no data() to read, and each fixes its own type. makeResultEvent()
 * reaches them by its last form, passing only the bubbles flag and dropping data and type. A
 * constructor changed to accept a QVariant first could move its class to another of the factory's
 * forms.
 */
#pragma once

#include "client/event/ResultEvent.h"

namespace client {

// Results of operations that succeeded and returned nothing.

class LogInEvent final : public Cloning<LogInEvent, platform::Event> {
public:
    static inline const QString LOGIN = QStringLiteral("login");
    // Cloning inherits the constructors of Event, which is why the type and both flags can be
    // passed straight to it.
    explicit LogInEvent(bool bubbles = false, bool cancelable = false) : Cloning(LOGIN, bubbles, cancelable) {}
};

class DeleteSetEvent final : public Cloning<DeleteSetEvent, platform::Event> {
public:
    static inline const QString DELETE_SET = QStringLiteral("deleteSet");
    // The factory sets only bubbles, so an event made there keeps the default and is not
    // cancelable.
    explicit DeleteSetEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(DELETE_SET, bubbles, cancelable) {}
};

// The event does not say which flashcard it concerns; a handler that needs to know must get that
// from elsewhere.
class DeleteFlashcardEvent final : public Cloning<DeleteFlashcardEvent, platform::Event> {
public:
    static inline const QString DELETE_FLASHCARD = QStringLiteral("deleteFlashcard");
    explicit DeleteFlashcardEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(DELETE_FLASHCARD, bubbles, cancelable) {}
};

class DeleteSetFromFolderEvent final : public Cloning<DeleteSetFromFolderEvent, platform::Event> {
public:
    static inline const QString DELETE_SET_FROM_FOLDER = QStringLiteral("deleteSetFromFolder");
    explicit DeleteSetFromFolderEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(DELETE_SET_FROM_FOLDER, bubbles, cancelable) {}
};

class DeleteFolderEvent final : public Cloning<DeleteFolderEvent, platform::Event> {
public:
    static inline const QString DELETE_FOLDER = QStringLiteral("deleteFolder");
    explicit DeleteFolderEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(DELETE_FOLDER, bubbles, cancelable) {}
};

class UpdateFolderEvent final : public Cloning<UpdateFolderEvent, platform::Event> {
public:
    static inline const QString UPDATE_FOLDER = QStringLiteral("updateFolder");
    explicit UpdateFolderEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(UPDATE_FOLDER, bubbles, cancelable) {}
};

class UpdateFoldersOrderEvent final : public Cloning<UpdateFoldersOrderEvent, platform::Event> {
public:
    static inline const QString UPDATE_FOLDERS_ORDER = QStringLiteral("updateFoldersOrder");
    explicit UpdateFoldersOrderEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(UPDATE_FOLDERS_ORDER, bubbles, cancelable) {}
};

class ResetDifficultFlashcardsEvent final : public Cloning<ResetDifficultFlashcardsEvent, platform::Event> {
public:
    // The text says Learnunits where the constant says Flashcards; compare through the constant,
    // not through a text rebuilt from its name.
    static inline const QString RESET_DIFFICULT_FLASHCARDS = QStringLiteral("resetDifficultLearnunits");
    explicit ResetDifficultFlashcardsEvent(bool bubbles = false, bool cancelable = false)
        : Cloning(RESET_DIFFICULT_FLASHCARDS, bubbles, cancelable) {}
};

// The result of several operations without content; it never bubbles, whatever it is made with.
class NullEvent final : public Cloning<NullEvent, platform::Event> {
public:
    static inline const QString NULL_EVENT = QStringLiteral("nullEvent");
    // The flags are accepted so that makeResultEvent() can construct this class like the others,
    // and are then ignored: NullEvent(true) still passes false for bubbles.
    explicit NullEvent(bool = false, bool = false) : Cloning(NULL_EVENT, false, false) {}
};

} // namespace client
