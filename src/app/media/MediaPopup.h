#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

namespace app {

// A screen-filling pop-up over the application window for the camera and the photo library: a
// title, the content and a row of buttons. Without a window it is a window of its own at the
// device's size.
class MediaPopup : public QWidget {
    Q_OBJECT
public:
    MediaPopup(const QString& title, QWidget* window);
    ~MediaPopup() override;

    void setContent(QWidget* content);
    platform::ui::Button* addButton(const QString& text);
    // Shows it over the whole window and raises it.
    void present();

signals:
    // BACK while it shows: its owner answers as its cancel button does.
    void backPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToWindow();

    platform::ui::Label* m_title;
    QWidget* m_content = nullptr;
    QWidget* m_buttons;
    QPointer<QWidget> m_window;
};

} // namespace app
