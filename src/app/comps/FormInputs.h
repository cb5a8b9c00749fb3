#pragma once

#include "platform/logging/Logger.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace app {

// The single-line input of the forms: no auto-correction, the application's text input skin, and
// Enter (or the soft keyboard closing) takes the keyboard focus away from every field, so the
// keyboard closes; it never moves the focus to the next field by itself.
class QuarnTextInput : public platform::ui::TextInput {
    Q_OBJECT
public:
    explicit QuarnTextInput(QWidget* parent = nullptr);

    // What Enter does after the screen's own Enter listeners (which may take the key first).
    void removeStageFocus();

private:
    platform::LoggerPtr m_log;
};

// The multi-line area of the forms; on iOS its text starts as one space.
class QuarnTextArea : public platform::ui::TextInput {
    Q_OBJECT
public:
    explicit QuarnTextArea(QWidget* parent = nullptr);
};

// A label for a validation message that takes room only while it has a message.
class ValidationLabel : public platform::ui::Label {
    Q_OBJECT
public:
    explicit ValidationLabel(QWidget* parent = nullptr);
    void setMessage(const QString& text);
};

// Clears the keyboard focus of the window (the soft keyboard closes).
void clearStageFocus(QWidget* within);

} // namespace app
