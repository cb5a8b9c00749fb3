/*
 * Shows the sign-in form, checks its input and sends the sign-in or password recovery request.
 * loginUser() puts the credentials into the context before the command goes out, so each failing
 * way out must take them back with logOut(). On success loginHandler() hands control to a
 * SignedInRoad, which carries on from there. Faults of both requests meet in handleFault(), which
 * shows them under a field, in the general message or through the shared listeners.
 */
#include "app/views/account/LogInUserView.h"

#include "app/comps/Content.h"
#include "app/comps/MainGroup.h"
#include "app/globals/QuarnContext.h"
#include "app/offline/OfflineHelper.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "app/views/account/AccountViewParts.h"
#include "app/views/account/SignedInRoad.h"
#include "client/api/call/AccountCalls.h"
#include "client/model/Fault.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scroller.h"

#include <QLineEdit>
#include <QResizeEvent>

namespace app {

// Maps an error code of the service to the name of the field that shows its message. For example,
// INVALID_USER gives USERNAME, which fieldFor() turns into m_username.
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

    // Created without a parent; scrolled() below puts it into the scroller, which then owns it.
    auto* form = new MainGroup();
    m_username = FormField::make(*form, QStringLiteral("name_or_email"), form);
    m_username.input->setObjectName(USERNAME);
    m_password = FormField::make(*form, QStringLiteral("password"), form);
    m_password.input->setObjectName(PASSWORD);
    m_password.input->setDisplayAsPassword(true);
    // Takes messages that belong to neither field, such as a lost connection.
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
    connect(m_password.input, &platform::ui::TextInput::enter, this, &LogInUserView::loginUser);
}

LogInUserView::~LogInUserView() = default;

void LogInUserView::activated() {
    MiraboViewBase::activated();
    // A screen may pass a user name along to fill in; without one, what was typed before stays.
    const QString name = data().toString();
    if (!name.isEmpty())
        m_username.input->setText(name);
}

void LogInUserView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    m_scroller->setGeometry(rect());
}

void LogInUserView::onUserInputEnter() {
    // The keyboard stays open: the focus moves on before the input's own handling would drop it.
    m_password.input->editor()->setFocus(Qt::TabFocusReason);
}

// Goes on after a failure so that both fields are checked at once. A field that passes gets an
// empty text, which removes its message from an earlier try.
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

// Flag, button text and button state change together here; setting one of them elsewhere would let
// them drift apart.
void LogInUserView::setSigningIn(bool on) {
    m_signingIn = on;
    m_loginButton->setText(Locale::getString(on ? QStringLiteral("logging_in") : QStringLiteral("log")));
    m_loginButton->setEnabled(!on);
}

void LogInUserView::loginUser() {
    // Disabling the button is not enough, since Enter in the password field calls this method
    // directly.
    if (m_signingIn)
        return;
    m_general->setMessage({});
    if (!validate())
        return;
    // The trimmed name is written back, so the field shows what is sent: " ann " becomes "ann".
    // The password is sent exactly as typed, blanks included.
    const QString name = m_username.input->text().trimmed();
    m_username.input->setText(name);
    const QString password = m_password.input->text();
    context().logIn(client::Credentials(name, password));
    // Set before the command starts: if an answer came at once, setting it afterwards would undo
    // the reset made by handleFault() and leave the button disabled.
    setSigningIn(true);

    auto command = std::make_shared<client::LogIn>(name, password);
    command->addCallback([this](platform::Event&) { loginHandler(); });
    command->addFaultCallback([this](client::QuarnFaultEvent& event) { handleFault(event); });
    commands().bind(command);
    // A false result is taken as a sign-in that will not go on, so the credentials and the button
    // are put back here, with no fault callback needed.
    if (!OfflineHelper::fromCacheIfOffline(context(), command, QStringLiteral("offline.no_login_data"))) {
        context().logOut();
        setSigningIn(false);
    }
}

void LogInUserView::loginHandler() {
    context().storeCurrentSettings();
    // Kept in a member, because the road must outlive this method. The signing-in state is left
    // on, so a second sign-in cannot start meanwhile.
    m_road = std::make_unique<SignedInRoad>();
    m_road->start(*this);
}

const FormField* LogInUserView::fieldFor(const QString& name) const {
    if (name == USERNAME)
        return &m_username;
    if (name == PASSWORD)
        return &m_password;
    return nullptr;
}

// The order of the checks matters: an obsolete client and a missing answer are dealt with first
// and leave the typed password alone; only another answer of the service empties it.
void LogInUserView::handleFault(client::QuarnFaultEvent& event) {
    // Undone before anything else, so that the context no longer holds the refused credentials
    // when the listeners of passOn() run.
    context().logOut();
    setSigningIn(false);
    const auto* json = dynamic_cast<client::JsonFaultEvent*>(&event);
    if (json && json->fault().error == client::Fault::OBSOLETE) {
        AccountFaults::passOn(context(), event);
        return;
    }
    m_log->debug(QStringLiteral("Sign-in fault: %1").arg(json ? json->fault().error : event.type()));
    if (!json) {
        // No answer of the service: what was typed stays for the next try.
        m_general->setMessage(Locale::getString(QStringLiteral("connection_error")));
        AccountFaults::passOn(context(), event);
        return;
    }
    m_password.input->setText({});
    // Old messages go first, so that at most the one for this fault is left on the form.
    clearMessages();
    const QString message = AccountFaults::messageOf(*json);
    // An error code that is not in the mapping gives an empty name, for which no field is found,
    // and the fault goes to the log.
    if (const FormField* field = fieldFor(MAPPING().value(json->fault().error))) {
        field->setError(message);
        return;
    }
    m_log->warn(QStringLiteral("There is no mapping for %1").arg(json->fault().error));
}

void LogInUserView::recoverPasswordHandler() {
    // Recovery needs only the name, so validate() is not used: it would also complain about an
    // empty password.
    if (LocalizedStringValidator().validate(m_username.input->text())) {
        m_username.setError(Locale::getString(QStringLiteral("validation_required")));
        return;
    }
    m_username.setError({});
    const QString name = m_username.input->text().trimmed();
    m_username.input->setText(name);
    auto command = std::make_shared<client::RecoverPassword>(name);
    // Shares the fault handling of the sign-in, so an unknown user is reported under the name
    // field here too.
    command->addFaultCallback([this](client::QuarnFaultEvent& event) { handleFault(event); });
    command->addCallback([](platform::Event&) {
        if (auto* native = NativeUtilFactory::instance())
            native->toast(Locale::getString(QStringLiteral("password_recovery")), false);
    });
    call(command, client::CallMode::REQUIRED);
}

} // namespace app
