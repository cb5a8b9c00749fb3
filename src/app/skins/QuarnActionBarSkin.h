#pragma once

#include "app/skins/ActionBarLayout.h"
#include "platform/ui/ActionBar.h"

namespace app {

// The action bar: navigation group left, action group right, the title between them (a
// centred title centred on the whole bar), over a vertical two-colour gradient; no border
// picture and no shadow. The title display draws its text twice, the shadow a pixel lower.
class QuarnActionBarSkin : public platform::ui::ActionBarSkin {
public:
    QuarnActionBarSkin();

    void attached() override;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& painter) override;
    void stylesChanged() override;

    const ActionBarLayout::Metrics& metrics() const { return m_metrics; }
    // What the layout rules are given for the host as it is now.
    ActionBarLayout::Input input(const QSize& size) const;

private:
    void applyTitleAlign();

    ActionBarLayout::Metrics m_metrics;
};

} // namespace app
