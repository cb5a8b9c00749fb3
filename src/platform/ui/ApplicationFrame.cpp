/*
 * Holds one content widget and stretches it over the whole frame, above a background painted by
 * the skin. setContent() only swaps the widget and invalidates the skin; the geometry comes from
 * ApplicationSkin::layout().
 */
#include "platform/ui/ApplicationFrame.h"

namespace platform::ui {

ApplicationFrame::ApplicationFrame(QWidget* parent) : Component(parent) {}

void ApplicationFrame::setContent(QWidget* content) {
    if (m_content == content)
        return;
    // The old content is detached, not deleted; from here on it belongs to the caller.
    if (m_content)
        m_content->setParent(nullptr);
    m_content = content;
    if (content) {
        content->setParent(this);
        // Needed because Qt hides a widget when its parent changes.
        content->show();
    }
    invalidateSkin();
}

std::unique_ptr<Skin> ApplicationFrame::makeDefaultSkin() const { return std::make_unique<DefaultApplicationSkin>(); }

void ApplicationSkin::layout(const QSize& size) {
    if (QWidget* c = host()->content())
        c->setGeometry(0, 0, size.width(), size.height());
}

void DefaultApplicationSkin::paint(QPainter& p) {
    p.fillRect(host()->rect(), styles().color(QStringLiteral("backgroundColor"), QColor(0xEEEEEE)));
}

} // namespace platform::ui
