/*
 * Shows a list of variant items, each drawn by the renderer that rendererFor() picks for it, and
 * turns an empty list into one row with a message. setDataProvider() fills RowsModel; the nested
 * Rows adapter then measures and paints every row through the chosen renderer. paintEvent() also
 * tells renderers which rows have newly come into sight. A mouse press records its position, which
 * a later tap uses to tell the renderer where in the row it landed, and a press in a drag zone
 * switches the list to moving rows.
 */
#include "app/comps/EmptyAwareList.h"

#include "app/comps/ScrollToVerticalLayout.h"
#include "app/skins/ScrollerSkins.h"

#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/comps/renderer/SettingItemRenderer.h"
#include "app/utils/Locale.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace app {

void RowsModel::setItems(QVariantList items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// A row out of range is ignored. The change signal makes the view redraw the row without losing
// its scroll position, as a reset could.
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

// Qt's drag and drop carries a row as this map, so ITEM_ROLE has to be in it or a moved row would
// arrive without its item.
QMap<int, QVariant> RowsModel::itemData(const QModelIndex& index) const {
    QMap<int, QVariant> roles;
    if (index.isValid() && index.row() < m_items.size()) {
        roles.insert(ITEM_ROLE, m_items.at(index.row()));
        roles.insert(Qt::DisplayRole, itemText(m_items.at(index.row())));
    }
    return roles;
}

// Only ITEM_ROLE is taken over; the display text is derived from the item and needs no storing.
bool RowsModel::setItemData(const QModelIndex& index, const QMap<int, QVariant>& roles) {
    if (!index.isValid() || index.row() >= m_items.size() || !roles.contains(ITEM_ROLE))
        return false;
    setItem(index.row(), roles.value(ITEM_ROLE));
    return true;
}

bool RowsModel::removeRows(int row, int count, const QModelIndex& parent) {
    // With 5 items, row 3 and count 2 remove rows 3 and 4; count 3 is refused, since 3 + 3 exceeds
    // 5. A valid parent is refused because the list is flat.
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_items.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_items.remove(row, count);
    endRemoveRows();
    return true;
}

bool RowsModel::insertRows(int row, int count, const QModelIndex& parent) {
    // A row equal to the size is allowed and appends. The new rows hold empty variants until
    // setItemData() fills them.
    if (parent.isValid() || row < 0 || count < 1 || row > m_items.size())
        return false;
    beginInsertRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_items.insert(row, QVariant());
    endInsertRows();
    return true;
}

Qt::ItemFlags RowsModel::flags(const QModelIndex& index) const {
    // Rows themselves take no drop, only the space outside them does, so a dropped row is inserted
    // and never overwrites another.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
}

// The kit list's renderer: each row through the renderer its item's kind takes.
class EmptyAwareList::Rows : public platform::ui::ItemRenderer {
public:
    explicit Rows(EmptyAwareList& list) : m_list(list) {}
    int rowHeight(const QModelIndex& index, int width) const override {
        const QVariant item = index.data(RowsModel::ITEM_ROLE);
        QuarnItemRenderer* renderer = m_list.rendererFor(item);
        // The width is raised to at least 1 for lists not laid out yet, and a row without a
        // renderer still gets a height of 1.
        return renderer ? renderer->measure(item, std::max(1, width)).height() : 1;
    }
    void paint(QPainter& p, const QRect& rect, const QModelIndex& index,
               const platform::ui::RowState& state) const override {
        const QVariant item = index.data(RowsModel::ITEM_ROLE);
        if (QuarnItemRenderer* renderer = m_list.rendererFor(item)) {
            p.save();
            // Lets a renderer draw slightly beyond its row, 1 pixel above and 2 below: a row 40
            // high gets a clip 43 high. The save and restore keep this clip from the next row.
            p.setClipRect(rect.adjusted(0, -1, 0, 2));
            renderer->paint(p, rect, item, rowState(state, index.row(), m_list.m_model.rowCount()));
            p.restore();
        }
    }

private:
    EmptyAwareList& m_list;
};

RowState EmptyAwareList::rowState(const platform::ui::RowState& state, int row, int rows) {
    RowState s;
    s.down = state.pressed;
    s.selected = state.selected;
    s.hovered = state.hovered;
    s.caret = state.caret;
    s.itemIndex = row;
    s.last = row == rows - 1;
    return s;
}

EmptyAwareList::EmptyAwareList(QWidget* parent)
    : List(parent), m_emptyMessage(Locale::getString(QStringLiteral("empty_list"))) {
    // Both renderers have to exist before the model is filled at the end, since rendererFor()
    // falls back on them.
    m_emptyRenderer = emptyRowFactory().newInstanceOf<QuarnIconItemRenderer>();
    m_defaultRenderer = std::make_unique<QuarnIconItemRenderer>();
    hookRenderer(m_emptyRenderer.get());
    hookRenderer(m_defaultRenderer.get());
    setRenderer(std::make_shared<Rows>(*this));
    setModel(&m_model);
    // The application's list skin: rows laid out by ScrollToVerticalLayout, five rows at least.
    ScrollToListSkin::apply(*this);
    setFrameShape(QFrame::NoFrame);
    connect(this, &List::rowTapped, this, [this](int row, const QString&) {
        // Turns the press into a position within the row: a press at (30, 130) on a row starting
        // at (0, 100) gives (30, 30).
        tapRow(row, m_pressAt - visualRect(m_model.index(row)).topLeft());
    });
    // Events of the rows bubble from the list to the screen: the nearest dispatcher among the
    // widgets it sits in.
    setParentResolver([this]() -> platform::EventDispatcher* {
        // Walked at each request, so a list moved to another parent finds its new dispatcher.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* d = dynamic_cast<platform::EventDispatcher*>(w))
                return d;
        return nullptr;
    });
    setDataProvider({});
}

EmptyAwareList::~EmptyAwareList() = default;

const UIFactory& EmptyAwareList::emptyRowFactory() {
    static const UIFactory factory = UIFactory::of<QuarnIconItemRenderer>()
                                         .withProperty("styleName", QStringLiteral("greyLargeText"))
                                         .withProperty("labelField", QStringLiteral("toString"));
    return factory;
}

void EmptyAwareList::hookRenderer(QuarnItemRenderer* renderer) {
    // rendererFor() comes here again and again for the same renderer; the unique connection keeps
    // that from adding up repaints.
    connect(renderer, &QuarnItemRenderer::repaintNeeded, viewport(), qOverload<>(&QWidget::update), Qt::UniqueConnection);
}

// Null hands the rows back to the default renderer.
void EmptyAwareList::setItemRenderer(QuarnItemRenderer* renderer) {
    m_renderer = renderer;
    if (renderer)
        hookRenderer(renderer);
}

// Rows are announced before they are drawn, and only on coming into sight: if rows 2 to 4 were
// visible and now 3 to 5 are, only row 5 gets rowShown(). A row that leaves and returns is
// announced again.
void EmptyAwareList::paintEvent(QPaintEvent* event) {
    QSet<int> inSight;
    const QRect view = viewport()->rect();
    const QModelIndex first = indexAt(view.topLeft());
    if (first.isValid()) {
        for (int row = first.row(); row < m_model.rowCount(); ++row) {
            const QRect r = visualRect(m_model.index(row));
            if (!r.isValid() || r.top() > view.bottom())
                break;
            inSight.insert(row);
            if (!m_rowsInSight.contains(row)) {
                const QVariant& item = m_model.items().at(row);
                if (QuarnItemRenderer* renderer = rendererFor(item))
                    renderer->rowShown(item);
            }
        }
    }
    m_rowsInSight = std::move(inSight);
    List::paintEvent(event);
}

void EmptyAwareList::hideEvent(QHideEvent* event) {
    // Forgotten on hiding, so that the visible rows are announced anew when the list shows again.
    m_rowsInSight.clear();
    List::hideEvent(event);
}

void EmptyAwareList::setDataProvider(const QVariantList& items) {
    // The remembered row numbers belong to the old items; kept, they would stop the new items in
    // those rows from being announced.
    m_rowsInSight.clear();
    if (items.isEmpty())
        m_model.setItems({QVariant::fromValue(ToStringObject{m_emptyMessage})});
    else
        m_model.setItems(items);
}

bool EmptyAwareList::showsEmptyRow() const {
    // The model's row count is 1 for an empty list too, so the item's type has to tell the message
    // row from a real single item.
    return m_model.items().size() == 1 && m_model.items().first().metaType() == QMetaType::fromType<ToStringObject>();
}

// The message row comes first, so the renderer function never sees it. After that the function's
// choice wins, then the set renderer, then the default; a null from the function means no choice.
QuarnItemRenderer* EmptyAwareList::rendererFor(const QVariant& item) const {
    if (item.metaType() == QMetaType::fromType<ToStringObject>())
        return m_emptyRenderer.get();
    if (m_function) {
        if (QuarnItemRenderer* chosen = m_function(item)) {
            // Renderers chosen by the function are not known beforehand, so they are connected on
            // first use.
            const_cast<EmptyAwareList*>(this)->hookRenderer(chosen);
            return chosen;
        }
    }
    return m_renderer ? m_renderer : m_defaultRenderer.get();
}

QPoint EmptyAwareList::scrollDeltaTo(int index) const { return ScrollToVerticalLayout::scrollDeltaTo(*this, index); }

void EmptyAwareList::ensureIndexIsVisible(int index) {
    if (index < 0 || index >= m_model.rowCount())
        return;
    const QPoint delta = scrollDeltaTo(index);
    for (auto [bar, d] : {std::pair{horizontalScrollBar(), delta.x()}, std::pair{verticalScrollBar(), delta.y()}}) {
        const int max = bar->maximum();
        const int wanted = bar->value() + d;
        // Stops at the end of the range: value 250 with delta 100 and maximum 300 gives 300.
        bar->setValue(max != 0 ? std::min(wanted, max) : wanted);
    }
}

void EmptyAwareList::tapRow(int row, QPoint inRow) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    // A copy, since handling the tap may change the model underneath.
    const QVariant item = m_model.items().at(row);
    QuarnItemRenderer* renderer = rendererFor(item);
    if (!renderer)
        return;
    const QSize size = visualRect(m_model.index(row)).size();
    if (auto* settings = qobject_cast<SettingItemRenderer*>(renderer)) {
        if (std::optional<Setting> setting = SettingItemRenderer::settingOf(item)) {
            settings->tapSetting(*setting, *this);
            // The tap works on an extracted copy of the setting, so it is written back for the row
            // to show the new state.
            m_model.setItem(row, QVariant::fromValue(*setting));
        }
        return;
    }
    renderer->tap(item, size, inRow, *this);
}

void EmptyAwareList::mousePressEvent(QMouseEvent* event) {
    // Recorded before the base class sees the event, because the tap it may report later reads
    // this position.
    m_pressAt = event->position().toPoint();
    const QModelIndex index = indexAt(m_pressAt);
    if (index.isValid()) {
        const QVariant item = m_model.items().at(index.row());
        if (auto* drag = qobject_cast<DraggableIconItemRenderer*>(rendererFor(item))) {
            const QRect r = visualRect(index);
            if (drag->inDragZone(item, r.size(), m_pressAt - r.topLeft())) {
                // Dragging: press and move moves the row; no scroll bars meanwhile.
                if (!m_rememberedSkin) {
                    // Remembered once only: a second press before the bars are back would
                    // otherwise replace the remembered skin with the empty one set below.
                    m_initialScrollerSkin = takeScrollerSkin();
                    m_rememberedSkin = true;
                } else {
                    takeScrollerSkin();
                }
                setScrollerSkin(nullptr);
                setInputMode(InputMode::Mouse);
            }
        }
    }
    List::mousePressEvent(event);
}

void EmptyAwareList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes the drop first, while the list is still in its dragging mode.
    List::mouseReleaseEvent(event);
    if (dragging()) {
        // Back to touch input, so the next press outside a drag zone scrolls or taps again.
        setInputMode(InputMode::Touch);
        // The bars come back at the next frame, after the drop has been drawn.
        QTimer::singleShot(0, this, [this] {
            if (m_rememberedSkin && m_initialScrollerSkin)
                setScrollerSkin(std::move(m_initialScrollerSkin));
            m_rememberedSkin = false;
        });
    }
}

} // namespace app
