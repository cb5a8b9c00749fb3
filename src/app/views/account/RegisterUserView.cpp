/*
 * Collects a user name, an e-mail address and a password, creates the account and signs the new
 * user in. handleAddUser validates and sends the command while online; success goes to
 * handleAddUserResult, which logs in and starts a SignedInRoad, and failure goes to handleFault.
 * Validation messages from the service are matched to inputs by way of MAPPING and fieldFor. The
 * inputs sit in two pairs that resizeEvent stacks in portrait and sets side by side in landscape.
 */
#include "app/views/account/RegisterUserView.h"

#include "app/comps/Content.h"
#include "app/comps/MainGroup.h"
#include "app/globals/BrandProperties.h"
#include "app/globals/QuarnContext.h"
#include "app/offline/OfflineHelper.h"
#include "app/utils/Locale.h"
#include "app/utils/SizeUtil.h"
#include "app/views/QuarnViews.h"
#include "app/views/account/AccountViewParts.h"
#include "app/SignedInRoad.h"
#include "app/utils/NetworkMonitor.h"
#include "client/api/call/AccountCalls.h"
#include "client/model/Fault.h"
#include "platform/logging/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QResizeEvent>
#include <QUrl>

#include <cmath>

namespace app {

// The keys are the field names the service uses in its error data; the values are the object names
// that fieldFor looks up. An input with no entry here would have its messages shown on the general
// label instead.
const QHash<QString, QString>& RegisterUserView::MAPPING() {
    static const QHash<QString, QString> mapping{
        {QStringLiteral("username"), USERNAME},
        {QStringLiteral("email"), EMAIL},
        {QStringLiteral("password"), PASSWORD},
    };
    return mapping;
}

namespace {

// One cell of a pair: a caption, an input and its message stacked closely. The gap is rounded
// after scaling, so a scale of 1.25 turns 6 into 7.5 and then 8.
platform::ui::Group* column(QWidget* parent) {
    auto* group = new platform::ui::Group(Qt::Vertical, parent);
    group->setGap(int(std::lround(6 * SizeUtil::scaleFactor())));
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return group;
}

} // namespace

RegisterUserView::RegisterUserView(QWidget* parent)
    : MiraboViewBase(parent),
      m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.views.home.RegisterUserView"))) {
    AccountViewParts::ensureAccountLooks();
    setObjectName(QStringLiteral("RegisterUserView"));
    // Keeps the typed values while another screen, such as sign-in, is opened from here.
    setDestructionPolicy(DestructionPolicy::Never);
    setTitle(Locale::getString(QStringLiteral("register")));
    setNavigationContent(AccountViewParts::backButton(*this));
    // Its action area is empty.
    setActionContent(new ActionContent);

    auto* form = new MainGroup();
    const int gap = int(std::lround(20 * SizeUtil::scaleFactor()));
    auto* keyIcon = new platform::ui::Picture(form);
    keyIcon->setObjectName(QStringLiteral("keyIcon"));
    keyIcon->setImage(SizeUtil::multiScale(Picture::svg(QStringLiteral(":/account/key.svg")), SizeUtil::TO_HEIGHT, 36));
    keyIcon->setFixedSize(keyIcon->sizeHint());
    form->add(keyIcon, 0, Qt::AlignHCenter);

    // The pairs start vertical to agree with m_landscape being false. A first resize to portrait
    // therefore changes nothing, and one to landscape turns them.
    m_firstPair = new platform::ui::Group(Qt::Vertical, form);
    m_firstPair->setGap(gap / 2);
    m_firstPair->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* nameColumn = column(m_firstPair);
    m_username = FormField::make(*nameColumn, QStringLiteral("username"), nameColumn);
    m_username.input->setObjectName(USERNAME);
    auto* emailColumn = column(m_firstPair);
    m_email = FormField::make(*emailColumn, QStringLiteral("email"), emailColumn);
    m_email.input->setObjectName(EMAIL);
    // setInputMethodHints replaces the whole set, so the e-mail hint is added to the hints already
    // there; otherwise those would be lost.
    m_email.input->editor()->setInputMethodHints(m_email.input->editor()->inputMethodHints() | Qt::ImhEmailCharactersOnly);
    // Equal stretch gives both columns the same share of the width when they stand side by side.
    m_firstPair->add(nameColumn, 1);
    m_firstPair->add(emailColumn, 1);
    form->add(m_firstPair);

    m_secondPair = new platform::ui::Group(Qt::Vertical, form);
    m_secondPair->setGap(gap / 2);
    m_secondPair->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* passwordColumn = column(m_secondPair);
    m_password = FormField::make(*passwordColumn, QStringLiteral("password"), passwordColumn);
    m_password.input->setObjectName(PASSWORD);
    m_password.input->setDisplayAsPassword(true);
    // The general message and the button share one column, so in landscape they stand together
    // beside the password.
    auto* buttonColumn = column(m_secondPair);
    m_general = new WrappingValidationLabel(buttonColumn);
    m_general->setObjectName(QStringLiteral("generalValidationLabel"));
    buttonColumn->add(m_general);
    m_registerButton = new platform::ui::Button(Locale::getString(QStringLiteral("register")), buttonColumn);
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    m_registerButton->setStyleName(QStringLiteral("accountButton greenButton2"));
    m_registerButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonColumn->add(m_registerButton);
    m_secondPair->add(passwordColumn, 1);
    m_secondPair->add(buttonColumn, 1);
    form->add(m_secondPair);

    // "By creating an account you accept the" + the link to the terms, on one line.
    auto* termsLine = new platform::ui::Group(Qt::Horizontal, form);
    termsLine->setGap(int(std::lround(5 * SizeUtil::scaleFactor())));
    auto* terms = new platform::ui::Label(Locale::getString(QStringLiteral("accept_text")), termsLine);
    terms->setStyleName(QStringLiteral("formNote"));
    termsLine->add(terms);
    m_termsLink = new LinkLabel(Locale::getString(QStringLiteral("accept_link")), termsLine);
    m_termsLink->setObjectName(QStringLiteral("termsLink"));
    m_termsLink->setStyleName(QStringLiteral("linkText formNoteLink"));
    termsLine->add(m_termsLink);
    termsLine->addStretch();
    form->add(termsLine);
    m_signInLink = new LinkLabel(Locale::getString(QStringLiteral("existing_account")), form);
    m_signInLink->setObjectName(QStringLiteral("signInLink"));
    form->add(m_signInLink);
    m_scroller = AccountViewParts::scrolled(*this, form);

    connect(m_registerButton, &platform::ui::Button::clicked, this, &RegisterUserView::handleAddUser);
    // The name typed so far goes along as navigation data, and the sign-in screen fills it in.
    connect(m_signInLink, &LinkLabel::clicked, this,
            [this] { navigate(QuarnViews::LOG_IN_USER, m_username.input->text()); });
    connect(m_termsLink, &LinkLabel::clicked, this, &RegisterUserView::openTerms);
    // Enter walks through the form: name, then e-mail, then password. Enter in the password input
    // has no handler here, so only the button sends the form.
    connect(m_username.input, &platform::ui::TextInput::enter, this,
            [this] { m_email.input->editor()->setFocus(Qt::TabFocusReason); });
    connect(m_email.input, &platform::ui::TextInput::enter, this,
            [this] { m_password.input->editor()->setFocus(Qt::TabFocusReason); });

    // Validation faults of other commands that pass their faults on show on the form too.
    keep(context().addTypedListener<client::JsonFaultEvent>(
        client::JsonFaultEvent::JSON_FAULT, [this](client::JsonFaultEvent& event) {
            // Only a fault that was shown is stopped; any other fault goes on to the remaining
            // listeners.
            if (showValidationFault(event))
                event.stopImmediatePropagation();
        }));
}

RegisterUserView::~RegisterUserView() = default;

void RegisterUserView::resizeEvent(QResizeEvent* event) {
    MiraboViewBase::resizeEvent(event);
    m_scroller->setGeometry(rect());
    const bool landscape = width() > height();
    // The scroller follows each resize, but the pairs are touched only when the shape changes,
    // since their settings depend on nothing else. At a scale of 1 the gap is 20 side by side and
    // 10 when stacked.
    if (landscape != m_landscape) {
        m_landscape = landscape;
        const auto orientation = landscape ? Qt::Horizontal : Qt::Vertical;
        const int gap = int(std::lround((landscape ? 20 : 10) * SizeUtil::scaleFactor()));
        for (auto* pair : {m_firstPair, m_secondPair}) {
            pair->setOrientation(orientation);
            pair->setGap(gap);
            // Side by side, the register button sits level with the password input.
            pair->boxLayout()->setAlignment(Qt::AlignTop);
        }
    }
}

// The three results are worked out before any is shown, so each input gets its own message in one
// pass. An input that passes has its old message cleared.
bool RegisterUserView::validate() {
    struct Check {
        const FormField* field;
        std::optional<ValidationFailure> failure;
    };
    const Check checks[] = {
        {&m_username, LocalizedStringValidator().validate(m_username.input->text())},
        {&m_email, LocalizedEmailValidator().validate(m_email.input->text())},
        {&m_password, LocalizedStringValidator().validate(m_password.input->text())},
    };
    bool valid = true;
    for (const Check& check : checks) {
        check.field->setError(check.failure ? check.failure->message : QString());
        valid = valid && !check.failure;
    }
    // One failure is enough: a bad e-mail address beside a good name and password still gives
    // false.
    return valid;
}

// The flag guards handleAddUser, and the disabled button shows the same state to the user.
void RegisterUserView::setRegistering(bool on) {
    m_registering = on;
    m_registerButton->setEnabled(!on);
}

// While a registration is under way validation is not even run, so messages on the form stay
// untouched.
void RegisterUserView::handleAddUser() {
    if (m_registering || !validate())
        return;
    m_general->setMessage({});
    // Sign-in trims the user name, so an account made with blanks around it could never sign in.
    const QString name = m_username.input->text().trimmed();
    // Written back because handleAddUserResult reads the name from the input again: the account
    // and the first sign-in must use the same trimmed name.
    m_username.input->setText(name);
    const QString password = m_password.input->text();
    // The form has a single password input, so its text fills both password arguments.
    auto command = std::make_shared<client::AddUser>(name, m_email.input->text(), password, password, false, true,
                                                     AccountFaults::platformVersion());
    command->addCallback([this](platform::Event&) { handleAddUserResult(); });
    command->addFaultCallback([this](client::QuarnFaultEvent& event) { handleFault(event); });
    // The waiting state begins only inside the online branch. Set earlier, it would leave the
    // button disabled when the command is not sent, as no answer would come to release it.
    OfflineHelper::doIfOnline(context(), [this, command] {
        setRegistering(true);
        call(command, client::CallMode::REQUIRED);
    });
}

// The credentials are put in the context first, as the steps after them work for the new user. The
// road then starts at bootstrap and not at signIn, because the login has been done here.
void RegisterUserView::handleAddUserResult() {
    context().logIn(client::Credentials(m_username.input->text(), m_password.input->text()));
    context().storeCurrentSettings();
    m_road = std::make_unique<SignedInRoad>(this);
    m_road->bootstrap();
}

// Gives null for a name that matches no input. That includes the empty string MAPPING returns for
// an unknown key, so showValidationFault needs no separate test.
const FormField* RegisterUserView::fieldFor(const QString& name) const {
    if (name == USERNAME)
        return &m_username;
    if (name == EMAIL)
        return &m_email;
    if (name == PASSWORD)
        return &m_password;
    return nullptr;
}

// Returns whether the fault was a validation fault and so has been dealt with. For any other fault
// it returns false before touching the form.
bool RegisterUserView::showValidationFault(const client::JsonFaultEvent& event) {
    const auto* validation = dynamic_cast<const client::ValidationFaultEvent*>(&event);
    if (!validation)
        return false;
    // Old messages go first, since the service names only the fields it refuses now; an input
    // corrected since the last try would otherwise keep its error.
    for (const FormField* field : {&m_username, &m_email, &m_password})
        field->setError({});
    m_general->setMessage({});
    const QVariantMap& data = validation->validationFault().error_data;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString message = it.value().toString();
        // With entries for "email" and "age", the first message appears at the e-mail input, while
        // "age" has no mapping and goes to the general label. That label holds one message, so of
        // several unmapped entries the last in key order remains.
        if (const FormField* field = fieldFor(MAPPING().value(it.key()))) {
            field->setError(message);
        } else {
            m_log->debug(QStringLiteral("There is no mapping for %1").arg(it.key()));
            m_general->setMessage(message);
        }
    }
    return true;
}

void RegisterUserView::handleFault(client::QuarnFaultEvent& event) {
    // Comes before the checks, so the user can try again whichever way the fault is handled.
    setRegistering(false);
    const auto* json = dynamic_cast<client::JsonFaultEvent*>(&event);
    // Validation faults end here. What is neither a validation fault nor a connection failure is
    // passed on to the application below.
    if (json && showValidationFault(*json))
        return;
    if (SignedInRoad::isTransport(event)) {
        // Said once, at the form; the service counts as unreachable until the monitor's next probe.
        m_general->setMessage(SignedInRoad::transportText(event));
        context().networkMonitor().setAvailable(false);
        return;
    }
    AccountFaults::passOn(context(), event);
}

void RegisterUserView::openTerms() {
    const QUrl url(BrandProperties::TERMS());
    // The page is a setting: only a web address is handed to the browser.
    if (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"))
        QDesktopServices::openUrl(url);
    else
        m_log->warn(QStringLiteral("The terms-of-use address is not a web address"));
}

} // namespace app
