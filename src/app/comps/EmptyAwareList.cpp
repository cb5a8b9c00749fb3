#include "app/comps/EmptyAwareList.h"

#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/utils/Locale.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace app {

void RowsModel::setItems(QVariantList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void RowsModel::setItem(int row, const QVariant& item) {
    if (row < 0 || row >= m_items.size())
        return;
    m_items[row] = item;
    emit dataChanged(index(row), index(row));
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == ITEM_ROLE)
        return m_items.at(index.row());
    if (role == Qt::DisplayRole)
        return itemText(m_items.at(index.row()));
    return {};
}

RowState RendererDelegate::stateOf(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    RowState s;
    s.down = index.row() == m_pressed;
    s.selected = option.state & QStyle::State_Selected;
    s.hovered = option.state & QStyle::State_MouseOver;
    s.caret = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    s.itemIndex = index.row();
    s.last = index.row() == index.model()->rowCount() - 1;
    return s;
}

void RendererDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant item = index.data(RowsModel::ITEM_ROLE);
    if (QuarnItemRenderer* renderer = rendererFor(item)) {
        painter->save();
        painter->setClipRect(option.rect.adjusted(0, -1, 0, 2));
        renderer->paint(*painter, option.rect, item, stateOf(option, index));
        painter->restore();
    }
}

QSize RendererDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant item = index.data(RowsModel::ITEM_ROLE);
    const int width = option.widget ? static_cast<const QListView*>(option.widget)->viewport()->width() : option.rect.width();
    if (QuarnItemRenderer* renderer = rendererFor(item))
        return renderer->measure(item, std::max(1, width));
    return {width, 1};
}

EmptyAwareList::EmptyAwareList(QWidget* parent)
    : QListView(parent), m_emptyMessage(Locale::getString(QStringLiteral("empty_list"))) {
    m_emptyRenderer = std::make_unique<QuarnIconItemRenderer>();
    m_emptyRenderer->setStyleName(QStringLiteral("greyLargeText"));
    m_emptyRenderer->labelField = QStringLiteral("toString");
    m_defaultRenderer = std::make_unique<QuarnIconItemRenderer>();
    hookRenderer(m_emptyRenderer.get());
    hookRenderer(m_defaultRenderer.get());
    m_delegate = new RendererDelegate([this](const QVariant& item) { return rendererFor(item); }, this);
    setItemDelegate(m_delegate);
    setModel(&m_model);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Touch lists scroll by dragging; the scroller skin draws its own bars.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setResizeMode(QListView::Adjust);
    // Events of the rows bubble from the list to the screen: the nearest dispatcher among the
    // widgets it sits in.
    setParentResolver([this]() -> platform::EventDispatcher* {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* d = dynamic_cast<platform::EventDispatcher*>(w))
                return d;
        return nullptr;
    });
    setDataProvider({});
}

EmptyAwareList::~EmptyAwareList() = default;

void EmptyAwareList::hookRenderer(QuarnItemRenderer* renderer) {
    connect(renderer, &QuarnItemRenderer::repaintNeeded, viewport(), qOverload<>(&QWidget::update), Qt::UniqueConnection);
}

void EmptyAwareList::setItemRenderer(QuarnItemRenderer* renderer) {
    m_renderer = renderer;
    if (renderer)
        hookRenderer(renderer);
}

void EmptyAwareList::setDataProvider(const QVariantList& items) {
    if (items.isEmpty())
        m_model.setItems({QVariant::fromValue(ToStringObject{m_emptyMessage})});
    else
        m_model.setItems(items);
}

bool EmptyAwareList::showsEmptyRow() const {
    return m_model.items().size() == 1 && m_model.items().first().metaType() == QMetaType::fromType<ToStringObject>();
}

QuarnItemRenderer* EmptyAwareList::rendererFor(const QVariant& item) const {
    if (item.metaType() == QMetaType::fromType<ToStringObject>())
        return m_emptyRenderer.get();
    if (m_function) {
        QuarnItemRenderer* chosen = m_function(item);
        if (chosen) {
            const_cast<EmptyAwareList*>(this)->hookRenderer(chosen);
            return chosen;
        }
    }
    return m_renderer ? m_renderer : m_defaultRenderer.get();
}

QPoint EmptyAwareList::scrollDeltaTo(int index) const {
    const QRect r = visualRect(m_model.index(index));
    if (!r.isValid())
        return {};
    return r.topLeft();
}

void EmptyAwareList::ensureIndexIsVisible(int index) {
    if (index < 0 || index >= m_model.rowCount())
        return;
    const QPoint delta = scrollDeltaTo(index);
    for (auto [bar, d] : {std::pair{horizontalScrollBar(), delta.x()}, std::pair{verticalScrollBar(), delta.y()}}) {
        const int max = bar->maximum();
        const int wanted = bar->value() + d;
        bar->setValue(max != 0 ? std::min(wanted, max) : wanted);
    }
}

void EmptyAwareList::tapRow(int row, QPoint inRow) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    QVariant item = m_model.items().at(row);
    QuarnItemRenderer* renderer = rendererFor(item);
    if (!renderer)
        return;
    const QSize size = visualRect(m_model.index(row)).size();
    if (auto* settings = qobject_cast<SettingItemRenderer*>(renderer)) {
        if (std::optional<Setting> setting = SettingItemRenderer::settingOf(item)) {
            settings->tapSetting(*setting, *this);
            m_model.setItem(row, QVariant::fromValue(*setting));
        }
        return;
    }
    renderer->tap(item, size, inRow, *this);
}

void EmptyAwareList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressRow = index.isValid() ? index.row() : -1;
    m_pressAt = event->position().toPoint();
    m_moved = false;
    if (index.isValid()) {
        const QVariant item = m_model.items().at(index.row());
        if (auto* drag = qobject_cast<DraggableIconItemRenderer*>(rendererFor(item))) {
            const QRect r = visualRect(index);
            if (drag->inDragZone(item, r.size(), m_pressAt - r.topLeft()))
                m_interactionMode = QStringLiteral("mouse");
        }
    }
    m_delegate->setPressedRow(m_pressRow);
    viewport()->update();
    event->accept();
}

void EmptyAwareList::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressRow >= 0 && (event->position().toPoint() - m_pressAt).manhattanLength() > 8) {
        m_moved = true;
        if (m_interactionMode == QLatin1String("touch")) {
            // Touch mode: press and move scrolls.
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (event->position().toPoint() - m_pressAt).y());
            m_pressAt = event->position().toPoint();
        }
        m_delegate->setPressedRow(-1);
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

void EmptyAwareList::mouseReleaseEvent(QMouseEvent* event) {
    const int row = m_pressRow;
    m_pressRow = -1;
    m_delegate->setPressedRow(-1);
    m_interactionMode = QStringLiteral("touch");
    viewport()->update();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!m_moved && index.isValid() && index.row() == row)
        tapRow(row, event->position().toPoint() - visualRect(index).topLeft());
    event->accept();
}

void EmptyAwareList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    scheduleDelayedItemsLayout(); // heights follow the width (wrapping labels)
}

} // namespace app
