/*
 * Arranges child widgets in a row or column through one QBoxLayout installed on the widget itself;
 * gap, paddings, direction and both size hints are read from or written to that layout.
 */
#include "platform/ui/Group.h"

#include <QBoxLayout>

namespace platform::ui {

Group::Group(Qt::Orientation orientation, QWidget* parent)
    : Component(parent),
      m_layout(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                              this)),
      m_orientation(orientation) {
    // A new layout takes its margins and spacing from the style, so both are cleared here.
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void Group::add(QWidget* child, int stretch, Qt::Alignment alignment) {
    m_layout->addWidget(child, stretch, alignment);
}

void Group::addStretch(int stretch) { m_layout->addStretch(stretch); }

void Group::setGap(int gap) { m_layout->setSpacing(gap); }

void Group::setPaddings(int left, int top, int right, int bottom) {
    m_layout->setContentsMargins(left, top, right, bottom);
}

void Group::setOrientation(Qt::Orientation orientation) {
    m_orientation = orientation;
    // Turning the layout keeps the children, their order and their stretch factors.
    m_layout->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QSize Group::sizeHint() const { return m_layout->sizeHint(); }

QSize Group::minimumSizeHint() const { return m_layout->minimumSize(); }

} // namespace platform::ui
