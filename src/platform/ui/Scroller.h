#pragma once

#include "platform/ui/List.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>

#include <memory>

namespace platform::ui {

// A scrolling area for content other than lists (forms, long texts): touch-style kinetic
// scrolling by press and move (QScroller), Qt's own bars off and the bars of a ScrollerSkin
// drawn over the content.
class Scroller : public QScrollArea {
    Q_OBJECT
public:
    explicit Scroller(QWidget* parent = nullptr);
    ~Scroller() override;

    void setScrollerSkin(std::unique_ptr<ScrollerSkin> skin);   // null: no bars at all
    ScrollerSkin* scrollerSkin() const { return m_skin.get(); }
    std::unique_ptr<ScrollerSkin> takeScrollerSkin();
    ScrollState scrollState() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Bars;
    std::unique_ptr<ScrollerSkin> m_skin;
    Bars* m_bars;
    QElapsedTimer m_sinceScroll;
    QElapsedTimer m_sinceShown;
    QPointer<QWidget> m_pressTarget;   // the content part that got the press
    bool m_dragging = false;
    bool m_cancelling = false;
};

} // namespace platform::ui
