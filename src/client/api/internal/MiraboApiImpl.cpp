#include "client/api/internal/MiraboApiImpl.h"

#include "client/api/SiteBaseUrl.h"
#include "client/api/internal/JSONUtil.h"
#include "client/api/internal/ServiceDescription.h"
#include "client/event/RemoteEvent.h"
#include "platform/logging/Log.h"
#include "platform/reflect/Secret.h"
#include "platform/store/Encoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <stdexcept>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.internal.ApiImpl"));
    return log;
}

const QString kGetToken = QStringLiteral("getToken");
const QString kBinaryGet = QStringLiteral("binaryGet");
const QString kPassword = QStringLiteral("password");

// Builds the parameters of one method, leaving out every absent value.
class Params {
public:
    // Null and empty differ: a null text leaves the parameter out, while an empty one is sent with
    // an empty value.
    Params& text(const QString& name, const QString& value) {
        if (!value.isNull())
            m_list.append({name, value});
        return *this;
    }
    // There is no absent number, so 0 is sent as "0".
    Params& number(const QString& name, qint64 value) {
        m_list.append({name, QString::number(value)});
        return *this;
    }
    Params& flag(const QString& name, bool value) {
        m_list.append({name, value ? QStringLiteral("true") : QStringLiteral("false")});
        return *this;
    }
    // Base64 is plain ASCII, so reading it as Latin-1 loses nothing. It adds a third to the size:
    // 3 bytes become 4 characters.
    Params& bytes(const QString& name, const QByteArray& value) {
        if (!value.isNull())
            m_list.append({name, QString::fromLatin1(platform::toBase64(value))});
        return *this;
    }
    // Lets a chain of calls be passed directly as request parameters. The reference points into
    // this object, so it must not be kept longer than the Params itself.
    operator const RequestParameters&() const { return m_list; }

private:
    RequestParameters m_list;
};

// A page of a list, with its picture size.
Params pageParams(quint32 limit, quint32 offset, const QString& imageSize) {
    Params params;
    params.number("limit", limit).number("offset", offset).text("imageSize", imageSize);
    return params;
}

// The numbers become URL parts in the order given, so that order has to match the address pattern
// of the remote function.
QStringList ids(std::initializer_list<qint64> values) {
    QStringList out;
    for (qint64 v : values)
        out << QString::number(v);
    return out;
}

// The JSON text of any value the JSON writer takes; a text becomes a quoted string.
QString jsonText(const QVariant& value) {
    // A QJsonDocument holds only an array or an object at the top, so the value is wrapped in a
    // one-element array and the outer brackets are cut off again: the number 5 is written as [5]
    // and returned as 5.
    const QByteArray array = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

qint64 unixSeconds(const QDateTime& moment) {
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. Integer division cuts
    // towards zero, so moments before 1970 are rounded down by hand: -1600 ms becomes -1100 after
    // adding 500, and then -(2099 / 1000) = -2.
    const qint64 ms = moment.toMSecsSinceEpoch() + 500;
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// Longer values (pictures and recordings in Base64, answer batches, reports) are cut in the log.
constexpr qsizetype kLoggedValueChars = 200;

// "{name=value, ...}" with every secret masked and long values cut.
QString dumpParameters(const RequestParameters& params) {
    // Masking goes by the parameter's name, not its value, so a new secret parameter must have a
    // name that isSecretName recognises.
    QStringList pairs;
    for (const auto& [name, value] : params)
        pairs << name + QLatin1Char('=')
                     + (platform::isSecretName(name) ? platform::SECRET_MASK
                                                     : platform::shortened(value, kLoggedValueChars));
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}

bool isHttps(const QString& url) { return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0; }

// Gives a failed token request the same form as a transport fault, because it goes to the
// responders of the waiting calls. The fault code is the HTTP status as text, for instance "401";
// content holds the reply text only where the caller passes it.
RpcFaultEvent tokenFault(qint32 status, const QString& detail, const QVariant& content) {
    RpcFaultEvent event;
    event.statusCode = status;
    event.fault.faultCode = QString::number(status);
    event.fault.faultString = QStringLiteral("fault");
    event.fault.faultDetail = detail;
    event.fault.content = content;
    return event;
}

} // namespace

const ServiceDescription& MiraboApiImpl::serviceDescription() { return ServiceDescription::embedded(); }

bool MiraboApiImpl::carriesOwnData(const QString& name) {
    static const QStringList rows{QStringLiteral("respondToFlashcardsBatch"), QStringLiteral("respondToFlashcard"),
                                  QStringLiteral("serverConfig"), QStringLiteral("getFlashcardsForToday")};
    return rows.contains(name);
}

MiraboApiImpl::MiraboApiImpl() = default;
MiraboApiImpl::~MiraboApiImpl() = default;

// The token belongs to the former user and is dropped with the credentials. A token reply still
// under way is ignored when it arrives, because the state is no longer AUTHORIZING or a newer
// request has raised m_tokenRequest.
void MiraboApiImpl::setCredentials(const Credentials& credentials) {
    m_credentials = credentials;
    m_token.reset();
    m_state = AuthState::NON_AUTHORIZED;
}

// Besides redirecting calls, this makes the endpoint's host one that mayReceiveToken accepts.
void MiraboApiImpl::setOverrideEndpoint(const QString& endpoint) { m_endpoint = endpoint; }

// --- the road of one call --------------------------------------------------------------------

void MiraboApiImpl::callRemoteFunction(const QString& name, TransportResponder responder, ServiceKind kind,
                                       const RequestParameters& params, const QStringList& urlParams) {
    const ServiceDescription& table = serviceDescription();
    const bool anonymous = m_credentials.isAnonymous();
    if (anonymous && !ServiceUtil::checkAllowed(table, name)) {
        logger()->warn("anonym not allowed for {0}", name);
        dispatchEvent(std::make_shared<RemoteEvent>(RemoteEvent::VIOLATION));
        return;
    }
    if (!anonymous && (ServiceUtil::needsAuthorization(table, name) || carriesOwnData(name))) {
        validateToken();
        if (m_state != AuthState::AUTHORIZED) {
            m_waitingCallsQueue.push_back({name, params, std::move(responder), urlParams, kind});
            return;
        }
    }

    const CallDetails details = ServiceUtil::getCallDetails(table, name, urlParams, m_endpoint);
    if (logger()->isInfoEnabled())
        logger()->info("Calling {0} {1} with parameters {2}", details.method, details.url, dumpParameters(params));

    std::optional<AuthToken> token = m_token;
    // The token never travels in the clear, nor to a host that is not the service's.
    if (!isHttps(details.url) || (name == kBinaryGet && !mayReceiveToken(details.url)))
        token.reset();
    const std::shared_ptr<HttpService> service =
        ServiceUtil::prepareService(details, params, token, std::move(responder), kind);
    const std::shared_ptr<AsyncToken> call = service->send();
    ++m_requestCount;
    const std::weak_ptr<int> alive = m_alive;
    const auto countDown = [this, alive] {
        if (!alive.expired())
            this->countDown();
    };
    call->addResponder({[countDown](const RpcResultEvent&) { countDown(); },
                        [countDown](const RpcFaultEvent&) { countDown(); }});
    logger()->debug("TC - sent: {0}", call->messageId());
}

void MiraboApiImpl::countDown() {
    // The check keeps the counter from dropping below zero.
    if (m_requestCount > 0)
        --m_requestCount;
}

// Compares whole host names without regard to case. A subdomain of the service's host does not
// match, and a link without a host is refused.
bool MiraboApiImpl::mayReceiveToken(const QString& link) const {
    const QString host = QUrl(link).host();
    if (host.isEmpty())
        return false;
    for (const QString& own : {serviceDescription().endpoint, m_endpoint, siteBaseUrl()}) {
        // An endpoint that is not set has an empty host and is passed over.
        const QString ownHost = QUrl(own).host();
        if (!ownHost.isEmpty() && host.compare(ownHost, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// --- the session token -----------------------------------------------------------------------

bool MiraboApiImpl::isTokenValid() const { return m_token && m_token->isValidAt(now()); }

// While a request is under way no second one is started; the calls that arrive meanwhile join the
// queue and share its result.
void MiraboApiImpl::validateToken() {
    if (isTokenValid() || m_state == AuthState::AUTHORIZING)
        return;
    getAuthorizationToken();
}

// Asks for a token with the present credentials and returns at once; onTokenReply or onTokenFault
// finishes the work. An empty password raises std::invalid_argument.
void MiraboApiImpl::getAuthorizationToken() {
    // Checked before the state changes: a refused request must not leave "authorizing" behind.
    if (m_credentials.password.isEmpty())
        throw std::invalid_argument("password must not be null");
    // The state has to change before the call goes out, because both handlers ignore a reply that
    // finds any other state.
    m_state = AuthState::AUTHORIZING;
    // The number ties the reply to this request; a reply to an earlier one carries a smaller
    // number and is dropped.
    const quint64 request = ++m_tokenRequest;
    const std::weak_ptr<int> alive = m_alive;
    TransportResponder handler{[this, alive, request](const RpcResultEvent& event) {
                                   if (!alive.expired())
                                       onTokenReply(request, event);
                               },
                               [this, alive, request](const RpcFaultEvent& event) {
                                   if (!alive.expired())
                                       onTokenFault(request, event);
                               }};
    const RequestParameters params{{QStringLiteral("login"), m_credentials.username},
                                   {kPassword, m_credentials.password}};
    // If the request cannot be sent, no reply will ever reset the state. Without this step later
    // calls would see AUTHORIZING and wait in the queue for nothing.
    try {
        callRemoteFunction(kGetToken, std::move(handler), ServiceKind::Gzip, params);
    } catch (...) {
        m_state = AuthState::NON_AUTHORIZED;
        throw;
    }
}

// Checks the reply step by step and stores the token only at the end. After the first guard, each
// failed check goes through failWaitingCalls, so the queued calls get an answer and the state
// leaves AUTHORIZING.
void MiraboApiImpl::onTokenReply(quint64 request, const RpcResultEvent& event) {
    if (request != m_tokenRequest || m_state != AuthState::AUTHORIZING)
        return; // the credentials changed since; that token is not this user's
    QByteArray body;
    try {
        body = JSONUtil::decodeGzip(event.body);
    } catch (const std::exception&) {
        failWaitingCalls(tokenFault(event.statusCode, QStringLiteral("The token reply could not be unpacked"), {}));
        return;
    }
    const QString text = QString::fromUtf8(body);
    const qint32 status = event.statusCode;
    // The status is tested before the JSON is read, since an error page need not be JSON.
    if (status >= 400) {
        // An error body (a wrong password) or an error page: the callers' responders read it.
        failWaitingCalls(tokenFault(status, QStringLiteral("The token request failed"), text));
        return;
    }

    QJsonParseError error{};
    // Text that does not parse gives an empty object, so the lookups below find nothing and the
    // parse error can be tested together with them.
    const QJsonObject reply = QJsonDocument::fromJson(body, &error).object();
    const QJsonValue expires = reply.value(QStringLiteral("expires"));
    const QString token = reply.value(QStringLiteral("token")).toString();
    // A token that is not a JSON string reads as empty, and expires has to be a JSON number: 3600
    // passes, "3600" in quotes does not.
    if (error.error != QJsonParseError::NoError || token.isEmpty() || !expires.isDouble()) {
        // The reply text is left out: it may hold a token.
        failWaitingCalls(tokenFault(status, QStringLiteral("The token reply could not be read"), {}));
        return;
    }
    // The token goes into the header of every later request: nothing but its own characters.
    if (!isWellFormedToken(token)) {
        failWaitingCalls(tokenFault(status, QStringLiteral("The token reply holds no valid token"), {}));
        return;
    }
    const double seconds = expires.toDouble();
    // The range is checked before the cast to qint64, which is undefined for a double that does
    // not fit. Both bounds are allowed, and the negated form refuses NaN too.
    if (!(seconds >= 0 && seconds <= double(MAX_TOKEN_LIFETIME_SECONDS))) {
        failWaitingCalls(tokenFault(status, QStringLiteral("The token reply names no valid lifetime"), {}));
        return;
    }
    // The lifetime counts from the receipt by the local clock, less a margin. A lifetime shorter
    // than the margin gives an expiry in the past, which tokenAcquired then refuses.
    const QDateTime receipt = now();
    const qint64 lifetime = qint64(seconds) - TOKEN_MARGIN_SECONDS;
    tokenAcquired(AuthToken(token, receipt.addSecs(lifetime)));
    // tokenAcquired leaves the state alone when it refuses a token. Without this check the state
    // would stay at AUTHORIZING and the queue would never be emptied.
    if (m_state != AuthState::AUTHORIZED)
        failWaitingCalls(tokenFault(status, QStringLiteral("The session token expires too soon"), {}));
}

// Accepts 1 to MAX_TOKEN_LENGTH characters. Blanks, line breaks and non-ASCII letters fail, so the
// token cannot split or distort the header it is put into.
bool MiraboApiImpl::isWellFormedToken(const QString& token) {
    if (token.isEmpty() || token.size() > MAX_TOKEN_LENGTH)
        return false;
    // The characters of a bearer token: letters, digits and - . _ ~ + / =.
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'
                        || u == '.' || u == '_' || u == '~' || u == '+' || u == '/' || u == '=';
        if (!ok)
            return false;
    }
    return true;
}

// The same guard as for a reply keeps a late fault of an old request from failing the calls that
// wait for a newer one. The fault itself is passed on unchanged.
void MiraboApiImpl::onTokenFault(quint64 request, const RpcFaultEvent& event) {
    if (request != m_tokenRequest || m_state != AuthState::AUTHORIZING)
        return;
    failWaitingCalls(event);
}

// Takes the token only if more than FOUR_HOURS, compared in milliseconds, remain; a token with
// exactly that much left is refused. A refusal changes neither token nor state, which is how
// onTokenReply notices it.
void MiraboApiImpl::tokenAcquired(const AuthToken& token) {
    if (now().msecsTo(token.expires()) <= FOUR_HOURS)
        return;
    m_token = token;
    // Token and state must be set before the queue is worked off, since its loop runs only while
    // the state is AUTHORIZED.
    m_state = AuthState::AUTHORIZED;
    logger()->debug("token acquired, {0}", token.toString());
    processWaitingCalls();
}

// Ends a failed token request: the state goes back first, so the next call that needs a token can
// start a new request, and then the waiting calls get the fault.
void MiraboApiImpl::failWaitingCalls(const RpcFaultEvent& fault) {
    m_state = AuthState::NON_AUTHORIZED;
    m_token.reset();
    std::deque<Call> calls;
    // The queue is emptied before any responder runs. A responder may repeat its call at once, and
    // that call then joins the new queue instead of changing the list being walked.
    calls.swap(m_waitingCallsQueue);
    logger()->warn("session token not obtained ({0}); {1} waiting calls fail", fault.fault.faultCode,
                   quint64(calls.size()));
    for (Call& call : calls)
        if (call.responder.fault)
            call.responder.fault(fault);
}

// Sends the waiting calls in the order they came. Each one passes all the checks again; if the
// token has run out meanwhile, the call goes back into the queue and the state becomes
// AUTHORIZING, which ends the loop.
void MiraboApiImpl::processWaitingCalls() {
    while (!m_waitingCallsQueue.empty() && m_state == AuthState::AUTHORIZED) {
        // The call is taken out before it is sent, because callRemoteFunction may itself append to
        // the queue.
        Call call = std::move(m_waitingCallsQueue.front());
        m_waitingCallsQueue.pop_front();
        try {
            // The responder is copied, not moved, because the handler below still needs it if
            // sending throws.
            callRemoteFunction(call.functionName, call.responder, call.serviceClass, call.params, call.urlParams);
        } catch (const std::exception& e) {
            // One call that cannot go out must not keep the ones behind it waiting.
            RpcFaultEvent fault;
            fault.fault.faultCode = QStringLiteral("Client.Error.MessageSend");
            fault.fault.faultString = QString::fromUtf8(e.what());
            if (call.responder.fault)
                call.responder.fault(fault);
        }
    }
}

// --- the methods -----------------------------------------------------------------------------

void MiraboApiImpl::login(Responder responder) {
    // Dropping the token means that the credentials are proved anew: if the service table asks
    // authorization for checkAccount, the call first has to wait for a fresh token.
    m_token.reset();
    m_state = AuthState::NON_AUTHORIZED;
    remote(QStringLiteral("checkAccount"), responder);
}

void MiraboApiImpl::logOut(Responder responder) {
    // Without a token nothing is sent and the responder is not called. The token is not cleared
    // here.
    if (m_token && !m_token->token().isEmpty())
        remote(QStringLiteral("logOut"), responder);
}

void MiraboApiImpl::getSearchSuggestions(Responder responder, const QString& query, quint32 limit) {
    remote(QStringLiteral("getSearchSuggestions"), responder, Params().text("query", query).number("limit", limit));
}

void MiraboApiImpl::getCategories(Responder responder) { remote(QStringLiteral("getCategories"), responder); }

void MiraboApiImpl::getPackages(Responder responder, quint32 limit, quint32 offset, bool all,
                                const QString& imageSize) {
    Params params;
    params.number("limit", limit).number("offset", offset).text("imageSize", imageSize);
    // The flag is sent only when it is true; otherwise the parameter is missing, not "false".
    if (all)
        params.flag("all", true);
    remote(QStringLiteral("getPackages"), responder, params);
}

void MiraboApiImpl::getPackageDetails(Responder responder, quint32 id, const QString& imageSize) {
    // The id becomes part of the address, not a parameter. The other methods that pass ids() do
    // the same.
    remote(QStringLiteral("getPackageDetails"), responder, Params().text("imageSize", imageSize), ids({id}));
}

void MiraboApiImpl::getSets(Responder responder, const QString& query, const QString& tag, quint32 limit,
                            quint32 offset, const QString& imageSize) {
    remote(QStringLiteral("getSets"), responder,
           Params().text("query", query).text("tag", tag).number("limit", limit).number("offset", offset).text(
               "imageSize", imageSize));
}

void MiraboApiImpl::getMySets(Responder responder, const QString& query, const QString& tag, quint32 limit,
                              quint32 offset) {
    remote(QStringLiteral("getMySets"), responder,
           Params().text("query", query).text("tag", tag).number("limit", limit).number("offset", offset));
}

void MiraboApiImpl::getSetDetails(Responder responder, quint32 id, const QString& imageSize) {
    remote(QStringLiteral("getSetDetails"), responder, Params().text("imageSize", imageSize), ids({id}));
}

void MiraboApiImpl::getFlashcard(Responder responder, quint32 id) {
    remote(QStringLiteral("getFlashcard"), responder, {}, ids({id}));
}

void MiraboApiImpl::reportFlashcard(Responder responder, quint32 id, const QString& text) {
    remote(QStringLiteral("reportFlashcard"), responder, Params().text("text", text), ids({id}));
}

void MiraboApiImpl::respondToFlashcard(Responder responder, const FlashcardAnswer& answer) {
    // The timestamp is the moment the request is built, in whole seconds, not the moment of the
    // answer.
    remote(QStringLiteral("respondToFlashcard"), responder,
           Params()
               .number("note", answer.note)
               .text("mode", answer.mode)
               .number("thinking", answer.thinking)
               .number("time", qint64(answer.time()))
               .number("timestamp", unixSeconds(now())),
           ids({answer.id}));
}

void MiraboApiImpl::respondToFlashcardsBatch(Responder responder, const QList<FlashcardAnswer>& answers) {
    // Written by hand: the keys go out in this order, which a JSON object would not keep.
    QStringList objects;
    // Each answer becomes one object, for instance {"id":7,"note":3,"mode":null, and so on. A null
    // mode is written as a bare null, any other mode as a quoted and escaped JSON text. An empty
    // list gives "[]".
    for (const FlashcardAnswer& a : answers)
        objects << QStringLiteral("{\"id\":%1,\"note\":%2,\"mode\":%3,\"thinking\":%4,\"time\":%5,\"payload\":%6}")
                       .arg(a.id)
                       .arg(a.note)
                       .arg(a.mode.isNull() ? QStringLiteral("null") : jsonText(a.mode))
                       .arg(a.thinking)
                       .arg(qint64(a.time()))
                       .arg(jsonText(a.payload()));
    // One timestamp serves the whole batch.
    remote(QStringLiteral("respondToFlashcardsBatch"), responder,
           Params()
               .text("answers", QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']'))
               .number("timestamp", unixSeconds(now())));
}

void MiraboApiImpl::getUsers(Responder responder, quint32 limit, quint32 offset) {
    remote(QStringLiteral("getUsers"), responder, Params().number("limit", limit).number("offset", offset));
}

void MiraboApiImpl::getUserWithDetails(Responder responder, quint32 id) {
    // The remote function is called getUserDetails, unlike this method. The text has to match the
    // name in the service table.
    remote(QStringLiteral("getUserDetails"), responder, {}, ids({id}));
}

void MiraboApiImpl::addUser(Responder responder, const QString& username, const QString& email,
                            const QString& password, const QString& /*verifyPassword: checked on the device*/,
                            bool newsletter, bool acceptTerms, const QString& version) {
    // The two flags go out even when false, while a null text such as version is left out.
    remote(QStringLiteral("addUser"), responder,
           Params()
               .text("username", username)
               .text("email", email)
               .text("password", password)
               .flag("newsletter", newsletter)
               .flag("acceptTerms", acceptTerms)
               .text("version", version));
}

void MiraboApiImpl::getSetComments(Responder responder, quint32 id, quint32 limit, quint32 offset) {
    remote(QStringLiteral("getSetComments"), responder, Params().number("limit", limit).number("offset", offset),
           ids({id}));
}

void MiraboApiImpl::addSetComment(Responder responder, quint32 id, const QString& text) {
    remote(QStringLiteral("addSetComment"), responder, Params().text("text", text), ids({id}));
}

void MiraboApiImpl::getFolders(Responder responder, quint32 limit, quint32 offset, const QString& imageSize) {
    remote(QStringLiteral("getFolders"), responder, pageParams(limit, offset, imageSize));
}

void MiraboApiImpl::getFoldersAnonymous(Responder responder, quint32 limit, quint32 offset,
                                        const QString& imageSize) {
    // The anonymous form is a remote function of its own, so the service table can set its
    // permissions apart from getFolders.
    remote(QStringLiteral("getFoldersAnonymous"), responder, pageParams(limit, offset, imageSize));
}

void MiraboApiImpl::getFolderDetails(Responder responder, quint32 id) {
    remote(QStringLiteral("getFolderDetails"), responder, {}, ids({id}));
}

void MiraboApiImpl::addFolder(Responder responder, const QString& name, const QString& desc) {
    remote(QStringLiteral("addFolder"), responder, Params().text("name", name).text("desc", desc));
}

void MiraboApiImpl::updateFolder(Responder responder, quint32 id, const QString& name, const QString& desc) {
    remote(QStringLiteral("updateFolder"), responder, Params().text("name", name).text("desc", desc), ids({id}));
}

void MiraboApiImpl::deleteFolder(Responder responder, quint32 id) {
    remote(QStringLiteral("deleteFolder"), responder, {}, ids({id}));
}

void MiraboApiImpl::addSetToFolder(Responder responder, quint32 folderId, quint32 setId) {
    // The folder goes into the address and the lesson into the parameter "id".
    remote(QStringLiteral("addSetToFolder"), responder, Params().number("id", setId), ids({folderId}));
}

void MiraboApiImpl::deleteSetFromFolder(Responder responder, quint32 folderId, quint32 setId) {
    // Here both ids are URL parts, folder first. They have the same type, so the compiler would
    // not notice a swap.
    remote(QStringLiteral("deleteSetFromFolder"), responder, {}, ids({folderId, setId}));
}

void MiraboApiImpl::updateFoldersOrder(Responder responder, const QVariantList& order) {
    // Writes one indexed parameter per element: the values 12 and 5 become order[0]=12 and
    // order[1]=5. An element whose text is null is left out, but its index stays used. An empty
    // list sends no parameters.
    Params params;
    for (qsizetype i = 0; i < order.size(); ++i)
        params.text(QStringLiteral("%1[%2]").arg(QStringLiteral("order")).arg(i), order[i].toString());
    remote(QStringLiteral("updateFoldersOrder"), responder, params);
}

void MiraboApiImpl::getSetsInFolder(Responder responder, quint32 folderId, const QString& imageSize) {
    remote(QStringLiteral("getSetsInFolder"), responder, Params().text("imageSize", imageSize), ids({folderId}));
}

void MiraboApiImpl::getSetsInFolderAnonymous(Responder responder, quint32 folderId, const QString& imageSize) {
    remote(QStringLiteral("getSetsInFolderAnonymous"), responder, Params().text("imageSize", imageSize),
           ids({folderId}));
}

void MiraboApiImpl::getDifficultFlashcards(Responder responder, quint32 folderId) {
    remote(QStringLiteral("getDifficultFlashcards"), responder, {}, ids({folderId}));
}

void MiraboApiImpl::resetDifficultFlashcards(Responder responder, quint32 folderId) {
    remote(QStringLiteral("resetDifficultFlashcards"), responder, {}, ids({folderId}));
}

void MiraboApiImpl::getLanguages(Responder responder, const QString& imageSize) {
    remote(QStringLiteral("getLanguages"), responder, Params().text("imageSize", imageSize));
}

void MiraboApiImpl::recoverPassword(Responder responder, const QString& username) {
    remote(QStringLiteral("recoverPassword"), responder, Params().text("username", username));
}

void MiraboApiImpl::serverConfig(Responder responder) { remote(QStringLiteral("serverConfig"), responder); }

void MiraboApiImpl::getFlashcardsForToday(Responder responder, quint32 folderId, quint32 limit, quint32 offset,
                                          const QString& imageSize) {
    // Differs from getAllFlashcards in the include value and in being paged; that method sends no
    // limit or offset.
    remote(QStringLiteral("getFlashcardsForToday"), responder,
           Params()
               .number("limit", limit)
               .number("offset", offset)
               .text("include", INCLUDE_TODAY)
               .text("imageSize", imageSize),
           ids({folderId}));
}

void MiraboApiImpl::getAllFlashcards(Responder responder, quint32 folderId, const QString& imageSize) {
    remote(QStringLiteral("getAllFlashcards"), responder,
           Params().text("include", INCLUDE_ALL).text("imageSize", imageSize), ids({folderId}));
}

void MiraboApiImpl::getPackageProposals(Responder responder, quint32 limit, quint32 offset,
                                        const QString& imageSize) {
    remote(QStringLiteral("getPackageProposals"), responder, pageParams(limit, offset, imageSize));
}

void MiraboApiImpl::enrolForPackage(Responder responder, quint32 packageId) {
    remote(QStringLiteral("enrolForPackage"), responder, {}, ids({packageId}));
}

void MiraboApiImpl::reportError(Responder responder, const QString& text, const QString& type,
                                const QString& typeId) {
    remote(QStringLiteral("reportError"), responder,
           Params().text("text", text).text("type", type).text("type_id", typeId));
}

void MiraboApiImpl::binaryGet(Responder responder, const QString& link) {
    // The link is handed over as the only URL part and may lead to another host.
    // callRemoteFunction knows this method by kBinaryGet and decides from the host whether the
    // token goes along.
    remote(kBinaryGet, responder, {}, {link}, ServiceKind::Binary);
}

void MiraboApiImpl::getTutorial(Responder responder) { remote(QStringLiteral("getTutorial"), responder); }

namespace {
// Shared by addSet and editSet so that both send the same fields. The private value is written as
// 1 or 0 here, not as the true or false that flag() gives.
Params setParams(const QString& name, bool isPrivate, const QString& qLang, const QString& aLang,
                 const QVariant& questions) {
    Params params;
    params.text("name", name)
        .text("private", isPrivate ? QStringLiteral("1") : QStringLiteral("0"))
        .text("q_lang", qLang)
        .text("a_lang", aLang);
    // An invalid variant means that no questions are given, and the parameter is left out. A valid
    // but empty list is sent as "[]".
    if (questions.isValid())
        params.text("questions", jsonText(questions));
    return params;
}
} // namespace

void MiraboApiImpl::addSet(Responder responder, const QString& name, bool isPrivate, const QString& qLang,
                           const QString& aLang, const QVariant& questions) {
    remote(QStringLiteral("addSet"), responder, setParams(name, isPrivate, qLang, aLang, questions));
}

void MiraboApiImpl::editSet(Responder responder, quint32 id, const QString& name, bool isPrivate,
                            const QString& qLang, const QString& aLang, const QVariant& questions) {
    // The id in the address is what tells an edit from an addition; the parameters are built
    // alike.
    remote(QStringLiteral("editSet"), responder, setParams(name, isPrivate, qLang, aLang, questions), ids({id}));
}

void MiraboApiImpl::deleteSet(Responder responder, quint32 id) {
    remote(QStringLiteral("deleteSet"), responder, {}, ids({id}));
}

void MiraboApiImpl::addFlashcard(Responder responder, quint32 setId, const QString& qText, const QString& aText,
                                 const QString& qImage) {
    // The id in the address is that of the lesson that receives the flashcard, while editFlashcard
    // passes the flashcard's own id.
    remote(QStringLiteral("addFlashcard"), responder,
           Params().text("q_text", qText).text("a_text", aText).text("q_image", qImage), ids({setId}));
}

void MiraboApiImpl::editFlashcard(Responder responder, quint32 id, const QString& qText, const QString& aText,
                                  const QString& qImage) {
    remote(QStringLiteral("editFlashcard"), responder,
           Params().text("q_text", qText).text("a_text", aText).text("q_image", qImage), ids({id}));
}

void MiraboApiImpl::deleteFlashcard(Responder responder, quint32 id) {
    remote(QStringLiteral("deleteFlashcard"), responder, {}, ids({id}));
}

void MiraboApiImpl::enrichMp3(Responder responder, const QString& text, const QString& lang) {
    // The remote function is enrichMp3Url, not the name of this method.
    remote(QStringLiteral("enrichMp3Url"), responder, Params().text("text", text).text("lang", lang));
}

void MiraboApiImpl::enrichComplete(Responder responder, const QString& text, const QString& lang, qint32 limit) {
    remote(QStringLiteral("enrichComplete"), responder,
           Params().text("text", text).text("lang", lang).number("limit", limit));
}

void MiraboApiImpl::enrichImages(Responder responder, const QString& text, const QString& lang,
                                 const QString& text2, const QString& lang2, qint32 limit, const QString& imageSize) {
    Params params;
    params.text("text", text).text("lang", lang).number("limit", limit).text("imageSize", imageSize);
    // The second text is of use only with its language, so both are sent or neither: a text2 with
    // a null lang2 is dropped. The test is for null, so empty strings still count as given.
    if (!text2.isNull() && !lang2.isNull())
        params.text("text2", text2).text("lang2", lang2);
    remote(QStringLiteral("enrichImages"), responder, params);
}

void MiraboApiImpl::enrichTranslate(Responder responder, const QString& text, const QString& lang,
                                    const QString& toLang, qint32 limit) {
    remote(QStringLiteral("enrichTranslate"), responder,
           Params().text("text", text).text("lang", lang).text("to_lang", toLang).number("limit", limit));
}

void MiraboApiImpl::speechToText(Responder responder, const QByteArray& recording, const QString& lang,
                                 const QString& format) {
    // The recording travels as Base64 text in an ordinary parameter; a null recording leaves the
    // parameter out.
    remote(QStringLiteral("speechToText"), responder,
           Params().bytes("content", recording).text("lang", lang).text("format", format));
}

void MiraboApiImpl::ocr(Responder responder, const QString& name, const QByteArray& content, const QString& qLang,
                        const QString& aLang, bool isPrivate, const QString& format) {
    // Here the private flag is sent as true or false, unlike the 1 or 0 of addSet and editSet.
    remote(QStringLiteral("ocr"), responder,
           Params()
               .bytes("content", content)
               .text("q_lang", qLang)
               .text("a_lang", aLang)
               .flag("private", isPrivate)
               .text("format", format)
               .text("name", name));
}

void MiraboApiImpl::ocrStatus(Responder responder, qint32 id) {
    remote(QStringLiteral("ocrStatus"), responder, {}, ids({id}));
}

void MiraboApiImpl::updateFlashcardsOrder(Responder responder, const QVariantList& order) {
    // The whole order goes into one parameter, unlike the indexed ones of updateFoldersOrder: 3, 1
    // and 2 become "[3,1,2]". The elements are neither quoted nor escaped, so they should be plain
    // numbers.
    QStringList texts;
    for (const QVariant& element : order)
        texts << element.toString();
    remote(QStringLiteral("reorderFlashcards"), responder,
           Params().text("order", QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')));
}

} // namespace client
