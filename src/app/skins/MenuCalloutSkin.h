#pragma once

#include "app/skins/MenuCalloutStates.h"
#include "platform/ui/Callout.h"

#include <memory>

class QVariantAnimation;

namespace app {

// The main menu pop-up: a list of text rows (the part "group", made here unless the host has
// one) at the bottom of a bordered white panel, 2 pixels above its bottom edge, at least four
// rows high; it fades out in 200 ms when the pop-up closes.
class MenuCalloutSkin : public platform::ui::CalloutSkin {
public:
    MenuCalloutSkin();
    ~MenuCalloutSkin() override;

    void attached() override;
    void detached() override;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& painter) override;
    void stateChanged(const QString& from, const QString& to) override;
    bool animatesClose() const override { return true; }

    QWidget* group() const { return m_group; }
    const skins::MenuCalloutStates& states() const { return m_states; }
    static inline const QString ROW_COLOURS = QStringLiteral("#FFFFFF, #EFF3F8");

private:
    int rowHeight() const;

    QWidget* m_group = nullptr;
    skins::MenuCalloutStates m_states;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace app
