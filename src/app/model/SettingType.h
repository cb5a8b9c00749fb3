#pragma once

#include <QString>

namespace app {

// The kinds of settings rows.
struct SettingType {
    static inline const QString TEXT = QStringLiteral("text");               // plain row; a header without text
    static inline const QString CHECKBOX = QStringLiteral("checkbox");       // a tap flips the value
    static inline const QString DISABLEDTEXT = QStringLiteral("disabledText"); // read-only information
    static inline const QString FUNCTION = QStringLiteral("function");       // a tap runs the action in value
    static inline const QString TEXTINPUT = QStringLiteral("textInput");     // a text-valued row
    static inline const QString HIDDEN = QStringLiteral("hidden");           // stored, never shown

    // Rows of these kinds are stored by QuarnSettings::save.
    static bool isWrittable(const QString& type) { return type == CHECKBOX || type == TEXTINPUT || type == HIDDEN; }
};

} // namespace app
