/*
 * Events that carry one page of a result list, read either as bare counters or as the full typed
 * list. A concrete class passes its payload and type down through PageEvent and Cloning to
 * PayloadEvent, and result() decodes the payload when asked. Some classes take a type from the
 * creator, with a default for an empty text; the others fix it, and makeResultEvent() then drops
 * the type it was given.
 */
#pragma once

#include "client/event/ResultEvent.h"
#include "client/model/ResultLists.h"
#include "client/model/VariantValues.h"

namespace client {

// A page of results in result; the type is given by the subclass or the creator.
class AbstractResultListEvent : public Cloning<AbstractResultListEvent, PayloadEvent> {
public:
    AbstractResultListEvent(QVariant result, QString type, bool bubbles = false, bool cancelable = false)
        : Cloning(std::move(result), std::move(type), bubbles, cancelable) {}

    // The page's counters, whichever typed list it is.
    AbstractResultList result() const { return AbstractResultList::fromVariant(data()); }
};

// The page events read result as their own typed list.
template <typename Derived, typename List>
class PageEvent : public Cloning<Derived, AbstractResultListEvent> {
public:
    using Cloning<Derived, AbstractResultListEvent>::Cloning;
    // Hides the base's result(), which is not virtual: through an AbstractResultListEvent
    // reference a caller gets the counters, through the concrete class the typed list. The this->
    // is needed because data() sits in a base that depends on Derived.
    List result() const { return recordFromVariant<List>(this->data()); }
};

// The first template argument must be the class itself, since clone() casts to it; the second sets
// what result() returns.
class GetSetsEvent final : public PageEvent<GetSetsEvent, Sets> {
public:
    static inline const QString GET_SETS = QStringLiteral("getSets");
    static inline const QString GET_MY_SETS = QStringLiteral("getMySets"); // no call uses it

    // An empty type becomes GET_SETS; another text is kept as it is, without a check against the
    // constants above.
    explicit GetSetsEvent(QVariant result = {}, QString type = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), type.isEmpty() ? GET_SETS : type, bubbles, cancelable) {}
};

class GetFoldersEvent final : public PageEvent<GetFoldersEvent, Folders> {
public:
    static inline const QString GET_FOLDERS = QStringLiteral("getFolders");
    static inline const QString GET_FOLDERS_BACKGROUND = QStringLiteral("getFoldersBackground");

    // GET_FOLDERS_BACKGROUND goes through unchanged when given as the type; result() reads the
    // payload the same way in both cases.
    explicit GetFoldersEvent(QVariant result = {}, QString type = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), type.isEmpty() ? GET_FOLDERS : type, bubbles, cancelable) {}
};

// Shares the Flashcards list with GetAllFlashcardsEvent and GetDifficultFlashcardsEvent, so the
// payload's record type does not tell them apart; the class and the event type do.
class GetFlashcardsForTodayEvent final : public PageEvent<GetFlashcardsForTodayEvent, Flashcards> {
public:
    static inline const QString GET_FLASHCARDS_FOR_TODAY = QStringLiteral("getFlashcardsForToday");
    static inline const QString GET_FLASHCARDS_FOR_TODAY_BACKGROUND =
        QStringLiteral("getFlashcardsForTodayBackground");

    explicit GetFlashcardsForTodayEvent(QVariant result = {}, QString type = {}, bool bubbles = false,
                                        bool cancelable = false)
        : PageEvent(std::move(result), type.isEmpty() ? GET_FLASHCARDS_FOR_TODAY : type, bubbles, cancelable) {}
};

class GetAllFlashcardsEvent final : public PageEvent<GetAllFlashcardsEvent, Flashcards> {
public:
    static inline const QString GET_ALL_FLASHCARDS = QStringLiteral("getAllFlashcards");

    explicit GetAllFlashcardsEvent(QVariant result = {}, QString type = {}, bool bubbles = false,
                                   bool cancelable = false)
        : PageEvent(std::move(result), type.isEmpty() ? GET_ALL_FLASHCARDS : type, bubbles, cancelable) {}
};

class GetPackagesEvent final : public PageEvent<GetPackagesEvent, Packages> {
public:
    // Unlike GET_PACKAGE_PROPOSALS, this text does not follow the constant's name; use the
    // constant when comparing.
    static inline const QString GET_PACKAGES = QStringLiteral("packagesList");

    // The second parameter is a flag, not a type, so makeResultEvent() picks its (data, bubbles)
    // form and the type stays fixed.
    explicit GetPackagesEvent(QVariant result = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), GET_PACKAGES, bubbles, cancelable) {}
};

class GetPackageProposalsEvent final : public PageEvent<GetPackageProposalsEvent, Packages> {
public:
    static inline const QString GET_PACKAGE_PROPOSALS = QStringLiteral("getPackageProposals");

    explicit GetPackageProposalsEvent(QVariant result = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), GET_PACKAGE_PROPOSALS, bubbles, cancelable) {}
};

class GetDifficultFlashcardsEvent final : public PageEvent<GetDifficultFlashcardsEvent, Flashcards> {
public:
    static inline const QString GET_DIFFICULT_FLASHCARDS = QStringLiteral("getDifficultLearnunits");

    explicit GetDifficultFlashcardsEvent(QVariant result = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), GET_DIFFICULT_FLASHCARDS, bubbles, cancelable) {}
};

class GetUsersEvent final : public PageEvent<GetUsersEvent, Users> {
public:
    static inline const QString GET_USERS = QStringLiteral("getUsers");

    explicit GetUsersEvent(QVariant result = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), GET_USERS, bubbles, cancelable) {}
};

class GetSetCommentsEvent final : public PageEvent<GetSetCommentsEvent, Comments> {
public:
    // The text starts with "get" although the constant's name does not.
    static inline const QString SET_COMMENTS = QStringLiteral("getSetComments");

    explicit GetSetCommentsEvent(QVariant result = {}, bool bubbles = false, bool cancelable = false)
        : PageEvent(std::move(result), SET_COMMENTS, bubbles, cancelable) {}
};

} // namespace client
