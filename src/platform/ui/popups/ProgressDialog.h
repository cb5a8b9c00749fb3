#pragma once

#include "platform/ui/popups/Popup.h"

class QLabel;

namespace platform::ui {

class BusyIndicator;

// A progress pop-up: a spinner beside its message, or a bar (0 to the maximum) under its title
// and message. When it has a cancel text it shows a cancel button; cancelling (that button, BACK
// or, when allowed, a press outside) sends canceled() and closes it.
class ProgressDialog : public ModalPopup {
    Q_OBJECT
public:
    enum class Mode { Spinner, Bar };

    ProgressDialog(QWidget* window, Mode mode, const QString& title, const QString& message,
                   const QString& cancelText = {});

    Mode mode() const { return m_mode; }
    void setValue(int value);
    int value() const { return m_value; }
    void setMaximum(int maximum);
    int maximum() const { return m_maximum; }
    void setMessage(const QString& message);
    QString message() const;
    PopupButton* cancelButton() const { return m_cancel; }
    BusyIndicator* spinner() const { return m_spinner; }

protected:
    void buttonPressed(int index) override;

private:
    Mode m_mode;
    QLabel* m_message = nullptr;
    QWidget* m_bar = nullptr;
    BusyIndicator* m_spinner = nullptr;
    PopupButton* m_cancel = nullptr;
    int m_value = 0;
    int m_maximum = 100;
};

} // namespace platform::ui
