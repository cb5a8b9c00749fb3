#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace platform::ui {
class Button;
}

// Small shared parts of the shell's screens; their looks are in the shell's style file.
namespace app::shell {

// Loads the shell's style file into the registry, once.
void ensureStyles();
// A length written for density 240, at the application's density.
int scaled(double length);
// A wrapping label in the font and colour of a named style.
QLabel* textLabel(const QString& text, const QString& styleName, QWidget* parent);
// The screens' main button (a blue button of the skins).
platform::ui::Button* actionButton(const QString& text, QWidget* parent);

} // namespace app::shell
