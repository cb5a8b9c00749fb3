#pragma once

#include <QObject>
#include <QTimer>
#include <QVariantAnimation>

#include <memory>

namespace app {

// A scroll bar that stays shown for the first second of its scroller's life, so that the learner
// sees the content scrolls, then fades out and hides. While it holds, the scroller's requests to
// hide it, take it out of the layout, scale it or change its alpha are ignored, except an alpha of
// exactly 1 (the scroller starts a scroll), which ends the hold at once. After the hold every
// request applies as for an ordinary bar. The horizontal and vertical bars differ only in their
// direction.
class InitialFadeScrollBar : public QObject {
    Q_OBJECT
public:
    static constexpr int HOLD_MS = 1000;
    static constexpr int FADE_MS = 800;
    static constexpr double FADE_FROM = 0.999999; // not 1: an alpha of exactly 1 stops the fade
    static constexpr double FADE_TO = 0.1;

    explicit InitialFadeScrollBar(Qt::Orientation orientation, QObject* parent = nullptr);
    ~InitialFadeScrollBar() override;

    Qt::Orientation orientation() const { return m_orientation; }
    bool holding() const { return m_hold; }
    bool fading() const { return m_fade != nullptr; }

    bool visible() const { return m_visible; }
    bool includeInLayout() const { return m_includeInLayout; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    double alpha() const { return m_alpha; }

    void setVisible(bool visible);
    void setIncludeInLayout(bool include);
    void setScaleX(double scale);
    void setScaleY(double scale);
    void setAlpha(double alpha);

signals:
    // Something the bar shows changed.
    void changed();

private:
    void cleanUp();
    void startFade();
    void fadeEnded();

    Qt::Orientation m_orientation;
    bool m_hold = true;
    QTimer m_timer;
    std::unique_ptr<QVariantAnimation> m_fade;
    bool m_visible = true;
    bool m_includeInLayout = true;
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_alpha = 1;
};

class InitialFadeHScrollBar : public InitialFadeScrollBar {
    Q_OBJECT
public:
    explicit InitialFadeHScrollBar(QObject* parent = nullptr) : InitialFadeScrollBar(Qt::Horizontal, parent) {}
};

class InitialFadeVScrollBar : public InitialFadeScrollBar {
    Q_OBJECT
public:
    explicit InitialFadeVScrollBar(QObject* parent = nullptr) : InitialFadeScrollBar(Qt::Vertical, parent) {}
};

} // namespace app
