/*
 * Declares the remote calls as an abstract class, so that commands depend on the operations and
 * not on how requests are sent. A command's doCall picks one method and passes its responder with
 * the arguments; the outcome travels back through result() or fault() of that responder to the
 * command. The shared pointer also carries ownership: while the request is out the responder holds
 * the command, so an implementation has to keep the pointer until it has answered.
 */
#pragma once

#include "client/model/FlashcardAnswer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace client {

// A forward declaration is enough, since a shared_ptr to an incomplete type can be declared and
// passed on.
class MiraboResponder;

// The remote operations of the learning service, one method per operation. Commands know it only
// as the type that call() hands to doCall(); the implementation lives in api/internal.
//
// Every method takes the command's responder first and answers only through it, never by a return
// value. A null QString is an absent text: its parameter is not sent at all.
class MiraboApi {
public:
    using Responder = std::shared_ptr<MiraboResponder>;

    // Virtual, so that an implementation deleted through this type is destroyed whole.
    virtual ~MiraboApi() = default;

    // Default arguments follow the static type: a call through MiraboApi passes the 0 given here,
    // whatever default an override declares.
    virtual void getSearchSuggestions(Responder responder, const QString& query, quint32 limit = 0) = 0;
    virtual void getCategories(Responder responder) = 0;
    // limit comes before offset and both are quint32, so a swap compiles: (responder, 20, 40, ...)
    // is limit 20 and offset 40.
    virtual void getPackages(Responder responder, quint32 limit, quint32 offset, bool all,
                             const QString& imageSize) = 0;
    virtual void getPackageDetails(Responder responder, quint32 id, const QString& imageSize) = 0;
    virtual void getSets(Responder responder, const QString& query, const QString& tag, quint32 limit,
                         quint32 offset, const QString& imageSize) = 0;
    // With only a responder given, query and tag are null and therefore not sent. Pass a null
    // QString, not an empty literal, to leave one of them out.
    virtual void getMySets(Responder responder, const QString& query = {}, const QString& tag = {},
                           quint32 limit = 0, quint32 offset = 0) = 0;
    virtual void getSetDetails(Responder responder, quint32 id, const QString& imageSize) = 0;
    virtual void getFlashcard(Responder responder, quint32 id) = 0;
    virtual void reportFlashcard(Responder responder, quint32 id, const QString& text) = 0;
    virtual void respondToFlashcard(Responder responder, const FlashcardAnswer& answer) = 0;
    // The whole list goes under one responder, so the command gets one outcome for the batch and
    // not one for each answer.
    virtual void respondToFlashcardsBatch(Responder responder, const QList<FlashcardAnswer>& answers) = 0;
    virtual void getUsers(Responder responder, quint32 limit = 0, quint32 offset = 0) = 0;
    virtual void getUserWithDetails(Responder responder, quint32 id) = 0;
    // Four texts in a row and then two flags: the compiler cannot notice two of them swapped, so a
    // caller has to keep to this order.
    virtual void addUser(Responder responder, const QString& username, const QString& email,
                         const QString& password, const QString& verifyPassword, bool newsletter,
                         bool acceptTerms, const QString& version) = 0;
    virtual void getSetComments(Responder responder, quint32 id, quint32 limit = 0, quint32 offset = 0) = 0;
    virtual void addSetComment(Responder responder, quint32 id, const QString& text) = 0;
    virtual void getFolders(Responder responder, quint32 limit, quint32 offset, const QString& imageSize) = 0;
    // Takes the same parameters as getFolders. No flag tells the two apart, so the calling command
    // decides by the method it picks.
    virtual void getFoldersAnonymous(Responder responder, quint32 limit, quint32 offset,
                                     const QString& imageSize) = 0;
    virtual void getFolderDetails(Responder responder, quint32 id) = 0;
    virtual void addFolder(Responder responder, const QString& name, const QString& desc = {}) = 0;
    // Leaving desc out drops the parameter from the request, which differs from passing a text
    // that is empty but not null.
    virtual void updateFolder(Responder responder, quint32 id, const QString& name,
                              const QString& desc = {}) = 0;
    virtual void deleteFolder(Responder responder, quint32 id) = 0;
    // Folder first, then set, as in deleteSetFromFolder: addSetToFolder(responder, 7, 3) names
    // folder 7 and set 3, and the reverse would compile as well.
    virtual void addSetToFolder(Responder responder, quint32 folderId, quint32 setId) = 0;
    virtual void deleteSetFromFolder(Responder responder, quint32 folderId, quint32 setId) = 0;
    // The folder ids in their new order.
    virtual void updateFoldersOrder(Responder responder, const QVariantList& order) = 0;
    virtual void getSetsInFolder(Responder responder, quint32 folderId, const QString& imageSize) = 0;
    virtual void getSetsInFolderAnonymous(Responder responder, quint32 folderId, const QString& imageSize) = 0;
    virtual void getDifficultFlashcards(Responder responder, quint32 folderId) = 0;
    virtual void resetDifficultFlashcards(Responder responder, quint32 folderId) = 0;
    virtual void getLanguages(Responder responder, const QString& imageSize) = 0;
    virtual void recoverPassword(Responder responder, const QString& username) = 0;
    // Signs in anew: forgets the held token, so that the account request proves the credentials.
    virtual void login(Responder responder) = 0;
    virtual void serverConfig(Responder responder) = 0;
    // imageSize stands behind two defaulted numbers, so a caller that wants to give it has to
    // spell out limit and offset too.
    virtual void getFlashcardsForToday(Responder responder, quint32 folderId, quint32 limit = 0,
                                       quint32 offset = 0, const QString& imageSize = {}) = 0;
    virtual void getAllFlashcards(Responder responder, quint32 folderId, const QString& imageSize = {}) = 0;
    virtual void getPackageProposals(Responder responder, quint32 limit, quint32 offset,
                                     const QString& imageSize) = 0;
    virtual void enrolForPackage(Responder responder, quint32 packageId) = 0;
    virtual void reportError(Responder responder, const QString& text, const QString& type,
                             const QString& typeId = {}) = 0;
    // link is the whole, absolute URL.
    virtual void binaryGet(Responder responder, const QString& link) = 0;
    // Sends only while a token is held; otherwise the responder is never answered.
    virtual void logOut(Responder responder) = 0;
    virtual void getTutorial(Responder responder) = 0;
    // The default for questions is an invalid QVariant; isValid() tells it from a list that is
    // present but empty.
    virtual void addSet(Responder responder, const QString& name, bool isPrivate, const QString& qLang,
                        const QString& aLang, const QVariant& questions = {}) = 0;
    virtual void editSet(Responder responder, quint32 id, const QString& name, bool isPrivate,
                         const QString& qLang, const QString& aLang, const QVariant& questions = {}) = 0;
    virtual void deleteSet(Responder responder, quint32 id) = 0;
    // The id here is the set's, while editFlashcard and deleteFlashcard take the flashcard's own.
    virtual void addFlashcard(Responder responder, quint32 setId, const QString& qText, const QString& aText,
                              const QString& qImage) = 0;
    virtual void editFlashcard(Responder responder, quint32 id, const QString& qText, const QString& aText,
                               const QString& qImage) = 0;
    virtual void deleteFlashcard(Responder responder, quint32 id) = 0;
    virtual void enrichMp3(Responder responder, const QString& text, const QString& lang) = 0;
    // limit is signed and defaults to 3, as in enrichImages and enrichTranslate, whereas the list
    // methods use an unsigned one.
    virtual void enrichComplete(Responder responder, const QString& text, const QString& lang,
                                qint32 limit = 3) = 0;
    // The second text and language come before limit, so changing only the limit means passing
    // both as null: (responder, text, lang, {}, {}, 5).
    virtual void enrichImages(Responder responder, const QString& text, const QString& lang,
                              const QString& text2 = {}, const QString& lang2 = {}, qint32 limit = 3,
                              const QString& imageSize = {}) = 0;
    virtual void enrichTranslate(Responder responder, const QString& text, const QString& lang,
                                 const QString& toLang = {}, qint32 limit = 3) = 0;
    // The recording arrives by reference, so an implementation that uses it after returning needs
    // its own QByteArray; copying one shares the data and is cheap.
    virtual void speechToText(Responder responder, const QByteArray& recording, const QString& lang,
                              const QString& format) = 0;
    // isPrivate follows the two languages here, but precedes them in addSet and editSet.
    virtual void ocr(Responder responder, const QString& name, const QByteArray& content, const QString& qLang,
                     const QString& aLang, bool isPrivate, const QString& format) = 0;
    // This id is signed, unlike the quint32 ids of sets, folders and flashcards.
    virtual void ocrStatus(Responder responder, qint32 id) = 0;
    // The flashcard ids in their new order.
    virtual void updateFlashcardsOrder(Responder responder, const QVariantList& order) = 0;
};

} // namespace client
