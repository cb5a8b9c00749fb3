#pragma once

#include "platform/ui/Component.h"

#include <QPointer>
#include <QStringList>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace platform::ui {

// The pop-ups' looks live in their own style file; loaded into the registry once, on first use.
void loadPopupStyles();

// The window a pop-up opens over: the preferred widget's window, else the active window, else the
// first visible top-level window; null when there is none.
QWidget* popupHost(QWidget* preferred = nullptr);

// A flat text button of a pop-up (styles "accentColor", "pressedColor", font).
class PopupButton : public Component {
    Q_OBJECT
public:
    explicit PopupButton(const QString& text, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_text;
    bool m_pressed = false;
};

// A modal pop-up over a whole window: a dimmed layer that takes every press, with a card in its
// middle. The BACK key (Escape, Alt+Left, the mouse's back button) and, where allowed, a press
// outside the card cancel it. The pop-up follows the window's size and, unless kept for reuse,
// deletes itself when it is closed.
class ModalPopup : public Component {
    Q_OBJECT
public:
    explicit ModalPopup(QWidget* window);
    ~ModalPopup() override;

    void open();
    // Closes without answering (the owner decided).
    void dismiss();
    // A pop-up kept for reuse is only hidden when it closes, and can be opened again.
    void setDeleteOnClose(bool remove) { m_deleteOnClose = remove; }
    bool isShowing() const { return m_showing; }

    void setCancelable(bool cancelable) { m_cancelable = cancelable; }
    bool isCancelable() const { return m_cancelable; }
    void setCanceledOnTouchOutside(bool cancel) { m_cancelOnOutside = cancel; }
    // What the user does to cancel: sends canceled() and closes, when cancelable.
    void cancel();

    Component* card() const { return m_card; }
    // The pop-ups open over a window, newest last.
    static QList<ModalPopup*> openPopups(const QWidget* window = nullptr);

signals:
    void canceled();
    void closed();

protected:
    QVBoxLayout* cardLayout() const { return m_layout; }
    QLabel* addTitle(const QString& text);
    // The message goes into the card, or into the given row of it.
    QLabel* addMessage(const QString& text, QBoxLayout* into = nullptr, int stretch = 0);
    // A row of buttons at the card's foot, right-aligned, in the order given; a press calls
    // buttonPressed(index).
    QList<PopupButton*> addButtons(const QStringList& texts);
    virtual void buttonPressed(int index) { Q_UNUSED(index); }
    // Closes after the answer was given.
    void finish();
    void relayout();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void close();

    QPointer<QWidget> m_window;
    Component* m_card;
    QVBoxLayout* m_layout;
    bool m_showing = false;
    bool m_cancelable = true;
    bool m_cancelOnOutside = true;
    bool m_deleteOnClose = true;
};

} // namespace platform::ui
