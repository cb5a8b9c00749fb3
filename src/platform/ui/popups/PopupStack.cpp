/*
 * Keeps one process-wide list of open pop-ups, oldest first, and searches it from the end for the
 * one that BACK should reach in a window.
 */
#include "platform/ui/popups/PopupStack.h"

#include <QList>

namespace platform::ui {

namespace {

struct Entry {
    QPointer<QWidget> popup;
    std::function<void()> back;
};

QList<Entry>& entries() {
    static QList<Entry> list;
    return list;
}

void prune() {
    entries().removeIf([](const Entry& e) { return !e.popup; });
}

} // namespace

void PopupStack::opened(QWidget* popup, std::function<void()> back) {
    if (!popup)
        return;
    // Removing an earlier entry first keeps a reopened pop-up listed once, at the top.
    closed(popup);
    entries().append({QPointer<QWidget>(popup), std::move(back)});
}

void PopupStack::closed(QWidget* popup) {
    entries().removeIf([popup](const Entry& e) { return !e.popup || e.popup == popup; });
}

QWidget* PopupStack::top(const QWidget* window) {
    // Dead entries must go first, because the loop dereferences the rest.
    prune();
    for (auto it = entries().crbegin(); it != entries().crend(); ++it)
        if (!it->popup->isHidden() && it->popup->window() == window)
            return it->popup;
    return nullptr;
}

bool PopupStack::back(const QWidget* window) {
    QWidget* popup = top(window);
    if (!popup)
        return false;
    for (const Entry& e : entries())
        if (e.popup == popup) {
            // A copy: the cancel may close the pop-up and so change the stack.
            const std::function<void()> back = e.back;
            if (back)
                back();
            // The callback may have changed the list, so the loop must not step on.
            break;
        }
    return true;
}

} // namespace platform::ui
