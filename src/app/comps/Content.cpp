/*
 * Applies the action bar's look to a group's children when Qt polishes the group, which happens
 * before it is first shown, so children added after construction are still reached.
 */
#include "app/comps/Content.h"

#include "platform/ui/Button.h"

#include <QBoxLayout>
#include <QEvent>

namespace app {

Content::Content(QWidget* parent) : platform::ui::Group(Qt::Horizontal, parent) {
    setStyleName(QStringLiteral("borderless"));
}

bool Content::event(QEvent* event) {
    if (event->type() == QEvent::Polish && !m_skinned)
        skinChildren();
    return platform::ui::Group::event(event);
}

// The children include the layout object, which is no widget and is passed over. A button that
// already has a style name keeps it, and "logo" is centred but otherwise left alone.
void Content::skinChildren() {
    m_skinned = true;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        boxLayout()->setAlignment(widget, Qt::AlignVCenter);
        auto* button = qobject_cast<platform::ui::Button*>(widget);
        if (button && button->objectName() != QStringLiteral("logo")) {
            button->setStyle(QStringLiteral("skinClass"), QStringLiteral("BorderlessTransparentNavigationButtonSkin"));
            // The group's look reaches its buttons: white labels on the bar.
            if (button->styleName().isEmpty())
                button->setStyleName(styleName());
        }
    }
}

ActionContent::ActionContent(QWidget* parent) : Content(parent) { setPaddings(0, 0, RIGHT_PADDING, 0); }

} // namespace app
