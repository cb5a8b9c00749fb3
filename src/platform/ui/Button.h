#pragma once

#include "platform/ui/Component.h"

#include <QPixmap>
#include <QString>

namespace platform::ui {

// A push button: a label and an optional icon; "clicked" on a release inside after a press.
// States: "up", "down" (pressed), "disabled".
class Button : public Component {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit Button(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QPixmap icon() const { return m_icon; }
    void setIcon(const QPixmap& icon);
    bool isPressed() const { return m_pressed; }

signals:
    void clicked();

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // What a click does before "clicked" is sent (toggling for the selectable buttons).
    virtual void onClick() {}
    void setPressed(bool pressed);

private:
    QString m_text;
    QPixmap m_icon;
    bool m_pressed = false;
};

// A button that keeps a selected flag, flipped on every click. Its states are those of a button
// with "AndSelected" added while selected: "upAndSelected", "downAndSelected",
// "disabledAndSelected".
class ToggleButtonBase : public Button {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)

public:
    using Button::Button;
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);   // from code: no "changed" signal

signals:
    void selectedChanged(bool selected);   // any change
    void changed(bool selected);           // a change the user made

protected:
    QString computeState() const override;
    void onClick() override;
    virtual void selectionDidChange() {}

private:
    bool m_selected = false;
};

class CheckBox : public ToggleButtonBase {
    Q_OBJECT
public:
    using ToggleButtonBase::ToggleButtonBase;

protected:
    std::unique_ptr<Skin> makeDefaultSkin() const override;
};

// Skins for buttons and check boxes read the host's text, icon and state.
class ButtonSkin : public SkinFor<Button> {};
class CheckBoxSkin : public SkinFor<CheckBox> {};

// Plain looks of the kit: a rounded gradient face with a shadowed label.
class DefaultButtonSkin : public ButtonSkin {
public:
    QSize measure() const override;
    void paint(QPainter& p) override;
};

class DefaultCheckBoxSkin : public CheckBoxSkin {
public:
    QSize measure() const override;
    void paint(QPainter& p) override;
    int boxSize() const;
};

} // namespace platform::ui
