#pragma once

#include "client/api/Credentials.h"
#include "client/api/AuthToken.h"
#include "client/api/MiraboApi.h"
#include "client/api/internal/http/HttpService.h"
#include "client/api/internal/http/ServiceUtil.h"
#include "platform/events/EventDispatcher.h"

#include <QDateTime>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

namespace client {

class ServiceDescription;

// Where an instance stands in obtaining a session token.
struct AuthState {
    static inline const QString NON_AUTHORIZED = QStringLiteral("nonauthorized");
    static inline const QString AUTHORIZING = QStringLiteral("authorizing");
    static inline const QString AUTHORIZED = QStringLiteral("authorized");
};

// The one implementation of MiraboApi. Every method ends in callRemoteFunction, which refuses
// operations the anonymous user may not call, obtains the session token first where the
// operation needs one (the calls that need it wait, and go out in their order once it is held),
// and has ServiceUtil build and send the request.
//
// The token goes to the endpoint's host and to the site base URL's (siteBaseUrl()) only, and over
// https only.
//
// A failed token request (an error reply, a reply that is no token, a malformed token or
// lifetime, a token that expires too soon, a transport fault) ends every waiting call with that
// fault and leaves the instance without a token, so that the next call tries again.
class MiraboApiImpl : public platform::EventDispatcher, public MiraboApi {
public:
    static inline const QString API_VERSION = QStringLiteral("1.11");
    // Set once at start-up, before the first request.
    static inline QString DEVICE_ID = QStringLiteral("device_id");

    // A token is accepted only with more than this much validity left.
    static constexpr qint64 FOUR_HOURS = qint64(4) * 3600 * 1000;
    // Taken off the lifetime the service gives a token.
    static constexpr qint64 TOKEN_MARGIN_SECONDS = 60;
    // A token reply that names a longer lifetime, or a longer token, is no token.
    static constexpr qint64 MAX_TOKEN_LIFETIME_SECONDS = qint64(10) * 366 * 24 * 3600;
    static constexpr qsizetype MAX_TOKEN_LENGTH = 4096;
    // Only the characters of a bearer token, at most MAX_TOKEN_LENGTH of them.
    static bool isWellFormedToken(const QString& token);

    // Rows open to guests without a token that carry or read a signed-in learner's own data
    // (answers, the day's flashcards, the configuration): for a signed-in user they wait for the
    // token like rows that need one, so that the service knows whose they are. A guest's go out at
    // once.
    static bool carriesOwnData(const QString& name);

    // The operation table, one per process; the endpoint override is written into it.
    static const ServiceDescription& serviceDescription();

    MiraboApiImpl();
    ~MiraboApiImpl() override;

    // A copy; changing it changes nothing here.
    Credentials credentials() const { return m_credentials; }
    // Forgets the held token.
    void setCredentials(const Credentials& credentials);
    // An empty text means no override.
    void setOverrideEndpoint(const QString& endpoint);
    // The held token, also when it has expired.
    const std::optional<AuthToken>& authToken() const { return m_token; }
    // Offers a token; it is held only with more than four hours left.
    void tokenAcquired(const AuthToken& token);
    quint32 requestCount() const { return m_requestCount; }
    const QString& authState() const { return m_state; }

    void getSearchSuggestions(Responder responder, const QString& query, quint32 limit = 0) override;
    void getCategories(Responder responder) override;
    void getPackages(Responder responder, quint32 limit, quint32 offset, bool all,
                     const QString& imageSize) override;
    void getPackageDetails(Responder responder, quint32 id, const QString& imageSize) override;
    void getSets(Responder responder, const QString& query, const QString& tag, quint32 limit, quint32 offset,
                 const QString& imageSize) override;
    void getMySets(Responder responder, const QString& query = {}, const QString& tag = {}, quint32 limit = 0,
                   quint32 offset = 0) override;
    void getSetDetails(Responder responder, quint32 id, const QString& imageSize) override;
    void getFlashcard(Responder responder, quint32 id) override;
    void reportFlashcard(Responder responder, quint32 id, const QString& text) override;
    void respondToFlashcard(Responder responder, const FlashcardAnswer& answer) override;
    void respondToFlashcardsBatch(Responder responder, const QList<FlashcardAnswer>& answers) override;
    void getUsers(Responder responder, quint32 limit = 0, quint32 offset = 0) override;
    void getUserWithDetails(Responder responder, quint32 id) override;
    void addUser(Responder responder, const QString& username, const QString& email, const QString& password,
                 const QString& verifyPassword, bool newsletter, bool acceptTerms, const QString& version) override;
    void getSetComments(Responder responder, quint32 id, quint32 limit = 0, quint32 offset = 0) override;
    void addSetComment(Responder responder, quint32 id, const QString& text) override;
    void getFolders(Responder responder, quint32 limit, quint32 offset, const QString& imageSize) override;
    void getFoldersAnonymous(Responder responder, quint32 limit, quint32 offset, const QString& imageSize) override;
    void getFolderDetails(Responder responder, quint32 id) override;
    void addFolder(Responder responder, const QString& name, const QString& desc = {}) override;
    void updateFolder(Responder responder, quint32 id, const QString& name, const QString& desc = {}) override;
    void deleteFolder(Responder responder, quint32 id) override;
    void addSetToFolder(Responder responder, quint32 folderId, quint32 setId) override;
    void deleteSetFromFolder(Responder responder, quint32 folderId, quint32 setId) override;
    void updateFoldersOrder(Responder responder, const QVariantList& order) override;
    void getSetsInFolder(Responder responder, quint32 folderId, const QString& imageSize) override;
    void getSetsInFolderAnonymous(Responder responder, quint32 folderId, const QString& imageSize) override;
    void getDifficultFlashcards(Responder responder, quint32 folderId) override;
    void resetDifficultFlashcards(Responder responder, quint32 folderId) override;
    void getLanguages(Responder responder, const QString& imageSize) override;
    void recoverPassword(Responder responder, const QString& username) override;
    void login(Responder responder) override;
    void serverConfig(Responder responder) override;
    void getFlashcardsForToday(Responder responder, quint32 folderId, quint32 limit = 0, quint32 offset = 0,
                               const QString& imageSize = {}) override;
    void getAllFlashcards(Responder responder, quint32 folderId, const QString& imageSize = {}) override;
    void getPackageProposals(Responder responder, quint32 limit, quint32 offset, const QString& imageSize) override;
    void enrolForPackage(Responder responder, quint32 packageId) override;
    void reportError(Responder responder, const QString& text, const QString& type,
                     const QString& typeId = {}) override;
    void binaryGet(Responder responder, const QString& link) override;
    void logOut(Responder responder) override;
    void getTutorial(Responder responder) override;
    void addSet(Responder responder, const QString& name, bool isPrivate, const QString& qLang, const QString& aLang,
                const QVariant& questions = {}) override;
    void editSet(Responder responder, quint32 id, const QString& name, bool isPrivate, const QString& qLang,
                 const QString& aLang, const QVariant& questions = {}) override;
    void deleteSet(Responder responder, quint32 id) override;
    void addFlashcard(Responder responder, quint32 setId, const QString& qText, const QString& aText,
                      const QString& qImage) override;
    void editFlashcard(Responder responder, quint32 id, const QString& qText, const QString& aText,
                       const QString& qImage) override;
    void deleteFlashcard(Responder responder, quint32 id) override;
    void enrichMp3(Responder responder, const QString& text, const QString& lang) override;
    void enrichComplete(Responder responder, const QString& text, const QString& lang, qint32 limit = 3) override;
    void enrichImages(Responder responder, const QString& text, const QString& lang, const QString& text2 = {},
                      const QString& lang2 = {}, qint32 limit = 3, const QString& imageSize = {}) override;
    void enrichTranslate(Responder responder, const QString& text, const QString& lang, const QString& toLang = {},
                         qint32 limit = 3) override;
    void speechToText(Responder responder, const QByteArray& recording, const QString& lang,
                      const QString& format) override;
    void ocr(Responder responder, const QString& name, const QByteArray& content, const QString& qLang,
             const QString& aLang, bool isPrivate, const QString& format) override;
    void ocrStatus(Responder responder, qint32 id) override;
    void updateFlashcardsOrder(Responder responder, const QVariantList& order) override;

    // The texts of the include parameter: which fields of the flashcard pages the service returns.
    static inline const QString INCLUDE_TODAY = QStringLiteral(
        "count,limit,offset,items,answers,question,id,audio,audioText,meta,lang,text,examples,image,doneToday,hint,from");
    static inline const QString INCLUDE_ALL = QStringLiteral(
        "count,limit,offset,items,answers,question,id,audio,audioText,meta,lang,text,examples,image,hint,from");

protected:
    // The one road of every call. The receiver is either a command's responder or the token
    // reply handling.
    virtual void callRemoteFunction(const QString& name, TransportResponder responder, ServiceKind kind,
                                    const RequestParameters& params = {}, const QStringList& urlParams = {});

    // The clock of token lifetimes and timestamps.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

private:
    struct Call {
        QString functionName;
        RequestParameters params;
        TransportResponder responder;
        QStringList urlParams;
        ServiceKind serviceClass;
    };

    // A method's call with the command's responder.
    void remote(const QString& name, const Responder& responder, const RequestParameters& params = {},
                const QStringList& urlParams = {}, ServiceKind kind = ServiceKind::Gzip) {
        callRemoteFunction(name, TransportResponder::of(responder), kind, params, urlParams);
    }
    bool isTokenValid() const;
    void validateToken();
    void getAuthorizationToken();
    void onTokenReply(quint64 request, const RpcResultEvent& event);
    void onTokenFault(quint64 request, const RpcFaultEvent& event);
    void failWaitingCalls(const RpcFaultEvent& fault);
    void processWaitingCalls();
    bool mayReceiveToken(const QString& link) const;
    void countDown();

    QString m_state = AuthState::NON_AUTHORIZED;
    std::optional<AuthToken> m_token;
    QString m_endpoint;
    quint32 m_requestCount = 0;
    Credentials m_credentials;
    std::deque<Call> m_waitingCallsQueue;
    // The token request under way; a reply to an earlier one (credentials changed since) is
    // ignored.
    quint64 m_tokenRequest = 0;
    // Lets the replies of requests that outlive this instance find it gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace client
