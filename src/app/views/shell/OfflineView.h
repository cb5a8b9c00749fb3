#pragma once

#include "app/views/MiraboViewBase.h"
#include "app/SignedInRoad.h"

#include <QTimer>

#include <functional>

class QLabel;

namespace platform::ui {
class Button;
}

namespace app {

// The screen for a client that could not load its account data after signing in: it says that
// the service cannot be reached (or why, when its navigation data is a text) and offers a retry,
// which takes the road after a sign-in once the service answers. It is the only screen; BACK
// never pops it, two presses within a second end the application.
class OfflineView : public MiraboViewBase {
    Q_OBJECT
public:
    static constexpr int EXIT_WINDOW_MS = 1000;
    // A retry that hears neither "connected" nor "disconnected" (the monitor reports changes
    // only) decides by the monitor's state after the probe had its time.
    static constexpr int RETRY_DEADLINE_MS = 6000;

    Q_INVOKABLE explicit OfflineView(QWidget* parent = nullptr);

    // How the application is ended (tests replace it); the default quits the event loop.
    static void setExitFunction(std::function<void(int)> exit);

    void retry();
    bool isWaiting() const { return m_waiting.isActive() || m_connected.isActive(); }
    // The hardware BACK: always taken by this screen (true).
    Q_INVOKABLE bool backKeyPressed();

    platform::ui::Button* retryButton() const { return m_retry; }
    platform::ui::Button* backButton() const { return m_back; }
    QLabel* messageLabel() const { return m_message; }
    QLabel* infoLabel() const { return m_info; }

protected:
    void activated() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void answered(bool connected);
    void stopWaiting();

    platform::ui::Button* m_back;
    platform::ui::Button* m_retry;
    QLabel* m_message;
    QLabel* m_info;
    std::unique_ptr<SignedInRoad> m_road;
    QTimer m_exitWindow;
    QTimer m_waiting;
    platform::ListenerHandle m_connected;
    platform::ListenerHandle m_disconnected;
};

} // namespace app
