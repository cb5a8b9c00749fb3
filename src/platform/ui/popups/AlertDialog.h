#pragma once

#include "platform/ui/popups/Popup.h"

namespace platform::ui {

// A pop-up with a title, a message and buttons. It answers once, with the index of the pressed
// button in the order given, or -1 when it is cancelled (BACK or a press outside).
class AlertDialog : public ModalPopup {
    Q_OBJECT
public:
    AlertDialog(QWidget* window, const QString& title, const QString& message, const QStringList& buttons);

    QList<PopupButton*> buttons() const { return m_buttons; }

signals:
    void answered(int index);

protected:
    void buttonPressed(int index) override;

private:
    QList<PopupButton*> m_buttons;
};

} // namespace platform::ui
