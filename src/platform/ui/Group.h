#pragma once

#include "platform/ui/Component.h"

class QBoxLayout;

namespace platform::ui {

// A row or column of child widgets with a gap and four paddings (pixels, not scaled). It draws
// nothing unless a skin is set.
class Group : public Component {
    Q_OBJECT
public:
    explicit Group(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void add(QWidget* child, int stretch = 0, Qt::Alignment alignment = {});
    void addStretch(int stretch = 1);
    void setGap(int gap);
    void setPaddings(int left, int top, int right, int bottom);
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }
    QBoxLayout* boxLayout() const { return m_layout; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QBoxLayout* m_layout;
    Qt::Orientation m_orientation;
};

} // namespace platform::ui
