#pragma once

#include "app/comps/ToStringObject.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "platform/events/EventDispatcher.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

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

private:
    QVariantList m_items;
};

// Paints each row through the renderer chosen for its item.
class RendererDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Chooser = std::function<QuarnItemRenderer*(const QVariant& item)>;
    explicit RendererDelegate(Chooser chooser, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), m_chooser(std::move(chooser)) {}

    QuarnItemRenderer* rendererFor(const QVariant& item) const { return m_chooser(item); }
    void setPressedRow(int row) { m_pressed = row; }
    RowState stateOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Chooser m_chooser;
    int m_pressed = -1;
};

// A list that shows one grey message row while it has no data, reports the taps of its rows as
// bubbling events, and scrolls an item to its top without passing the end of the content.
class EmptyAwareList : public QListView, public platform::EventDispatcher {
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

    // Scrolls the item to the top, as far as the content reaches.
    void ensureIndexIsVisible(int index);
    // The scroll delta that puts the item's top edge at the top of the view.
    QPoint scrollDeltaTo(int index) const;

    // Taps and drags.
    void tapRow(int row, QPoint inRow);
    // Mouse mode: press and move drags a row (flashcard rows switch it on from their drag zone).
    QString interactionMode() const { return m_interactionMode; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void hookRenderer(QuarnItemRenderer* renderer);

    RowsModel m_model;
    RendererDelegate* m_delegate;
    QString m_emptyMessage;
    RendererFunction m_function;
    QuarnItemRenderer* m_renderer = nullptr;
    std::unique_ptr<QuarnIconItemRenderer> m_emptyRenderer;
    std::unique_ptr<QuarnIconItemRenderer> m_defaultRenderer;
    int m_pressRow = -1;
    QPoint m_pressAt;
    bool m_moved = false;
    QString m_interactionMode = QStringLiteral("touch");
};

} // namespace app

