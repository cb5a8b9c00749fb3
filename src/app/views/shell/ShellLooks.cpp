/*
 * Gives the shell's screens their sizes, text labels and main button. Both makers load the style
 * file first, because the looks they name are looked up in the style registry; code that resolves
 * a shell style itself has to call ensureStyles before.
 */
#include "app/views/shell/ShellLooks.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Style.h"

#include <QLabel>

#include <cmath>

namespace app::shell {

void ensureStyles() {
    // The initialiser of a local static runs on the first call only, so later calls do not load
    // the file again.
    static const bool loaded = [] {
        platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/shell.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

// At a scale factor of 1.5, 24 becomes 36. Halves round away from zero, so 2.5 gives 3.
int scaled(double length) { return int(std::lround(length * platform::ui::Density::scaleFactor())); }

QLabel* textLabel(const QString& text, const QString& styleName, QWidget* parent) {
    ensureStyles();
    const platform::ui::Styles s =
        platform::ui::StyleRegistry::instance().resolve({QStringLiteral("Component")}, {styleName});
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps a "<" in the text from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(s.font());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, s.color(QStringLiteral("color"), QColor(0x333333)));
    label->setPalette(pal);
    return label;
}

platform::ui::Button* actionButton(const QString& text, QWidget* parent) {
    ensureStyles();
    auto* button = new platform::ui::Button(text, parent);
    button->setStyleName(QStringLiteral("blueButton2"));
    button->setMinimumHeight(scaled(80));
    return button;
}

} // namespace app::shell
