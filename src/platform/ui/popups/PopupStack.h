#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform::ui {

// The pop-ups open over each window, newest on top. On a phone the BACK key goes to the top-most
// pop-up first and closes it as its cancel would, and nothing behind it sees that key: the
// application's key handling asks here before it goes back a screen.
class PopupStack {
public:
    // A pop-up that shows now, with what BACK does to it. A pop-up opened again goes on top; it
    // leaves the stack when closed, hidden or destroyed.
    static void opened(QWidget* popup, std::function<void()> back);
    static void closed(QWidget* popup);

    // The top-most pop-up showing over the window, or none.
    static QWidget* top(const QWidget* window);
    // BACK for the window: the top-most pop-up gets it (one that cannot be cancelled keeps
    // showing and still takes the key). False when no pop-up shows over the window.
    static bool back(const QWidget* window);
};

} // namespace platform::ui
