#pragma once

#include "platform/ui/Button.h"

namespace app {

// Check boxes: one picture showing box and tick together (the program's "on" picture of the
// density class in the selected states, the plain box otherwise), the label beside it, no
// background.
class QuarnCheckBoxSkin : public platform::ui::CheckBoxSkin {
public:
    QuarnCheckBoxSkin();

    QSize measure() const override;
    void paint(QPainter& painter) override;

    // The picture file shown in a state.
    QString pictureFor(const QString& state) const;
    int pictureClass() const { return m_class; }

private:
    int m_density;
    int m_class;
};

} // namespace app
