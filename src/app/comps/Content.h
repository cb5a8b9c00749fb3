#pragma once

#include "platform/ui/Group.h"

namespace app {

// A horizontal group of action-bar buttons: style name "borderless", children centred
// vertically, and every button child except one named "logo" drawn by
// BorderlessTransparentNavigationButtonSkin. The buttons are skinned once, when the group is
// first readied for showing; a button added later keeps its own skin.
class Content : public platform::ui::Group {
    Q_OBJECT
public:
    explicit Content(QWidget* parent = nullptr);

    bool childrenSkinned() const { return m_skinned; }

protected:
    bool event(QEvent* event) override;

private:
    void skinChildren();
    bool m_skinned = false;
};

// The buttons on the navigation (left) side of the action bar.
class NavigationContent : public Content {
    Q_OBJECT
public:
    explicit NavigationContent(QWidget* parent = nullptr) : Content(parent) {}
};

// The buttons on the action (right) side: 15 pixels of right padding at every density.
class ActionContent : public Content {
    Q_OBJECT
public:
    static constexpr int RIGHT_PADDING = 15;
    explicit ActionContent(QWidget* parent = nullptr);
};

} // namespace app
