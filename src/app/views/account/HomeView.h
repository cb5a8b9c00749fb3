#pragma once

#include "app/views/MiraboViewBase.h"

namespace platform::ui {
class Button;
class Group;
class Picture;
} // namespace platform::ui

namespace app {

class LinkLabel;

// The screen of a user who is not signed in: sign in, create an account, or try the application
// as a guest; a link tells why an account is worth having. No action bar; the screen paints its
// own gradient beneath its parts.
class HomeView : public MiraboViewBase {
    Q_OBJECT
public:
    static inline const QString STYLE_NAME = QStringLiteral("homeview");

    Q_INVOKABLE explicit HomeView(QWidget* parent = nullptr);
    ~HomeView() override;

    platform::ui::Button* loginButton() const { return m_loginButton; }
    platform::ui::Button* registerButton() const { return m_registerButton; }
    platform::ui::Button* anonymousButton() const { return m_anonymousButton; }
    LinkLabel* informationLink() const { return m_infoLink; }
    // "portrait" or "landscape", by the screen's shape.
    QString currentState() const { return m_landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"); }
    platform::ui::Picture* logo() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLabels();
    void applyState();
    void anonymousHandler();

    platform::ui::Group* m_main = nullptr;
    platform::ui::Group* m_logoGroup = nullptr;
    platform::ui::Group* m_buttonGroup = nullptr;
    platform::ui::Picture* m_logo = nullptr;
    platform::ui::Button* m_loginButton = nullptr;
    platform::ui::Button* m_registerButton = nullptr;
    platform::ui::Button* m_anonymousButton = nullptr;
    LinkLabel* m_infoLink = nullptr;
    bool m_landscape = false;
    bool m_stateApplied = false;
};

} // namespace app
