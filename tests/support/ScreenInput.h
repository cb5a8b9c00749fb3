#pragma once

#include "app/comps/FormInputs.h"
#include "app/utils/Locale.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

// Learner input on screens under test, and the texts a learner reads.
//
// Presses go to the top-level window at the widget's place, never to the widget itself: the
// window's hit-testing then decides who gets them (a label that lets presses through, a pop-up on
// top, a disabled parent), as it does for a finger.
namespace testsupport {

inline QString text(const char* key) { return app::Locale::getString(QString::fromLatin1(key)); }

// The window a finger would touch: the widget's top-level window, shown if the test did not.
inline QWindow* windowOf(QWidget* w) {
    QWidget* top = w->window();
    if (!top->isVisible()) {
        top->show();
        if (!QTest::qWaitForWindowExposed(top))
            qWarning("the window of %s was not exposed", w->metaObject()->className());
    }
    return top->windowHandle();
}

// A point of the widget (its own coordinates) in its window's coordinates.
inline QPoint inWindow(const QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }

inline void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWindow* window = windowOf(w);
    QTest::mouseClick(window, button, {}, inWindow(w, at));
}
inline void click(QWidget* w) { click(w, w->rect().center()); }

// A tap on a row of a list, at a point of the row (its middle by default).
inline void clickRow(QAbstractItemView* list, int row, std::optional<QPoint> inRow = std::nullopt) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    click(list->viewport(), inRow ? r.topLeft() + *inRow : r.center());
}

// The parts of a drag or a long press.
inline void press(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWindow* window = windowOf(w);
    QTest::mousePress(window, button, {}, inWindow(w, at));
}
inline void move(QWidget* w, QPoint at) {
    QWindow* window = windowOf(w);
    QTest::mouseMove(window, inWindow(w, at));
}
inline void release(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QWindow* window = windowOf(w);
    QTest::mouseRelease(window, button, {}, inWindow(w, at));
}

// The touch screen of the tests (made once, as a device is).
inline QPointingDevice* touchScreen() {
    static QPointingDevice* device = QTest::createTouchDevice();
    return device;
}

// One finger down and up at a point of the widget, through its window.
inline void touchTap(QWidget* w, QPoint at) {
    QWindow* window = windowOf(w);
    const QPoint p = inWindow(w, at);
    QTest::touchEvent(window, touchScreen()).press(0, p, window);
    QTest::touchEvent(window, touchScreen()).release(0, p, window);
}
inline void touchTap(QWidget* w) { touchTap(w, w->rect().center()); }

// A key pressed on the device, as the window gets it: it goes to the window's focus, and through
// the application's key filter first.
inline void key(QWidget* anyInWindow, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWindow* window = windowOf(anyInWindow);
    QTest::keyClick(window, key, modifiers);
}

// Replaces what an input holds by typing, as a learner does.
inline void type(app::QuarnTextInput* input, const QString& value) {
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), value);
}

} // namespace testsupport
