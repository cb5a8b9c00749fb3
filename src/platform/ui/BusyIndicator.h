#pragma once

#include "platform/ui/Component.h"

#include <QBasicTimer>

namespace platform::ui {

// A spinner that turns while shown. step() is the current frame (0..11); the skin draws it.
class BusyIndicator : public Component {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);
    int step() const { return m_step; }
    static constexpr int kSteps = 12;
    static constexpr int kFrameMs = 80;

protected:
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_step = 0;
};

class BusyIndicatorSkin : public SkinFor<BusyIndicator> {};

// Twelve spokes in "symbolColor", the newest the most opaque.
class DefaultBusyIndicatorSkin : public BusyIndicatorSkin {
public:
    QSize measure() const override;
    void paint(QPainter& p) override;
};

} // namespace platform::ui
