/*
 * Turns each API call into an entry in one list, so that a test can check which request was made
 * and answer it when it likes. Each override only packs its arguments, in declared order, and
 * hands them with its own name to record(), which appends the entry. Nothing is answered on its
 * own: the test takes the responder from an entry, usually through last(), and calls its result or
 * fault. RecordedReplies works this way, sending a command and then replying to the newest entry.
 */
#pragma once

#include "client/api/MiraboApi.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

namespace testsupport {

// A MiraboApi that sends nothing and records every invocation: the method's name, the responder
// and the arguments after it, each as a QVariant of its declared type (a FlashcardAnswer list as
// QList<client::FlashcardAnswer>). Tests answer the recorded responders themselves.
class RecordingMiraboApi : public client::MiraboApi {
public:
    // One request as it was made. Tests find arguments by position, so the order in each method
    // below is part of what they rely on.
    struct Invocation {
        QString method;
        // Shares ownership, so the responder stays alive for a late answer for as long as the
        // entry is kept.
        Responder responder;
        QVariantList arguments;
    };

    // Oldest first and never trimmed here; a test that reuses the object sees the earlier requests
    // too, unless it clears the list itself.
    std::vector<Invocation> invocations;

    // Needs at least one recorded request, since back() on an empty vector is undefined. The
    // reference may dangle once another request is recorded, because the vector can reallocate;
    // copy the entry if it must outlive the next call.
    const Invocation& last() const { return invocations.back(); }

    void getSearchSuggestions(Responder r, const QString& query, quint32 limit) override {
        // A call with query "ala" and limit 20 is stored as two arguments, a QString "ala" and an
        // unsigned int 20.
        record("getSearchSuggestions", r, {query, limit});
    }
    // The empty braces give an empty argument list, so arguments.at(0) must not be read for
    // requests like this one.
    void getCategories(Responder r) override { record("getCategories", r, {}); }
    void getPackages(Responder r, quint32 limit, quint32 offset, bool all, const QString& imageSize) override {
        record("getPackages", r, {limit, offset, all, imageSize});
    }
    void getPackageDetails(Responder r, quint32 id, const QString& imageSize) override {
        record("getPackageDetails", r, {id, imageSize});
    }
    void getSets(Responder r, const QString& query, const QString& tag, quint32 limit, quint32 offset,
                 const QString& imageSize) override {
        record("getSets", r, {query, tag, limit, offset, imageSize});
    }
    void getMySets(Responder r, const QString& query, const QString& tag, quint32 limit, quint32 offset) override {
        record("getMySets", r, {query, tag, limit, offset});
    }
    void getSetDetails(Responder r, quint32 id, const QString& imageSize) override {
        record("getSetDetails", r, {id, imageSize});
    }
    void getFlashcard(Responder r, quint32 id) override { record("getFlashcard", r, {id}); }
    void reportFlashcard(Responder r, quint32 id, const QString& text) override {
        record("reportFlashcard", r, {id, text});
    }
    void respondToFlashcard(Responder r, const client::FlashcardAnswer& answer) override {
        // FlashcardAnswer has to be wrapped with fromValue() to go into a QVariant; a test gets it
        // back with value<client::FlashcardAnswer>().
        record("respondToFlashcard", r, {QVariant::fromValue(answer)});
    }
    void respondToFlashcardsBatch(Responder r, const QList<client::FlashcardAnswer>& answers) override {
        // The whole batch is a single argument: three answers still give arguments.size() == 1,
        // with the list inside.
        record("respondToFlashcardsBatch", r, {QVariant::fromValue(answers)});
    }
    void getUsers(Responder r, quint32 limit, quint32 offset) override { record("getUsers", r, {limit, offset}); }
    void getUserWithDetails(Responder r, quint32 id) override { record("getUserWithDetails", r, {id}); }
    void addUser(Responder r, const QString& username, const QString& email, const QString& password,
                 const QString& verifyPassword, bool newsletter, bool acceptTerms, const QString& version) override {
        // The two flags sit next to each other, newsletter at index 4 and acceptTerms at 5, and
        // both are bool, so a swap would compile and show only in a test that gives them different
        // values.
        record("addUser", r, {username, email, password, verifyPassword, newsletter, acceptTerms, version});
    }
    void getSetComments(Responder r, quint32 id, quint32 limit, quint32 offset) override {
        record("getSetComments", r, {id, limit, offset});
    }
    void addSetComment(Responder r, quint32 id, const QString& text) override {
        record("addSetComment", r, {id, text});
    }
    void getFolders(Responder r, quint32 limit, quint32 offset, const QString& imageSize) override {
        record("getFolders", r, {limit, offset, imageSize});
    }
    void getFoldersAnonymous(Responder r, quint32 limit, quint32 offset, const QString& imageSize) override {
        // Takes the same arguments as getFolders(), so only the recorded name tells the two
        // requests apart.
        record("getFoldersAnonymous", r, {limit, offset, imageSize});
    }
    void getFolderDetails(Responder r, quint32 id) override { record("getFolderDetails", r, {id}); }
    void addFolder(Responder r, const QString& name, const QString& desc) override {
        record("addFolder", r, {name, desc});
    }
    void updateFolder(Responder r, quint32 id, const QString& name, const QString& desc) override {
        record("updateFolder", r, {id, name, desc});
    }
    void deleteFolder(Responder r, quint32 id) override { record("deleteFolder", r, {id}); }
    void addSetToFolder(Responder r, quint32 folderId, quint32 setId) override {
        // Both ids are quint32 and the folder comes first: adding set 7 to folder 3 is stored as
        // 3, 7.
        record("addSetToFolder", r, {folderId, setId});
    }
    void deleteSetFromFolder(Responder r, quint32 folderId, quint32 setId) override {
        record("deleteSetFromFolder", r, {folderId, setId});
    }
    void updateFoldersOrder(Responder r, const QVariantList& order) override {
        // The explicit QVariant keeps the list as one argument. With bare braces around a
        // QVariantList, the compiler could take them as a copy of that list, and its entries would
        // become the arguments themselves.
        record("updateFoldersOrder", r, {QVariant(order)});
    }
    void getSetsInFolder(Responder r, quint32 folderId, const QString& imageSize) override {
        record("getSetsInFolder", r, {folderId, imageSize});
    }
    void getSetsInFolderAnonymous(Responder r, quint32 folderId, const QString& imageSize) override {
        record("getSetsInFolderAnonymous", r, {folderId, imageSize});
    }
    void getDifficultFlashcards(Responder r, quint32 folderId) override {
        record("getDifficultFlashcards", r, {folderId});
    }
    void resetDifficultFlashcards(Responder r, quint32 folderId) override {
        record("resetDifficultFlashcards", r, {folderId});
    }
    void getLanguages(Responder r, const QString& imageSize) override { record("getLanguages", r, {imageSize}); }
    void recoverPassword(Responder r, const QString& username) override {
        record("recoverPassword", r, {username});
    }
    void login(Responder r) override { record("login", r, {}); }
    void serverConfig(Responder r) override { record("serverConfig", r, {}); }
    void getFlashcardsForToday(Responder r, quint32 folderId, quint32 limit, quint32 offset,
                               const QString& imageSize) override {
        record("getFlashcardsForToday", r, {folderId, limit, offset, imageSize});
    }
    void getAllFlashcards(Responder r, quint32 folderId, const QString& imageSize) override {
        record("getAllFlashcards", r, {folderId, imageSize});
    }
    void getPackageProposals(Responder r, quint32 limit, quint32 offset, const QString& imageSize) override {
        record("getPackageProposals", r, {limit, offset, imageSize});
    }
    void enrolForPackage(Responder r, quint32 packageId) override { record("enrolForPackage", r, {packageId}); }
    void reportError(Responder r, const QString& text, const QString& type, const QString& typeId) override {
        record("reportError", r, {text, type, typeId});
    }
    void binaryGet(Responder r, const QString& link) override { record("binaryGet", r, {link}); }
    void logOut(Responder r) override { record("logOut", r, {}); }
    void getTutorial(Responder r) override { record("getTutorial", r, {}); }
    void addSet(Responder r, const QString& name, bool isPrivate, const QString& qLang, const QString& aLang,
                const QVariant& questions) override {
        // The questions are a QVariant already and go in as they are, without a second wrapping.
        record("addSet", r, {name, isPrivate, qLang, aLang, questions});
    }
    void editSet(Responder r, quint32 id, const QString& name, bool isPrivate, const QString& qLang,
                 const QString& aLang, const QVariant& questions) override {
        // The leading id moves everything one place on from addSet(): the name is at index 1 here
        // and at 0 there.
        record("editSet", r, {id, name, isPrivate, qLang, aLang, questions});
    }
    void deleteSet(Responder r, quint32 id) override { record("deleteSet", r, {id}); }
    void addFlashcard(Responder r, quint32 setId, const QString& qText, const QString& aText,
                      const QString& qImage) override {
        record("addFlashcard", r, {setId, qText, aText, qImage});
    }
    void editFlashcard(Responder r, quint32 id, const QString& qText, const QString& aText,
                       const QString& qImage) override {
        // Same layout as addFlashcard(), but index 0 holds the flashcard's id, not the set's.
        record("editFlashcard", r, {id, qText, aText, qImage});
    }
    void deleteFlashcard(Responder r, quint32 id) override { record("deleteFlashcard", r, {id}); }
    void enrichMp3(Responder r, const QString& text, const QString& lang) override {
        record("enrichMp3", r, {text, lang});
    }
    void enrichComplete(Responder r, const QString& text, const QString& lang, qint32 limit) override {
        record("enrichComplete", r, {text, lang, limit});
    }
    void enrichImages(Responder r, const QString& text, const QString& lang, const QString& text2,
                      const QString& lang2, qint32 limit, const QString& imageSize) override {
        // The limit is signed here and is stored as an int, unlike the unsigned limits of the
        // paged requests.
        record("enrichImages", r, {text, lang, text2, lang2, limit, imageSize});
    }
    void enrichTranslate(Responder r, const QString& text, const QString& lang, const QString& toLang,
                         qint32 limit) override {
        record("enrichTranslate", r, {text, lang, toLang, limit});
    }
    void speechToText(Responder r, const QByteArray& recording, const QString& lang, const QString& format) override {
        record("speechToText", r, {recording, lang, format});
    }
    void ocr(Responder r, const QString& name, const QByteArray& content, const QString& qLang,
             const QString& aLang, bool isPrivate, const QString& format) override {
        record("ocr", r, {name, content, qLang, aLang, isPrivate, format});
    }
    void ocrStatus(Responder r, qint32 id) override { record("ocrStatus", r, {id}); }
    void updateFlashcardsOrder(Responder r, const QVariantList& order) override {
        // Wrapped for the same reason as in updateFoldersOrder().
        record("updateFlashcardsOrder", r, {QVariant(order)});
    }

private:
    // The single place where entries are added, called once by each override. The name is typed by
    // hand in each caller and is what RecordedReplies::send() returns, so it must match the method
    // exactly; a wrong literal would still compile.
    void record(const char* method, const Responder& responder, QVariantList arguments) {
        invocations.push_back({QString::fromLatin1(method), responder, std::move(arguments)});
    }
};

} // namespace testsupport
