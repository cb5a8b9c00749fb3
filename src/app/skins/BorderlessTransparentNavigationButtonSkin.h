#pragma once

#include "app/skins/SkinMetrics.h"
#include "platform/ui/Button.h"

namespace app {

// The action-bar buttons: icon and label inside paddings over a border picture that changes
// while pressed (on iOS the up picture at half opacity instead), nothing behind it, and no
// dimming when disabled.
class BorderlessTransparentNavigationButtonSkin : public platform::ui::ButtonSkin {
public:
    BorderlessTransparentNavigationButtonSkin();

    QSize measure() const override;
    void paint(QPainter& painter) override;
    void stateChanged(const QString& from, const QString& to) override;
    void attached() override;
    void detached() override;

    const skins::NavigationButtonMetrics& metrics() const { return m_metrics; }
    // The border picture of a state.
    static QString borderPicture(const QString& state, bool iosButtonStyle);
    // The opacity the whole button is drawn at in a state.
    static qreal opacityFor(const QString& state, bool iosButtonStyle);

protected:
    explicit BorderlessTransparentNavigationButtonSkin(const skins::NavigationButtonMetrics& metrics);

private:
    skins::NavigationButtonMetrics m_metrics;
    int m_density;
};

// The same with its border and its top, bottom and left padding times the edition's scale.
class MenuBorderlessTransparentNavigationButtonSkin : public BorderlessTransparentNavigationButtonSkin {
public:
    MenuBorderlessTransparentNavigationButtonSkin();
};

} // namespace app
