#pragma once

#include "platform/ui/TextInput.h"

namespace app {

// Text inputs framed by the program's border picture of the density class (160 for any class
// without one of its own), the editor inside it.
class QuarnTextInputSkin : public platform::ui::TextInputSkin {
public:
    QuarnTextInputSkin();

    void attached() override;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& painter) override;

    QString borderPicture() const;
    int pictureClass() const { return m_class; }

private:
    int padding() const;

    int m_density;
    int m_class;
};

} // namespace app
