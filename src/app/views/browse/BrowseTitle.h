#pragma once

#include "platform/ui/Label.h"

namespace app {

// The title line of the browsing screens. Offline it reads as a link and a tap on it opens the
// offline information pop-up; online a tap does nothing.
class BrowseTitle : public platform::ui::Label {
    Q_OBJECT
public:
    explicit BrowseTitle(QWidget* parent = nullptr);

    // The title with the guest and offline markers, and its look.
    void showTitle(const QString& base, bool guest, bool online);
    bool isLink() const { return m_link; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_link = false;
    bool m_pressed = false;
};

// Loads the looks of the browsing screens into the style registry, once.
void ensureBrowseStyles();

} // namespace app
