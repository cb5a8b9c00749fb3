/*
 * Gives tests an API object on which any request can be made without effect: each method has an
 * empty body, so nothing is sent, stored or answered. A derived class overrides just the requests
 * its test is about, as RecordingApi does with binaryGet(). Each method is marked override, so a
 * signature changed in MiraboApi stops the build here until it is changed to match.
 * RecordingMiraboApi derives from MiraboApi directly, so it needs the same edit separately.
 */
#pragma once

#include "client/api/MiraboApi.h"

namespace testsupport {

// A MiraboApi whose every operation does nothing; tests override the ones they watch.
class NullMiraboApi : public client::MiraboApi {
public:
    // The responder arrives by value and is released on return, so neither its result nor its
    // fault is called from here. A test that waits for an answer must override the method and keep
    // the responder. The parameters are unnamed because the empty bodies have no use for them.
    void getSearchSuggestions(Responder, const QString&, quint32) override {}
    void getCategories(Responder) override {}
    void getPackages(Responder, quint32, quint32, bool, const QString&) override {}
    void getPackageDetails(Responder, quint32, const QString&) override {}
    void getSets(Responder, const QString&, const QString&, quint32, quint32, const QString&) override {}
    void getMySets(Responder, const QString&, const QString&, quint32, quint32) override {}
    void getSetDetails(Responder, quint32, const QString&) override {}
    void getFlashcard(Responder, quint32) override {}
    void reportFlashcard(Responder, quint32, const QString&) override {}
    void respondToFlashcard(Responder, const client::FlashcardAnswer&) override {}
    // The batch is dropped whole and is not passed on to respondToFlashcard(), so a test watching
    // single answers sees nothing of a batch unless it overrides this method too.
    void respondToFlashcardsBatch(Responder, const QList<client::FlashcardAnswer>&) override {}
    void getUsers(Responder, quint32, quint32) override {}
    void getUserWithDetails(Responder, quint32) override {}
    void addUser(Responder, const QString&, const QString&, const QString&, const QString&, bool, bool, const QString&) override {}
    void getSetComments(Responder, quint32, quint32, quint32) override {}
    void addSetComment(Responder, quint32, const QString&) override {}
    // ListFolders does not come through here: its doCall() puts the responder straight into
    // RecordingApi's list, so overriding this method has no effect on that command.
    void getFolders(Responder, quint32, quint32, const QString&) override {}
    void getFoldersAnonymous(Responder, quint32, quint32, const QString&) override {}
    void getFolderDetails(Responder, quint32) override {}
    void addFolder(Responder, const QString&, const QString&) override {}
    void updateFolder(Responder, quint32, const QString&, const QString&) override {}
    void deleteFolder(Responder, quint32) override {}
    void addSetToFolder(Responder, quint32, quint32) override {}
    void deleteSetFromFolder(Responder, quint32, quint32) override {}
    void updateFoldersOrder(Responder, const QVariantList&) override {}
    void getSetsInFolder(Responder, quint32, const QString&) override {}
    void getSetsInFolderAnonymous(Responder, quint32, const QString&) override {}
    void getDifficultFlashcards(Responder, quint32) override {}
    void resetDifficultFlashcards(Responder, quint32) override {}
    void getLanguages(Responder, const QString&) override {}
    void recoverPassword(Responder, const QString&) override {}
    void login(Responder) override {}
    void serverConfig(Responder) override {}
    void getFlashcardsForToday(Responder, quint32, quint32, quint32, const QString&) override {}
    void getAllFlashcards(Responder, quint32, const QString&) override {}
    void getPackageProposals(Responder, quint32, quint32, const QString&) override {}
    void enrolForPackage(Responder, quint32) override {}
    void reportError(Responder, const QString&, const QString&, const QString&) override {}
    // RecordingApi overrides this one to keep the responder, and the signature there must stay
    // equal to this one.
    void binaryGet(Responder, const QString&) override {}
    void logOut(Responder) override {}
    void getTutorial(Responder) override {}
    void addSet(Responder, const QString&, bool, const QString&, const QString&, const QVariant&) override {}
    void editSet(Responder, quint32, const QString&, bool, const QString&, const QString&, const QVariant&) override {}
    void deleteSet(Responder, quint32) override {}
    void addFlashcard(Responder, quint32, const QString&, const QString&, const QString&) override {}
    void editFlashcard(Responder, quint32, const QString&, const QString&, const QString&) override {}
    void deleteFlashcard(Responder, quint32) override {}
    void enrichMp3(Responder, const QString&, const QString&) override {}
    void enrichComplete(Responder, const QString&, const QString&, qint32) override {}
    void enrichImages(Responder, const QString&, const QString&, const QString&, const QString&, qint32, const QString&) override {}
    void enrichTranslate(Responder, const QString&, const QString&, const QString&, qint32) override {}
    void speechToText(Responder, const QByteArray&, const QString&, const QString&) override {}
    void ocr(Responder, const QString&, const QByteArray&, const QString&, const QString&, bool, const QString&) override {}
    // The id is a signed qint32 here, unlike the quint32 ids of the other requests; an override
    // has to repeat that exactly.
    void ocrStatus(Responder, qint32) override {}
    void updateFlashcardsOrder(Responder, const QVariantList&) override {}
};

} // namespace testsupport
