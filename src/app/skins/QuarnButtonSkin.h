#pragma once

#include "app/skins/SkinMetrics.h"
#include "platform/ui/Button.h"

namespace app {

// The program's push button: a rounded face with a vertical "inColor" to "outColor" gradient
// over "borderColor", a flat "outColor" face while pressed, and the label drawn twice with its
// shadow a pixel lower.
class QuarnButtonSkin : public platform::ui::ButtonSkin {
public:
    QuarnButtonSkin();

    QSize measure() const override;
    void paint(QPainter& painter) override;

    const skins::QuarnButtonMetrics& metrics() const { return m_metrics; }
    // Where the label goes and the text it shows (cut with an ellipsis when it must be).
    struct LabelPlace {
        QRectF rect;
        QString shown;
        QPointF iconAt;
    };
    LabelPlace placeLabel(const QSize& size) const;

protected:
    explicit QuarnButtonSkin(const skins::QuarnButtonMetrics& metrics);

private:
    skins::QuarnButtonMetrics m_metrics;
};

// A narrower default width (0.66 of the plain one), which is also its maximum.
class QuarnExpandingButtonSkin : public QuarnButtonSkin {
public:
    QuarnExpandingButtonSkin();
};

} // namespace app
