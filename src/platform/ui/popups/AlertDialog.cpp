/*
 * Builds a message pop-up and reports its outcome: a press sends its index and then closes, while
 * cancelling sends -1 before ModalPopup closes it.
 */
#include "platform/ui/popups/AlertDialog.h"

namespace platform::ui {

AlertDialog::AlertDialog(QWidget* window, const QString& title, const QString& message, const QStringList& buttons)
    : ModalPopup(window) {
    addTitle(title);
    addMessage(message);
    m_buttons = addButtons(buttons);
    connect(this, &ModalPopup::canceled, this, [this] { emit answered(-1); });
}

void AlertDialog::buttonPressed(int index) {
    emit answered(index);
    finish();
}

} // namespace platform::ui
