/*
 * Takes one sign-in from the credentials to the screen that follows it. signIn() proves them with
 * LogIn and, once they are accepted, goes on to bootstrap(); a caller whose context already holds
 * accepted credentials enters at bootstrap() directly. BootstrapHelper loads the account data and
 * reports to onBootstrapComplete(), which opens the next screen, retries once from the cache, or
 * hands over to refuse() or goOffline(). The context's offline toast is held while the road runs
 * and released at its endings. Callbacks hold a weak pointer to m_alive, so they do nothing once
 * the road is destroyed.
 */
#include "app/SignedInRoad.h"

#include "app/MiraboApp.h"
#include "app/events/NavigationEvent.h"
#include "app/globals/BootstrapHelper.h"
#include "app/globals/QuarnContext.h"
#include "app/offline/OfflineHelper.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/Locale.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/shell/WhatsNewView.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/event/FaultEvents.h"
#include "client/model/Fault.h"
#include "platform/logging/Log.h"

namespace app {

namespace {

// transportText() takes this fault code alone as a certificate problem, whatever the fault's
// detail says.
const QString kSecurityFault = QStringLiteral("Channel.Security.Error");

// The command serves only as the key of the cache lookup; it is not sent from here.
bool configCached(QuarnContext& context) {
    client::ServerConfig probe;
    return ContextUtils::hasInCache(context, probe);
}

} // namespace

// The origin is not owned: it has to outlive the last navigation request the road makes.
SignedInRoad::SignedInRoad(platform::EventDispatcher* origin, Hooks hooks)
    : m_origin(origin), m_hooks(std::move(hooks)),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.SignedInRoad"))) {}

// A road dropped halfway has to release the toast, or the context would go on holding it with
// nobody left to end that.
SignedInRoad::~SignedInRoad() { hold(false); }

void SignedInRoad::hold(bool on) {
    // Only a change is passed on, so the hold of signIn() and the one of the bootstrap() after it
    // reach the context as one, and a single release ends both.
    if (m_holding == on || !QuarnContext::hasInstance())
        return;
    m_holding = on;
    QuarnContext::instance().holdOfflineToast(on);
}

bool SignedInRoad::isTransport(const client::QuarnFaultEvent& event) {
    const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&event);
    // A status of 0 or less means none came back. A reply that could not be decoded is left out
    // even then, so it never marks the service as unreachable.
    return generic && generic->statusCode() <= 0 && generic->fault().faultCode != client::RpcFault::DECODE_FAILED;
}

QString SignedInRoad::transportText(const client::QuarnFaultEvent& event) {
    if (const auto* generic = dynamic_cast<const client::GenericFaultEvent*>(&event)) {
        const client::RpcFault& fault = generic->fault();
        const bool certificate = fault.faultCode == kSecurityFault || fault.faultDetail.startsWith(QStringLiteral("Certificate refused"));
        if (certificate) {
            // A certificate that is not valid yet or any more, while the service's is fresh: the
            // device's clock is the likely cause.
            if (fault.rootCause.contains(QStringLiteral("not yet valid")) || fault.rootCause.contains(QStringLiteral("expired")))
                return Locale::getString(QStringLiteral("certificate_date"));
            return Locale::getString(QStringLiteral("certificate_error"));
        }
    }
    // Also the answer for events that are not a GenericFaultEvent.
    return Locale::getString(QStringLiteral("connection_error"));
}

// An empty text means that the monitor has no certificate problem on record, or that there is no
// context; signIn() then goes on to the ordinary offline handling.
QString SignedInRoad::monitorCertificateText() {
    if (!QuarnContext::hasInstance())
        return {};
    switch (QuarnContext::instance().networkMonitor().certificateProblem()) {
    case NetworkMonitor::CertificateProblem::Dates:
        return Locale::getString(QStringLiteral("certificate_date"));
    case NetworkMonitor::CertificateProblem::Other:
        return Locale::getString(QStringLiteral("certificate_error"));
    case NetworkMonitor::CertificateProblem::None:
        break;
    }
    return {};
}

SignedInRoad::Refusal SignedInRoad::refusalOf(const client::QuarnFaultEvent& event, const QString& name) {
    Refusal refusal;
    refusal.name = name;
    if (const auto* json = dynamic_cast<const client::JsonFaultEvent*>(&event)) {
        refusal.error = json->fault().error;
        refusal.obsolete = refusal.error == client::Fault::OBSOLETE;
        // Returns before the field and message are filled: the application's display speaks for
        // this case, and a message here would say it twice.
        if (refusal.obsolete)
            return refusal;
        refusal.field = LogInUserView::MAPPING().value(json->fault().error);
        refusal.message = AccountFaults::messageOf(*json);
        return refusal;
    }
    refusal.transport = isTransport(event);
    // Status 500, for example, gets the connection text too but leaves transport false, so
    // signIn() does not mark the network as unavailable.
    refusal.message = refusal.transport ? transportText(event) : Locale::getString(QStringLiteral("connection_error"));
    return refusal;
}

// The fallback dispatcher is looked up at each call; with neither an origin nor a root dispatcher
// the request is dropped silently.
void SignedInRoad::navigate(const QString& view, const QVariant& data, const QString& action) {
    platform::EventDispatcher* origin = m_origin ? m_origin : MiraboViewBase::rootDispatcher();
    if (origin)
        origin->dispatchEvent(std::make_shared<NavigationEvent>(view, data, action));
}

void SignedInRoad::signIn(const client::Credentials& credentials) {
    m_started = true;
    hold(true);
    QuarnContext& context = QuarnContext::instance();
    // First: LogIn proves what the context holds, and the cache that answers offline is this user's.
    context.logIn(credentials);
    // Copied now because the fault callback signs the context out before it builds the refusal.
    const QString name = context.name();
    auto command = std::make_shared<client::LogIn>(credentials.username.trimmed(), credentials.password);
    // The command can outlive the road, so each callback tests this before it touches a member.
    const std::weak_ptr<int> alive = m_alive;
    command->addCallback([this, alive](platform::Event&) {
        if (alive.expired())
            return;
        // Stored only here, after the service or the cached reply has accepted the credentials.
        QuarnContext::instance().storeCurrentSettings();
        bootstrap();
    });
    command->addFaultCallback([this, alive, name](client::QuarnFaultEvent& event) {
        if (alive.expired())
            return;
        QuarnContext& ctx = QuarnContext::instance();
        ctx.logOut();
        const Refusal refusal = refusalOf(event, name);
        // The long toast of the application's display says it, as for any other request.
        if (refusal.obsolete)
            AccountFaults::passOn(ctx, event);
        m_log->warn("sign-in failed: {0}", refusal.transport ? QStringLiteral("the service was not reached")
                                                              : QStringLiteral("refused"));
        // Until the monitor's next probe the service counts as unreachable; said once, below.
        if (refusal.transport)
            ctx.networkMonitor().setAvailable(false);
        refuse(refusal);
    });
    // Tested before fromCacheIfOffline(), whose toast would give only the general offline reason.
    if (!context.hasNetConnection() && !ContextUtils::hasInCache(context, *command)) {
        // Offline because the certificate was refused: that is what the learner is told.
        const QString certificate = monitorCertificateText();
        if (!certificate.isEmpty()) {
            context.logOut();
            Refusal r;
            r.name = name;
            r.message = certificate;
            r.transport = true;
            refuse(r);
            return;
        }
    }
    if (!OfflineHelper::fromCacheIfOffline(context, command, QStringLiteral("offline.no_login_data"))) {
        // The toast said why.
        context.logOut();
        // The message stays empty because the toast has spoken; the name is still passed on to be
        // filled in again.
        Refusal r;
        r.name = name;
        r.transport = true;
        refuse(r);
    }
}

void SignedInRoad::bootstrap() {
    m_started = true;
    hold(true);
    QuarnContext& context = QuarnContext::instance();
    // Offline the configuration can come from the cache only; without it nothing would answer.
    if (!context.hasNetConnection() && !configCached(context)) {
        goOffline(QStringLiteral("offline without a stored server configuration"), monitorCertificateText());
        return;
    }
    // The old listener goes before its helper is replaced, so one run at most can report back.
    m_done.remove();
    m_bootstrap = std::make_unique<BootstrapHelper>(m_origin ? m_origin : MiraboViewBase::rootDispatcher());
    const std::weak_ptr<int> alive = m_alive;
    // Registered before the load starts, since answers from the cache may complete it at once.
    m_done = m_bootstrap->addEventListener(BootstrapHelper::COMPLETE, [this, alive](platform::Event&) {
        if (!alive.expired())
            onBootstrapComplete();
    });
    m_bootstrap->bootstrapAccountData();
}

void SignedInRoad::onBootstrapComplete() {
    m_done.remove();
    hold(false);
    QuarnContext& context = QuarnContext::instance();
    const std::shared_ptr<client::QuarnFaultEvent> fault = m_bootstrap ? m_bootstrap->fault() : nullptr;
    // Three kinds of fault end or restart the road here. Another one, such as a status 500, falls
    // through to the after-sign-in work below.
    if (fault) {
        const auto* json = dynamic_cast<const client::JsonFaultEvent*>(fault.get());
        if (json && json->fault().error == client::Fault::INVALID_USER)
            return; // the helper has asked for the welcome screen, which signs the user out
        if (json && json->fault().error == client::Fault::INVALID_PASSWORD) {
            const QString name = context.name();
            context.logOut();
            refuse(refusalOf(*json, name));
            return;
        }
        if (isTransport(*fault)) {
            // The service was not reached (a refused connection, a certificate): what the cache
            // holds serves the Learn screen, or nothing can.
            context.networkMonitor().setAvailable(false);
            // m_fromCache limits the retry to one. A first fault with status 0 and a cached
            // configuration sets it and starts bootstrap() again; a second such fault finds it set
            // and goes offline instead of looping.
            if (m_fromCache || !configCached(context)) {
                goOffline(QStringLiteral("the account data could not be loaded"), [&] {
                    // The general connection text is turned into an empty reason, so only a
                    // certificate's text reaches the offline screen.
                    const QString text = transportText(*fault);
                    return text == Locale::getString(QStringLiteral("connection_error")) ? QString() : text;
                }());
                return;
            }
            m_fromCache = true;
            bootstrap(); // offline now: answered from the cache at once
            return;
        }
    }
    if (MiraboApp* application = MiraboApp::instance())
        application->afterLoggedIn();
    else
        context.persistUserData();
    // The news of a new version once, else the Learn screen, alone on the stack.
    const auto request = WhatsNewHelper::getWhatsNewNavigationIfNeeded(QuarnViews::LEARN);
    navigate(request->view(), request->data(), request->action());
}

// A hook replaces the default completely. The toast is released before it runs, so whatever the
// hook opens starts without the hold.
void SignedInRoad::refuse(const Refusal& refusal) {
    hold(false);
    if (m_hooks.refused) {
        m_hooks.refused(refusal);
        return;
    }
    if (MiraboApp* application = MiraboApp::instance()) {
        application->showSignIn(LogInUserView::dataFor(refusal.name, refusal.field, refusal.message));
        return;
    }
    navigate(QuarnViews::LOG_IN_USER, LogInUserView::dataFor(refusal.name, refusal.field, refusal.message),
             NavigatorAction::REPLACE);
}

// `why` goes to the log only; `reason` is the learner's text. When no offline screen is
// registered, the home screen takes its place and the reason is not passed on.
void SignedInRoad::goOffline(const QString& why, const QString& reason) {
    m_log->warn("the road after the sign-in takes the offline road: {0}", why);
    hold(false);
    if (m_hooks.offline) {
        m_hooks.offline(reason);
        return;
    }
    if (QuarnViews::metaObject(QuarnViews::OFFLINE))
        navigate(QuarnViews::OFFLINE, reason.isEmpty() ? QVariant() : QVariant(reason), NavigatorAction::POP_ALL);
    else
        navigate(QuarnViews::HOME, {}, NavigatorAction::POP_ALL);
}

} // namespace app
