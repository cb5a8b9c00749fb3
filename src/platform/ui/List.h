#pragma once

#include <QElapsedTimer>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QRectF>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>

class QScroller;

namespace platform::ui {

// What a row is drawn in: the list's press, selection and hover, and its place.
struct RowState {
    int row = -1;
    bool pressed = false;
    bool selected = false;
    bool hovered = false;
    bool caret = false;       // the keyboard's current row
    bool dragged = false;     // the picture of a row being dragged
};

// Measures and paints one kind of row and tells which named zone of a row lies under a point
// ("" for the row itself). One renderer serves every row of a list; it keeps no per-row state.
class ItemRenderer {
public:
    virtual ~ItemRenderer() = default;
    virtual int rowHeight(const QModelIndex& index, int width) const = 0;
    virtual void paint(QPainter& p, const QRect& rect, const QModelIndex& index, const RowState& state) const = 0;
    virtual QString hitZone(const QModelIndex& index, const QRect& rect, const QPoint& pos) const {
        Q_UNUSED(index);
        Q_UNUSED(rect);
        Q_UNUSED(pos);
        return {};
    }
    // True when every row is as high as the first: the list then measures one row only.
    virtual bool uniformHeights() const { return false; }
};

// The plain text row: Qt::DisplayRole in one line, cut with an ellipsis.
class TextItemRenderer : public ItemRenderer {
public:
    explicit TextItemRenderer(QFont font = {}, int padding = 12);
    int rowHeight(const QModelIndex& index, int width) const override;
    void paint(QPainter& p, const QRect& rect, const QModelIndex& index, const RowState& state) const override;
    bool uniformHeights() const override { return true; }

private:
    QFont m_font;
    int m_padding;
    int m_height;
};

// Where the scroll bars stand, for a scroller skin.
struct ScrollState {
    QRect viewport;           // in viewport coordinates
    int contentHeight = 0;
    int offset = 0;           // pixels scrolled from the top
    qint64 msSinceScroll = -1;  // -1: never scrolled
    qint64 msSinceShown = 0;
};

// Draws the scroll bars over a list's rows (the list keeps Qt's own bars off).
class ScrollerSkin {
public:
    virtual ~ScrollerSkin() = default;
    // The skin every new list and scroller starts with: the application binds its own (as a style
    // sheet would bind a skin class); the kit's DefaultScrollerSkin otherwise.
    using Factory = std::function<std::unique_ptr<ScrollerSkin>()>;
    static void setDefaultFactory(Factory factory);
    static std::unique_ptr<ScrollerSkin> makeDefault();
    // The vertical bar's thumb for a state, and the fill it is drawn in; empty when the content
    // fits. The one geometry of the kit's and the application's bars.
    static QRectF thumbRect(const ScrollState& state);
    static void paintThumb(QPainter& p, const QRectF& thumb, qreal opacity);
    virtual void paintBars(QPainter& p, const ScrollState& state) = 0;
    // While true the list repaints again shortly (for bars that fade).
    virtual bool animating(const ScrollState& state) const {
        Q_UNUSED(state);
        return false;
    }
};

// A thin bar at the right while scrolling, fading out 500 ms after the last move.
class DefaultScrollerSkin : public ScrollerSkin {
public:
    void paintBars(QPainter& p, const ScrollState& state) override;
    bool animating(const ScrollState& state) const override;
    static qreal opacityAt(qint64 msSinceScroll);
};

class ListDelegate;

// A list of rows drawn by an ItemRenderer over a QListView: virtualised (only rows in sight are
// measured and painted when heights are uniform), with kinetic scrolling in touch mode (press and
// move scrolls) and row dragging in mouse mode (press and move drags the row; the model sees a
// removal followed by an insertion).
class List : public QListView {
    Q_OBJECT

public:
    enum class InputMode { Touch, Mouse };

    explicit List(QWidget* parent = nullptr);
    ~List() override;

    void setRenderer(std::shared_ptr<ItemRenderer> renderer);
    ItemRenderer* renderer() const { return m_renderer.get(); }

    void setInputMode(InputMode mode);
    InputMode inputMode() const { return m_mode; }

    void setScrollerSkin(std::unique_ptr<ScrollerSkin> skin);   // null: no bars at all
    ScrollerSkin* scrollerSkin() const { return m_scrollerSkin.get(); }
    std::unique_ptr<ScrollerSkin> takeScrollerSkin();

    // Scrolling an item into view brings it to the top (instead of the nearest edge).
    void setScrollToTop(bool top) { m_scrollToTop = top; }
    void scrollToRow(int row);
    // The list measures at least this many rows high.
    void setRequestedMinRowCount(int rows);

    int pressedRow() const { return m_pressedRow; }
    int draggedRow() const { return m_dragRow; }
    ScrollState scrollState() const;
    QSize sizeHint() const override;

signals:
    void rowPressed(int row);
    // A tap (press and release on one row without scrolling or dragging); zone from the renderer.
    void rowTapped(int row, const QString& zone);
    // After a dragged row was moved in the model (from and to are rows before the move).
    void rowDragged(int from, int to);
    void dragStarted(int row);
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ListDelegate;
    void applyUniformity();
    void clearPress();
    int dropRowAt(int y) const;
    bool moveRow(int from, int to);

    std::shared_ptr<ItemRenderer> m_renderer;
    ListDelegate* m_delegate;
    std::unique_ptr<ScrollerSkin> m_scrollerSkin;
    InputMode m_mode = InputMode::Touch;
    bool m_scrollToTop = false;
    int m_minRows = 0;
    int m_pressedRow = -1;
    QPoint m_pressPos;
    bool m_moved = false;
    int m_dragRow = -1;
    int m_dragY = 0;
    QPixmap m_dragPicture;
    int m_dragGrabDy = 0;
    QElapsedTimer m_sinceScroll;
    QElapsedTimer m_sinceShown;
};

} // namespace platform::ui
