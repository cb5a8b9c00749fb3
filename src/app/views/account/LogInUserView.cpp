/*
 * Collects a user name and a password, checks them locally and hands them to a SignedInRoad, which
 * carries the sign-in on. A refusal comes back through showRefusal, which turns it into a message
 * at one input or on the general label. Password recovery is a separate command whose faults pass
 * through handleFault and end in the same showRefusal. m_signingIn ties these together: loginUser
 * sets it and showRefusal clears it. Both inputs are known by their object names, which fieldFor
 * turns back into form fields.
 */
#include "app/views/account/LogInUserView.h"

#include "app/comps/Content.h"
#include "app/comps/MainGroup.h"
#include "app/globals/QuarnContext.h"
#include "app/offline/OfflineHelper.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/utils/NetworkMonitor.h"
#include "app/views/account/AccountViewParts.h"
#include "client/api/call/AccountCalls.h"
#include "client/model/Fault.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scroller.h"

#include <QLineEdit>
#include <QResizeEvent>

namespace app {

// The values are the input names that fieldFor understands, so a new entry must use USERNAME or
// PASSWORD to reach an input. The table is built on the first call and shared from then on.
const QHash<QString, QString>& LogInUserView::MAPPING() {
    static const QHash<QString, QString> mapping{
        {client::Fault::INVALID_PASSWORD, PASSWORD},
        {client::Fault::INVALID_USER, USERNAME},
        // The service refuses a sign-in this way after too many wrong passwords.
        {VALIDATION_ERROR, PASSWORD},
    };
    return mapping;
}

LogInUserView::LogInUserView(QWidget* parent)
    : MiraboViewBase(parent), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.home.LogInUserView"))) {
    AccountViewParts::ensureAccountLooks();
    setObjectName(QStringLiteral("LogInUserView"));
    // What was typed must survive a screen pushed above this one.
    setDestructionPolicy(DestructionPolicy::Never);
    setTitle(Locale::getString(QStringLiteral("log")));
    setNavigationContent(AccountViewParts::backButton(*this));
    // Its action area is empty: the application's buttons are for a signed-in learner's screens.
    setActionContent(new ActionContent);

    // The form is filled first and then handed to scrolled, whose result resizeEvent stretches
    // over the screen.
    auto* form = new MainGroup();
    m_username = FormField::make(*form, QStringLiteral("name_or_email"), form);
    m_username.input->setObjectName(USERNAME);
    m_password = FormField::make(*form, QStringLiteral("password"), form);
    m_password.input->setObjectName(PASSWORD);
    m_password.input->setDisplayAsPassword(true);
    // Sits between the password and the button, for messages that concern neither input.
    m_general = new WrappingValidationLabel(form);
    form->add(m_general);
    m_loginButton = new platform::ui::Button(Locale::getString(QStringLiteral("log")), form);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setStyleName(QStringLiteral("accountButton blueButton2"));
    m_loginButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->add(m_loginButton);
    m_recoveryLink = new LinkLabel(Locale::getString(QStringLiteral("remind_password")), form);
    m_recoveryLink->setObjectName(QStringLiteral("recoveryLink"));
    form->add(m_recoveryLink);
    m_scroller = AccountViewParts::scrolled(*this, form);

    connect(m_loginButton, &platform::ui::Button::clicked, this, &LogInUserView::loginUser);
    connect(m_recoveryLink, &LinkLabel::clicked, this, &LogInUserView::recoverPasswordHandler);
    // Connected once: the inputs' own Enter handling is queued behind these.
    connect(m_username.input, &platform::ui::TextInput::enter, this, &LogInUserView::onUserInputEnter);
    // Enter in the password input calls loginUser just as the button does, and so passes by the
    // button's disabled state.
    connect(m_password.input, &platform::ui::TextInput::enter, this, &LogInUserView::loginUser);
}

LogInUserView::~LogInUserView() = default;

// The three keys must match those read in activated, which recognises a refusal by the data being
// a map at all.
QVariant LogInUserView::dataFor(const QString& name, const QString& field, const QString& message) {
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("field"), field}, {QStringLiteral("message"), message}};
}

void LogInUserView::activated() {
    MiraboViewBase::activated();
    // The data is either a map made by dataFor or a plain user name. With no data, toString gives
    // an empty string and the name input is left as it is.
    const bool refused = data().typeId() == QMetaType::QVariantMap;
    const QVariantMap map = data().toMap();
    const QString name = refused ? map.value(QStringLiteral("name")).toString() : data().toString();
    if (!name.isEmpty())
        m_username.input->setText(name);
    // Why the sign-in of a start-up was refused, said once.
    if (refused && !m_refusalShown) {
        // The screen is kept and can be activated again with the same data; without this flag an
        // old refusal would reappear each time.
        m_refusalShown = true;
        const QString field = map.value(QStringLiteral("field")).toString();
        const QString message = map.value(QStringLiteral("message")).toString();
        // An empty or unknown field name gives no input, so the message goes to the general label.
        if (const FormField* input = fieldFor(field))
            input->setError(message);
        else
            m_general->setMessage(message);
    }
}

void LogInUserView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    m_scroller->setGeometry(rect());
}

void LogInUserView::onUserInputEnter() {
    // The keyboard stays open: the focus moves on before the input's own handling would drop it.
    m_password.input->editor()->setFocus(Qt::TabFocusReason);
}

// Both inputs are checked even when the first one fails, so the user sees both messages at once.
// An input that passes gets an empty error, which removes the message of an earlier try.
bool LogInUserView::validate() {
    bool valid = true;
    for (const FormField* field : {&m_username, &m_password}) {
        const auto failure = LocalizedStringValidator().validate(field->input->text());
        field->setError(failure ? failure->message : QString());
        valid = valid && !failure;
    }
    return valid;
}

void LogInUserView::clearMessages() {
    m_username.setError({});
    m_password.setError({});
    m_general->setMessage({});
}

// The flag, the button's text and its enabled state change together here, so they cannot drift
// apart.
void LogInUserView::setSigningIn(bool on) {
    m_signingIn = on;
    m_loginButton->setText(Locale::getString(on ? QStringLiteral("logging_in") : QStringLiteral("log")));
    m_loginButton->setEnabled(!on);
}

// The flag is tested first because disabling the button does not stop the Enter key.
void LogInUserView::loginUser() {
    if (m_signingIn)
        return;
    m_general->setMessage({});
    if (!validate())
        return;
    const QString name = m_username.input->text().trimmed();
    // The trimmed name is written back so the input shows what is sent: " anna " becomes "anna".
    // The password is sent exactly as typed.
    m_username.input->setText(name);
    // Set before the road starts, so that a refusal arriving during signIn still finds the flag on
    // and clears it last.
    setSigningIn(true);
    // The one road after a sign-in; a refusal comes back here.
    m_road = std::make_unique<SignedInRoad>(
        this, SignedInRoad::Hooks{[this](const SignedInRoad::Refusal& refusal) { showRefusal(refusal); }, {}});
    // The road is held in a member because it has to outlive this call while the answer is
    // awaited.
    m_road->signIn(client::Credentials(name, m_password.input->text()));
}

// Ends the waiting state first, so each path below leaves the button usable again. A refusal of
// the credentials empties the password but keeps the name.
void LogInUserView::showRefusal(const SignedInRoad::Refusal& refusal) {
    setSigningIn(false);
    if (!refusal.obsolete)
        m_log->debug(QStringLiteral("Sign-in fault: %1").arg(refusal.transport ? QStringLiteral("transport") : refusal.error));
    // Not reached, or said by the application: what was typed stays for the next try.
    if (refusal.transport || refusal.obsolete) {
        m_general->setMessage(refusal.message);
        return;
    }
    m_password.input->setText({});
    // Must come before setError, or it would wipe the new message.
    clearMessages();
    if (const FormField* field = fieldFor(refusal.field)) {
        field->setError(refusal.message);
        return;
    }
    m_log->warn(QStringLiteral("There is no mapping for %1").arg(refusal.error));
}

// The pointer refers to a member of this view and is valid only as long as the view. A name that
// matches no input gives null, which callers must check.
const FormField* LogInUserView::fieldFor(const QString& name) const {
    if (name == USERNAME)
        return &m_username;
    if (name == PASSWORD)
        return &m_password;
    return nullptr;
}

// Serves password recovery. The user is logged out first, then the fault is put in the same form
// as a refused sign-in, so a recovery refused by the service also empties the password input.
void LogInUserView::handleFault(client::QuarnFaultEvent& event) {
    context().logOut();
    const SignedInRoad::Refusal refusal = SignedInRoad::refusalOf(event, m_username.input->text());
    if (refusal.obsolete)
        AccountFaults::passOn(context(), event);
    // Said once, at the form; the service counts as unreachable until the monitor's next probe.
    if (refusal.transport)
        context().networkMonitor().setAvailable(false);
    showRefusal(refusal);
}

// Needs only the user name, so the password is not checked. The message is always the "required"
// text, whatever the validator reported.
void LogInUserView::recoverPasswordHandler() {
    if (LocalizedStringValidator().validate(m_username.input->text())) {
        m_username.setError(Locale::getString(QStringLiteral("validation_required")));
        return;
    }
    m_username.setError({});
    const QString name = m_username.input->text().trimmed();
    m_username.input->setText(name);
    auto command = std::make_shared<client::RecoverPassword>(name);
    // Both callbacks are attached before the command is sent, so no answer can arrive unheard.
    command->addFaultCallback([this](client::QuarnFaultEvent& event) { handleFault(event); });
    command->addCallback([](platform::Event&) {
        if (auto* native = NativeUtilFactory::instance())
            native->toast(Locale::getString(QStringLiteral("password_recovery")), false);
    });
    call(command, client::CallMode::REQUIRED);
}

} // namespace app
