#pragma once

#include "app/comps/ToStringObject.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/comps/renderer/UIFactory.h"
#include "platform/events/EventDispatcher.h"

#include <QAbstractListModel>
#include <QSet>
#include "platform/ui/List.h"

#include <functional>
#include <memory>

namespace app {

// The items of a list, one QVariant each (a model record, a Setting, a ToStringObject).
class RowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int ITEM_ROLE = Qt::UserRole + 1;
    using QAbstractListModel::QAbstractListModel;
    void setItems(QVariantList items);
    const QVariantList& items() const { return m_items; }
    void setItem(int row, const QVariant& item);
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    // Rows move by removal and insertion (a dragged flashcard).
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    bool setItemData(const QModelIndex& index, const QMap<int, QVariant>& roles) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariantList m_items;
};

// A list that shows one grey message row while it has no data, reports the taps of its rows as
// bubbling events, and scrolls an item to its top without passing the end of the content. Rows
// are painted by the renderer each item's kind chooses; a press in a flashcard row's drag zone
// turns the list to dragging (mouse mode, no scroll bars) until the next release.
class EmptyAwareList : public platform::ui::List, public platform::EventDispatcher {
    Q_OBJECT
public:
    using RendererFunction = std::function<QuarnItemRenderer*(const QVariant& item)>;

    explicit EmptyAwareList(QWidget* parent = nullptr);
    ~EmptyAwareList() override;

    // No items or an empty list: one item, ToStringObject(emptyMessage) as the message is now.
    void setDataProvider(const QVariantList& items);
    QVariantList dataProvider() const { return m_model.items(); }
    bool showsEmptyRow() const;

    QString emptyMessage() const { return m_emptyMessage; }
    void setEmptyMessage(const QString& message) { m_emptyMessage = message; }

    // The screen's chooser of renderers for items that are not the empty row; without one every
    // item takes the list's item renderer.
    void setItemRendererFunction(RendererFunction function) { m_function = std::move(function); }
    void setItemRenderer(QuarnItemRenderer* renderer);
    QuarnItemRenderer* rendererFor(const QVariant& item) const;
    QuarnIconItemRenderer& emptyRowRenderer() { return *m_emptyRenderer; }
    // The one factory of every such list's message row: grey icon rows ("greyLargeText") whose
    // label is the item's text.
    static const UIFactory& emptyRowFactory();

    // Scrolls the item to the top, as far as the content reaches.
    void ensureIndexIsVisible(int index);
    // The scroll delta that puts the item's top edge at the top of the view.
    QPoint scrollDeltaTo(int index) const;

    // A tap at a point of a row (row coordinates).
    void tapRow(int row, QPoint inRow);
    bool dragging() const { return inputMode() == InputMode::Mouse; }

    static RowState rowState(const platform::ui::RowState& state, int row, int rows);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tells the renderers of rows that came into sight since the last paint.
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    class Rows;
    void hookRenderer(QuarnItemRenderer* renderer);

    RowsModel m_model;
    QString m_emptyMessage;
    RendererFunction m_function;
    QuarnItemRenderer* m_renderer = nullptr;
    std::unique_ptr<QuarnIconItemRenderer> m_emptyRenderer;
    std::unique_ptr<QuarnIconItemRenderer> m_defaultRenderer;
    QPoint m_pressAt;
    std::unique_ptr<platform::ui::ScrollerSkin> m_initialScrollerSkin;
    bool m_rememberedSkin = false;
    QSet<int> m_rowsInSight;
};

} // namespace app

