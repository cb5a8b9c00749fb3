#pragma once

#include <QPointer>
#include <QVariantAnimation>

#include <functional>

#include "app/skins/SkinMetrics.h"
#include "platform/ui/ViewMenu.h"

namespace app {

// An options-menu entry: a flat fill ("focusColor" while pressed or holding the caret,
// "chromeColor" otherwise) and the entry's icon fitted into it; it measures nothing, so the
// menu gives it its size.
class QuarnViewMenuItemSkin : public platform::ui::ViewMenuItemSkin {
public:
    QSize measure() const override { return {0, 0}; }
    QSize measureMinimum() const override { return {0, 0}; }
    void paint(QPainter& painter) override;
    QRectF iconRect() const;
};

// The options menu: a divider line over a solid background with the entries in five justified
// columns; 200 pixels high; not dimmed when disabled; its entries hidden in the closed states.
class ViewMenuSkin : public platform::ui::ViewMenuSkin {
public:
    ViewMenuSkin();

    void attached() override;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& painter) override;
    void stateChanged(const QString& from, const QString& to) override;
    void playClose(std::function<void()> done) override;
    void detached() override;

    const skins::ViewMenuMetrics& metrics() const { return m_metrics; }
    // Opening and closing fade the menu in and out while it moves up from, or down to, the
    // bottom edge of its window.
    static constexpr int TRANSITION_MS = 200;
    // The transition running now, if any (tests step through it).
    QVariantAnimation* transition() const { return m_transition; }

private:
    void play(bool opening, std::function<void()> done);
    bool showsOpen() const;

    skins::ViewMenuMetrics m_metrics;
    QPointer<QVariantAnimation> m_transition;
    bool m_closing = false;
    int m_restY = 0; // the menu's y when open
};

} // namespace app
