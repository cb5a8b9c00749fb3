#pragma once

#include "platform/ui/Button.h"

class QVariantAnimation;

namespace platform::ui {

// An on/off switch: a thumb that slides along a track. thumbPosition runs from 0 (unselected)
// to 1 (selected); a change of the selection slides it there over a short animation.
class ToggleSwitch : public ToggleButtonBase {
    Q_OBJECT
    Q_PROPERTY(qreal thumbPosition READ thumbPosition NOTIFY thumbPositionChanged)

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    qreal thumbPosition() const { return m_thumbPosition; }
    // Places the thumb at once (no animation).
    void setThumbPosition(qreal position);
    void setSlideDuration(int ms) { m_slideMs = ms; }

signals:
    void thumbPositionChanged(qreal position);

protected:
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    void selectionDidChange() override;

private:
    qreal m_thumbPosition = 0;
    int m_slideMs = 150;
    QVariantAnimation* m_slide = nullptr;
};

class ToggleSwitchSkin : public SkinFor<ToggleSwitch> {};

class DefaultToggleSwitchSkin : public ToggleSwitchSkin {
public:
    QSize measure() const override;
    void paint(QPainter& p) override;
};

} // namespace platform::ui
