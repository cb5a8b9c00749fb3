/*
 * Keeps a screen's title, action bar contents and active state, and signals when they change.
 * Setters return early on an unchanged value, so listeners hear real changes only.
 */
#include "platform/ui/View.h"

namespace platform::ui {

View::View(QWidget* parent) : QWidget(parent) {}

// A content still parented here is left to QWidget's own child cleanup; the QPointers are null for
// contents already destroyed.
View::~View() {
    // Contents the bar holds for this view go with it.
    for (QPointer<QWidget>* slot : {&m_navigation, &m_titleContent, &m_action})
        if (*slot && (*slot)->parent() != this)
            delete slot->data();
}

void View::setTitle(const QString& title) {
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

// Replacing a content schedules the old one for deletion. A parentless newcomer is adopted and
// hidden, while one that has a parent stays where it is.
void View::setContent(QPointer<QWidget>& slot, QWidget* content) {
    if (slot == content)
        return;
    if (slot)
        slot->deleteLater();
    slot = content;
    if (content && !content->parent()) {
        content->setParent(this);
        content->hide();
    }
    emit contentsChanged();
}

void View::setNavigationContent(QWidget* content) { setContent(m_navigation, content); }
void View::setTitleContent(QWidget* content) { setContent(m_titleContent, content); }
void View::setActionContent(QWidget* content) { setContent(m_action, content); }

void View::setActionBarVisible(bool visible) {
    if (visible == m_actionBarVisible)
        return;
    m_actionBarVisible = visible;
    emit contentsChanged();
}

void View::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        activated();
        emit viewActivate();
    } else {
        deactivated();
        emit viewDeactivate();
    }
}

void View::setReturned(const QVariant& object) {
    // Stored even when invalid, which clears an earlier result; only a valid object reaches the
    // hook.
    m_returned = object;
    if (object.isValid())
        returned(object);
}

} // namespace platform::ui
