/*
 * Shows a model's rows through a replaceable renderer and turns the left button into taps, kinetic
 * scrolling or row dragging. A delegate forwards measuring and painting to the renderer, adding
 * the list's press state and hiding the row being dragged. Press, move and release share the
 * pressed row, the moved flag and the dragged row: a press sets the first, movement past the
 * threshold ends the chance of a tap, and release reports a tap or moves the row in the model.
 * Painting then layers the dragged picture and the scroll bar over the rows, with the bar's fade
 * computed from the time since the last scroll.
 */
#include "platform/ui/List.h"

#include "platform/ui/Draw.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QTimer>

namespace platform::ui {

namespace {
constexpr int kDragThreshold = 8;   // pixels of movement before a press becomes a scroll or a drag
}

TextItemRenderer::TextItemRenderer(QFont font, int padding) : m_font(std::move(font)), m_padding(padding) {
    // Measured once, because neither the row nor the width changes it: a font 15 pixels high with
    // padding 12 gives 39. It reads m_font because the parameter has already been moved from.
    m_height = QFontMetrics(m_font).height() + 2 * padding;
}

int TextItemRenderer::rowHeight(const QModelIndex&, int) const { return m_height; }

void TextItemRenderer::paint(QPainter& p, const QRect& rect, const QModelIndex& index, const RowState& state) const {
    // Otherwise the background stays unpainted, so a dragged row's picture keeps its transparent
    // ground.
    if (state.pressed || state.selected)
        p.fillRect(rect, QColor(0, 0, 0, 13));
    p.setFont(m_font);
    p.setPen(QColor(0x333333));
    const QRect text = rect.adjusted(m_padding, 0, -m_padding, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               draw::elide(index.data(Qt::DisplayRole).toString(), m_font, text.width()));
}

namespace {
// A function-local static is built on first use, so a factory can be set even during static
// initialisation. It stays empty until then, which makeDefault tests for.
ScrollerSkin::Factory& defaultScrollerSkinFactory() {
    static ScrollerSkin::Factory factory;
    return factory;
}
} // namespace

// Affects only skins made afterwards; a list asks for its skin once, in its constructor.
void ScrollerSkin::setDefaultFactory(Factory factory) { defaultScrollerSkinFactory() = std::move(factory); }

// Falls back to the kit's skin both when no factory is set and when the factory returns null, so
// the result is never null.
std::unique_ptr<ScrollerSkin> ScrollerSkin::makeDefault() {
    if (const Factory& make = defaultScrollerSkinFactory())
        if (auto skin = make())
            return skin;
    return std::make_unique<DefaultScrollerSkin>();
}

// Full for the first 500 ms, then linear over 300 ms: 650 ms gives 0.5 and 800 ms gives 0. A
// negative time means no scroll yet and hides the bar.
qreal DefaultScrollerSkin::opacityAt(qint64 ms) {
    if (ms < 0)
        return 0;
    if (ms <= 500)
        return 1;
    return qMax<qreal>(0, 1 - (ms - 500) / 300.0);
}

// The 800 must stay the sum of opacityAt's 500 and 300. If it were smaller, repainting would stop
// with a half-faded bar left on screen.
bool DefaultScrollerSkin::animating(const ScrollState& s) const { return s.msSinceScroll >= 0 && s.msSinceScroll < 800; }

QRectF ScrollerSkin::thumbRect(const ScrollState& s) {
    if (s.contentHeight <= s.viewport.height() || s.viewport.height() <= 0)
        return {};
    const qreal vh = s.viewport.height();
    // The thumb takes the share of the viewport that the viewport takes of the content, but at
    // least 20 pixels. A viewport of 400 over content of 1600 gives 100; over 16000 it gives 20
    // instead of 10.
    const qreal thumb = qMax<qreal>(20, vh * vh / s.contentHeight);
    // Maps the scroll range onto the thumb's free travel, so the last offset puts it exactly at
    // the bottom: with 400 over 1600, offset 1200 gives 300 * 1200 / 1200 = 300.
    const qreal y = (vh - thumb) * s.offset / qMax(1, s.contentHeight - int(vh));
    const qreal w = qMax<qreal>(3, vh / 160);
    return QRectF(s.viewport.right() - w - 2, y, w, thumb);
}

void ScrollerSkin::paintThumb(QPainter& p, const QRectF& thumb, qreal opacity) {
    if (thumb.isEmpty() || opacity <= 0)
        return;
    p.save();
    p.setOpacity(opacity);
    p.setRenderHint(QPainter::Antialiasing);
    // roundRect takes the whole ellipse's width, so passing the thumb's width gives a corner
    // radius of half of it and round ends.
    p.fillPath(draw::roundRect(thumb, thumb.width()), QColor(0, 0, 0, 110));
    p.restore();
}

void DefaultScrollerSkin::paintBars(QPainter& p, const ScrollState& s) {
    paintThumb(p, thumbRect(s), opacityAt(s.msSinceScroll));
}

// Reads the list's renderer on each call, so setRenderer need not replace the delegate. Without a
// renderer rows measure 0 high and paint nothing. The painter is saved around the renderer's paint
// so that its pen, font or clip cannot leak into the next row.
class ListDelegate : public QStyledItemDelegate {
public:
    explicit ListDelegate(List* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int w = m_list->viewport()->width();
        return QSize(w, m_list->m_renderer ? m_list->m_renderer->rowHeight(index, w) : 0);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!m_list->m_renderer || index.row() == m_list->m_dragRow)
            return;   // a dragged row leaves its gap; its picture follows the pointer
        RowState state;
        state.row = index.row();
        state.pressed = index.row() == m_list->m_pressedRow;
        state.selected = option.state & QStyle::State_Selected;
        state.hovered = option.state & QStyle::State_MouseOver;
        state.caret = option.state & QStyle::State_HasFocus;
        p->save();
        m_list->m_renderer->paint(*p, option.rect, index, state);
        p->restore();
    }

private:
    List* m_list;
};

List::List(QWidget* parent) : QListView(parent), m_delegate(new ListDelegate(this)) {
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Makes the scroll bar count in pixels, which scrollState and the thumb geometry rely on.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hidden bar still holds the range and value; only its drawing is left to the scroller
    // skin.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(Adjust);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(false);
    setAutoScroll(false);
    viewport()->setAttribute(Qt::WA_Hover, false);
    m_scrollerSkin = ScrollerSkin::makeDefault();
    QScroller* scroller = QScroller::scroller(viewport());
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.3);
    props.setScrollMetric(QScrollerProperties::OvershootScrollDistanceFactor, 0.1);
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    // scrollerProperties returned a copy, so the changes take effect only once set back.
    scroller->setScrollerProperties(props);
    // Once the scroller takes over, the press is dropped, and the release that follows finds no
    // pressed row and emits no tap.
    connect(scroller, &QScroller::stateChanged, this, [this](QScroller::State s) {
        if (s == QScroller::Dragging || s == QScroller::Scrolling)
            clearPress();
    });
    m_sinceShown.start();
}

List::~List() = default;

void List::setRenderer(std::shared_ptr<ItemRenderer> renderer) {
    m_renderer = std::move(renderer);
    applyUniformity();
    scheduleDelayedItemsLayout();
    updateGeometry();
}

void List::applyUniformity() { setUniformItemSizes(m_renderer && m_renderer->uniformHeights()); }

// Stops the scroller too, so that a flick begun in touch mode does not run on in mouse mode.
void List::setInputMode(InputMode mode) {
    m_mode = mode;
    clearPress();
    QScroller::scroller(viewport())->stop();
}

void List::setScrollerSkin(std::unique_ptr<ScrollerSkin> skin) {
    m_scrollerSkin = std::move(skin);
    viewport()->update();
}

std::unique_ptr<ScrollerSkin> List::takeScrollerSkin() {
    viewport()->update();
    // The move leaves the member null, so the queued repaint draws no bars.
    return std::move(m_scrollerSkin);
}

void List::scrollToRow(int row) {
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    scrollTo(model()->index(row, 0, rootIndex()), m_scrollToTop ? PositionAtTop : EnsureVisible);
}

void List::setRequestedMinRowCount(int rows) {
    m_minRows = rows;
    updateGeometry();
}

QSize List::sizeHint() const {
    QSize s = QListView::sizeHint();
    // Only ever raises the height: 5 rows of 40 ask for at least 200. An empty model passes an
    // invalid index, so a renderer's rowHeight must accept one.
    if (m_minRows > 0 && m_renderer) {
        const QModelIndex first = model() && model()->rowCount(rootIndex()) > 0 ? model()->index(0, 0, rootIndex())
                                                                                : QModelIndex();
        s.setHeight(qMax(s.height(), m_minRows * m_renderer->rowHeight(first, viewport()->width())));
    }
    return s;
}

ScrollState List::scrollState() const {
    ScrollState s;
    s.viewport = viewport()->rect();
    s.offset = verticalScrollBar()->value();
    // The bar's maximum is content minus viewport, so adding the viewport back gives the content:
    // 1200 + 400 = 1600. When everything fits, the maximum is 0 and thumbRect returns an empty
    // rectangle.
    s.contentHeight = verticalScrollBar()->maximum() + viewport()->height();
    s.msSinceScroll = m_sinceScroll.isValid() ? m_sinceScroll.elapsed() : -1;
    s.msSinceShown = m_sinceShown.elapsed();
    return s;
}

void List::clearPress() {
    if (m_pressedRow < 0)
        return;
    m_pressedRow = -1;
    viewport()->update();
}

void List::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    m_pressPos = event->position().toPoint();
    m_moved = false;
    const QModelIndex index = indexAt(m_pressPos);
    m_pressedRow = index.isValid() ? index.row() : -1;
    if (m_mode == InputMode::Touch)
        QScroller::scroller(viewport())->handleInput(QScroller::InputPress, event->position(), event->timestamp());
    viewport()->update();
    if (m_pressedRow >= 0)
        emit rowPressed(m_pressedRow);
}

void List::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    // Latches until the next press, so moving back to the start does not make a tap again. The
    // distance is the sum of both axes: 5 across and 3 down reach the threshold of 8.
    if (!m_moved && (pos - m_pressPos).manhattanLength() >= kDragThreshold)
        m_moved = true;
    if (m_mode == InputMode::Touch) {
        QScroller::scroller(viewport())->handleInput(QScroller::InputMove, event->position(), event->timestamp());
        if (m_moved)
            clearPress();
        return;
    }
    if (m_dragRow < 0 && m_moved && m_pressedRow >= 0) {
        // The row's own picture follows the pointer while the list shows its gap.
        m_dragRow = m_pressedRow;
        const QModelIndex index = model()->index(m_dragRow, 0, rootIndex());
        const QRect rect = visualRect(index);
        m_dragPicture = QPixmap(rect.size());
        m_dragPicture.fill(Qt::transparent);
        {
            QPainter p(&m_dragPicture);
            RowState state;
            state.row = m_dragRow;
            state.dragged = true;
            m_renderer->paint(p, QRect(QPoint(0, 0), rect.size()), index, state);
        }
        // How far below the row's top it was grabbed, so the picture keeps that spot under the
        // pointer instead of jumping.
        m_dragGrabDy = m_pressPos.y() - rect.top();
        m_pressedRow = -1;
        emit dragStarted(m_dragRow);
    }
    if (m_dragRow >= 0) {
        m_dragY = pos.y();
        // Near an edge the list scrolls on under the dragged row.
        if (pos.y() < 20)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 10);
        else if (pos.y() > viewport()->height() - 20)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 10);
        viewport()->update();
    }
}

// Probes the middle of the viewport, so the pointer's horizontal position does not matter. Where
// no row is hit, above the viewport gives the first row and anywhere else the last.
int List::dropRowAt(int y) const {
    const int rows = model()->rowCount(rootIndex());
    const QModelIndex at = indexAt(QPoint(viewport()->width() / 2, y));
    if (!at.isValid())
        return y < 0 ? 0 : rows - 1;
    return at.row();
}

bool List::moveRow(int from, int to) {
    QAbstractItemModel* m = model();
    if (!m || from == to)
        return false;
    // Taken before the removal, which invalidates the index. The model's itemData decides which
    // roles travel with the row.
    const QMap<int, QVariant> data = m->itemData(m->index(from, 0, rootIndex()));
    if (!m->removeRow(from, rootIndex()))
        return false;
    // The target needs no correction for the removed row: moving A from 0 to 2 in A B C D leaves B
    // C D, and inserting at 2 gives B C A D.
    if (!m->insertRow(to, rootIndex()))
        return false;
    m->setItemData(m->index(to, 0, rootIndex()), data);
    return true;
}

void List::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (m_mode == InputMode::Touch)
        QScroller::scroller(viewport())->handleInput(QScroller::InputRelease, event->position(), event->timestamp());
    if (m_dragRow >= 0) {
        const int from = m_dragRow;
        const int to = dropRowAt(pos.y());
        // Cleared before the model changes, or the delegate would go on hiding whichever row has
        // this number.
        m_dragRow = -1;
        m_dragPicture = QPixmap();
        // Dropping a row on itself makes moveRow return false, so only dragEnded is emitted.
        if (moveRow(from, to))
            emit rowDragged(from, to);
        emit dragEnded();
        viewport()->update();
        return;
    }
    const int pressed = m_pressedRow;
    clearPress();
    if (pressed < 0 || m_moved)
        return;
    // A movement below the threshold can still cross into the next row; that is no tap.
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.row() != pressed)
        return;
    const QString zone = m_renderer ? m_renderer->hitZone(index, visualRect(index), pos) : QString();
    emit rowTapped(pressed, zone);
}

void List::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (m_dragRow < 0 && !m_scrollerSkin)
        return;
    // Opened only after the base class has painted, since a widget takes one painter at a time and
    // these layers belong above the rows.
    QPainter p(viewport());
    if (m_dragRow >= 0 && !m_dragPicture.isNull()) {
        const int y = m_dragY - m_dragGrabDy;
        p.fillRect(QRect(0, y + 2, m_dragPicture.width(), m_dragPicture.height()), QColor(0, 0, 0, 40));
        p.drawPixmap(0, y, m_dragPicture);
    }
    if (m_scrollerSkin) {
        const ScrollState s = scrollState();
        m_scrollerSkin->paintBars(p, s);
        // Each paint schedules at most one more, so the chain ends by itself when the skin stops
        // animating. The viewport as context cancels the call if it is destroyed first.
        if (m_scrollerSkin->animating(s))
            QTimer::singleShot(30, viewport(), qOverload<>(&QWidget::update));
    }
}

void List::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    m_sinceScroll.restart();
}

void List::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Row heights may depend on the width.
    if (m_renderer && !m_renderer->uniformHeights())
        scheduleDelayedItemsLayout();
}

} // namespace platform::ui
