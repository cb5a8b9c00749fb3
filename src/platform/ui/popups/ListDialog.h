#pragma once

#include "platform/ui/popups/Popup.h"

namespace platform::ui {

class Scroller;

// A single-choice list with a title and buttons. A tap on an entry selects it; the pop-up stays
// open until a button is pressed or it is cancelled, and then answers once with the entry
// selected at that moment (-1 when none is) and the pressed button (-1 when cancelled).
class ListDialog : public ModalPopup {
    Q_OBJECT
public:
    ListDialog(QWidget* window, const QString& title, const QStringList& items, const QStringList& buttons,
               int selectedIndex = -1);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    int count() const { return m_rows.size(); }
    // The entry's row, for input and pictures.
    QWidget* row(int index) const { return m_rows.value(index); }
    QList<PopupButton*> buttons() const { return m_buttons; }

signals:
    void answered(int selectedIndex, int button);

protected:
    void buttonPressed(int index) override;

private:
    QList<QWidget*> m_rows;
    QList<PopupButton*> m_buttons;
    int m_selected = -1;
};

} // namespace platform::ui
