#pragma once

#include <QWidget>

namespace platform::ui {
class Scroller;
} // namespace platform::ui

namespace app {

class MiraboViewBase;

// Parts the account and course screens share.
struct AccountViewParts {
    // The action bar's back button (navigation side): pops the screen.
    static QWidget* backButton(MiraboViewBase& view);
    // Puts the content in a scroller filling the view, so that a form stays reachable on a small
    // screen or above the soft keyboard. The scroller is placed by the view's resize handling.
    static platform::ui::Scroller* scrolled(QWidget& view, QWidget* content);
    // The built-in looks and pictures of the account screens and of the course screens, loaded
    // into the style registry once, before the first screen of the kind is made.
    static void ensureAccountLooks();
    static void ensureCourseLooks();
};

} // namespace app
