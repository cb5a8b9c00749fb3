#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/comps/validator/Validators.h"
#include "app/views/account/AccountForm.h"

#include <QHash>
#include <memory>

namespace platform::ui {
class Button;
class Group;
class Picture;
class Scroller;
} // namespace platform::ui

namespace app {

class SignedInRoad;

// Creates an account on the service and signs the new user in: a user name, an e-mail address
// and a password. The service's validation messages show at the inputs they concern; the form
// keeps what was typed until the service accepts it. Pushed by the welcome screen while online.
class RegisterUserView : public MiraboViewBase {
    Q_OBJECT
public:
    static inline const QString USERNAME = QStringLiteral("usernameInput");
    static inline const QString EMAIL = QStringLiteral("emailInput");
    static inline const QString PASSWORD = QStringLiteral("passwordInput");
    // Which input shows the message of a field the service refused, by the field's name.
    static const QHash<QString, QString>& MAPPING();

    Q_INVOKABLE explicit RegisterUserView(QWidget* parent = nullptr);
    ~RegisterUserView() override;

    const FormField& usernameField() const { return m_username; }
    const FormField& emailField() const { return m_email; }
    const FormField& passwordField() const { return m_password; }
    WrappingValidationLabel* generalValidationLabel() const { return m_general; }
    platform::ui::Button* registerButton() const { return m_registerButton; }
    LinkLabel* signInLink() const { return m_signInLink; }
    LinkLabel* termsLink() const { return m_termsLink; }
    bool isLandscape() const { return m_landscape; }
    bool isRegistering() const { return m_registering; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void handleAddUser();
    void handleAddUserResult();
    void handleFault(client::QuarnFaultEvent& event);
    bool showValidationFault(const client::JsonFaultEvent& event);
    bool validate();
    void setRegistering(bool on);
    void openTerms();
    const FormField* fieldFor(const QString& name) const;

    FormField m_username;
    FormField m_email;
    FormField m_password;
    WrappingValidationLabel* m_general = nullptr;
    platform::ui::Button* m_registerButton = nullptr;
    LinkLabel* m_signInLink = nullptr;
    LinkLabel* m_termsLink = nullptr;
    platform::ui::Group* m_firstPair = nullptr;
    platform::ui::Group* m_secondPair = nullptr;
    platform::ui::Scroller* m_scroller = nullptr;
    std::unique_ptr<SignedInRoad> m_road;
    bool m_landscape = false;
    bool m_registering = false;
    platform::LoggerPtr m_log;
};

} // namespace app
