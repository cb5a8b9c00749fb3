/*
 * Sets up the form fields and ties their keyboard focus to the soft keyboard. Both kinds of input
 * add hints against predictive text and automatic capitals, and both give up the focus when the
 * keyboard hides. The single-line input also gives it up after Enter, through a queued call. These
 * paths all end in clearStageFocus, which acts on the application's one focused widget.
 */
#include "app/comps/FormInputs.h"

#include "app/utils/Device.h"
#include "platform/logging/Log.h"
#include "platform/ui/DeviceProfile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace app {

// With a null argument the focus goes whichever window holds it; otherwise a focused widget in
// another window keeps it.
void clearStageFocus(QWidget* within) {
    if (QWidget* focused = QApplication::focusWidget(); focused && (!within || within->window() == focused->window()))
        focused->clearFocus();
}

namespace {

void noAutoCorrection(QWidget* editor) {
    if (editor)
        editor->setInputMethodHints(editor->inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
}

void onKeyboardClosed(QWidget* input) {
    // The input method is shared by the whole application, so each connected input gets this
    // signal, and the ancestor test lets only the one holding the focus react. With the input as
    // context object, the connection ends when it is destroyed.
    QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, input, [input] {
        if (!QGuiApplication::inputMethod()->isVisible() && input->isAncestorOf(QApplication::focusWidget()))
            clearStageFocus(input);
    });
}

} // namespace

QuarnTextInput::QuarnTextInput(QWidget* parent)
    : TextInput(Mode::SingleLine, parent), m_log(platform::Log::getLogger(QStringLiteral("comps.textinput"))) {
    setStyle(QStringLiteral("skinClass"), QStringLiteral("QuarnTextInputSkin"));
    noAutoCorrection(editor());
    // Queued, so that the screen's own Enter listeners run first.
    connect(this, &TextInput::enter, this, &QuarnTextInput::removeStageFocus, Qt::QueuedConnection);
    onKeyboardClosed(this);
}

void QuarnTextInput::removeStageFocus() {
    if (!isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != this)
        return; // the screen moved the focus on already
    clearStageFocus(this);
    m_log->info("stage focus removed");
}

QuarnTextArea::QuarnTextArea(QWidget* parent) : TextInput(Mode::MultiLine, parent) {
    noAutoCorrection(editor());
    if (Device::isIOS())
        setText(QStringLiteral(" "));
    onKeyboardClosed(this);
}

ValidationLabel::ValidationLabel(QWidget* parent) : Label(QString(), parent) {
    setStyleName(QStringLiteral("validationMessage xsmallFont"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setVisible(false);
}

void ValidationLabel::setMessage(const QString& text) {
    setText(text);
    setVisible(!text.isEmpty());
}

} // namespace app
