#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/comps/validator/Validators.h"
#include "app/views/account/AccountForm.h"
#include "app/SignedInRoad.h"

#include <QHash>
#include <memory>

namespace platform::ui {
class Button;
class Scroller;
} // namespace platform::ui

namespace app {

// The sign-in screen: a user name (or e-mail address) and a password, proven by the service, or
// offline by an earlier sign-in on this device; on success the Learn screen opens with the stack
// cleared. A link asks the service for password-recovery instructions. Navigation data: none, or
// the user name to fill in.
class LogInUserView : public MiraboViewBase {
    Q_OBJECT
public:
    static inline const QString VALIDATION_ERROR = QStringLiteral("validation_error");
    // Which input shows the message of a fault, by the fault's code word.
    static const QHash<QString, QString>& MAPPING();
    static inline const QString USERNAME = QStringLiteral("usernameInput");
    static inline const QString PASSWORD = QStringLiteral("passwordInput");

    Q_INVOKABLE explicit LogInUserView(QWidget* parent = nullptr);
    ~LogInUserView() override;

    // Navigation data for a sign-in refused elsewhere (a start-up): the name to fill in, and the
    // message to show at that input (a MAPPING value; "" for the general label).
    static QVariant dataFor(const QString& name, const QString& field, const QString& message);

    QuarnTextInput* usernameInput() const { return m_username.input; }
    QuarnTextInput* passwordInput() const { return m_password.input; }
    const FormField& usernameField() const { return m_username; }
    const FormField& passwordField() const { return m_password; }
    // Messages that belong to no input (a failed connection).
    WrappingValidationLabel* generalLabel() const { return m_general; }
    platform::ui::Button* loginButton() const { return m_loginButton; }
    LinkLabel* recoveryLink() const { return m_recoveryLink; }
    // While a sign-in waits for its answer a second one is not started.
    bool isSigningIn() const { return m_signingIn; }

protected:
    void activated() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loginUser();
    void handleFault(client::QuarnFaultEvent& event);
    void showRefusal(const SignedInRoad::Refusal& refusal);
    void recoverPasswordHandler();
    void onUserInputEnter();
    bool validate();
    void clearMessages();
    void setSigningIn(bool on);
    const FormField* fieldFor(const QString& name) const;

    FormField m_username;
    FormField m_password;
    WrappingValidationLabel* m_general = nullptr;
    platform::ui::Button* m_loginButton = nullptr;
    LinkLabel* m_recoveryLink = nullptr;
    platform::ui::Scroller* m_scroller = nullptr;
    std::unique_ptr<SignedInRoad> m_road;
    bool m_signingIn = false;
    bool m_refusalShown = false;
    platform::LoggerPtr m_log;
};

} // namespace app
