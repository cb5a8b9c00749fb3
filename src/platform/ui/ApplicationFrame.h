#pragma once

#include "platform/ui/Component.h"

#include <QPointer>

namespace platform::ui {

// The top-level frame of the application: it paints the background behind every screen
// through its skin and fills itself with its content (the screen navigator).
class ApplicationFrame : public Component {
    Q_OBJECT
public:
    explicit ApplicationFrame(QWidget* parent = nullptr);

    // The frame takes the content (reparents it) and gives it its whole area.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

protected:
    std::unique_ptr<Skin> makeDefaultSkin() const override;

private:
    QPointer<QWidget> m_content;
};

class ApplicationSkin : public SkinFor<ApplicationFrame> {
public:
    void layout(const QSize& size) override;
};

// A plain fill of "backgroundColor".
class DefaultApplicationSkin : public ApplicationSkin {
public:
    void paint(QPainter& p) override;
};

} // namespace platform::ui
