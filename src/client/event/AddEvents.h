/*
 * Events for operations that answer with an id. Each concrete class fixes its type text and hands
 * the raw id data to AbstractAddEvent, whose id() converts it on request. Cloning supplies
 * clone(), so a copy keeps its concrete class. makeResultEvent() builds the concrete classes
 * through its (data, bubbles) form, and a type passed to it is dropped.
 */
#pragma once

#include "client/event/ResultEvent.h"
#include "client/model/SmallResults.h"
#include "client/model/VariantValues.h"

namespace client {

// The id of the object that the operation created; the type is given by the subclass.
class AbstractAddEvent : public Cloning<AbstractAddEvent, PayloadEvent> {
public:
    // The type has no default here, so a subclass must name its own.
    AbstractAddEvent(QVariant id, QString type, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), std::move(type), bubbles, cancelable) {}

    // The id is decoded anew from the payload at each call and returned by value.
    Id id() const { return recordFromVariant<Id>(data()); }
};

// The class passes itself to Cloning because clone() casts to that argument and copies it; naming
// another class there would break the copy.
class AddUserEvent final : public Cloning<AddUserEvent, AbstractAddEvent> {
public:
    static inline const QString ADD_USER = QStringLiteral("addUser");
    explicit AddUserEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADD_USER, bubbles, cancelable) {}
};

class AddEditSetEvent final : public Cloning<AddEditSetEvent, AbstractAddEvent> {
public:
    static inline const QString ADDEDIT_SET = QStringLiteral("addEditSet");
    explicit AddEditSetEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADDEDIT_SET, bubbles, cancelable) {}
};

class AddEditFlashcardEvent final : public Cloning<AddEditFlashcardEvent, AbstractAddEvent> {
public:
    static inline const QString ADDEDIT_FLASHCARD = QStringLiteral("addEditFlashcard");
    explicit AddEditFlashcardEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADDEDIT_FLASHCARD, bubbles, cancelable) {}
};

class AddSetToFolderEvent final : public Cloning<AddSetToFolderEvent, AbstractAddEvent> {
public:
    static inline const QString ADD_SET_TO_FOLDER = QStringLiteral("addSetToFolder");
    explicit AddSetToFolderEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADD_SET_TO_FOLDER, bubbles, cancelable) {}
};

class AddSetCommentEvent final : public Cloning<AddSetCommentEvent, AbstractAddEvent> {
public:
    static inline const QString ADD_SET_COMMENT = QStringLiteral("addSetComment");
    explicit AddSetCommentEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADD_SET_COMMENT, bubbles, cancelable) {}
};

// A separate class is needed even though the body matches its siblings: resultEventClass() takes
// its name from the class, and that name is part of a command's cache identity.
class AddFolderEvent final : public Cloning<AddFolderEvent, AbstractAddEvent> {
public:
    static inline const QString ADD_FOLDER = QStringLiteral("addFolder");
    explicit AddFolderEvent(QVariant id = {}, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(id), ADD_FOLDER, bubbles, cancelable) {}
};

} // namespace client
