#pragma once

#include "app/comps/renderer/RendererUtil.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/Style.h"

#include <QObject>
#include <QPainter>
#include <QRect>
#include <QVariant>
#include <QFont>
#include <QCache>
#include <QHash>
#include <QImage>

#include <functional>
#include <optional>

namespace app {

// The value of an item's field: a property of a model record (a gadget), an entry of a map, or
// the item's text form for the field "toString".
QVariant itemField(const QVariant& item, const QString& field);
// The text form of an item (the empty-list row's message, a menu entry, ...).
QString itemText(const QVariant& item);

// One kind of list row, drawn for each item a list shows: it measures a row, paints it in one go
// and answers a tap at a point of it. The row's looks are named styles: its kinds (its class
// names), its style name and the styles set on it (by a UIFactory), resolved through the style
// registry; text parts take the style classes their style properties name.
class QuarnItemRenderer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString styleName READ styleName WRITE setStyleName)
public:
    explicit QuarnItemRenderer(QObject* parent = nullptr);
    ~QuarnItemRenderer() override;

    void setStyleName(const QString& names);
    QString styleName() const { return m_styleNames.join(u' '); }
    void setStyle(const QString& name, const QString& value);
    // The row's resolved styles.
    const platform::ui::Styles& styles() const;
    // The look of a text part: the style class named by the row's style property, over the row's
    // own font and colour.
    platform::ui::Styles textLook(const QString& styleProperty) const;
    static platform::ui::Styles namedLook(const QString& styleClass, const platform::ui::Styles& base = {});

    // A text look ready to draw with, kept until the styles change.
    struct Look {
        QFont font;
        QColor color;
        qreal lineHeight = 0;
        QColor shadowColor;
        qreal shadowAlpha = 0; // a shadow copy beneath the text when above 0
    };
    const Look& ownLook() const;
    // The look of the style class named by a style property of the row.
    const Look& look(const QString& styleProperty) const;
    // The look of a style class over the row's own font.
    const Look& classLook(const QString& styleClass) const;

    RowColors rowColors() const;

    virtual QSize measure(const QVariant& item, int width) const = 0;
    // Paints a row. A row whose look is the same as one painted before (same key) is drawn from
    // the picture kept of it, so that a frame of a list costs little more than its blits.
    void paint(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const;
    void setCachesRows(bool on) { m_cachesRows = on; m_rows.clear(); }
    void forgetRows() const { m_rows.clear(); }
    // A tap at a point of the row (row coordinates, the row being `size`); events go out from
    // `target` and bubble from there.
    virtual void tap(const QVariant& item, QSize size, QPoint at, platform::EventDispatcher& target);
    // A row of the item came into sight (it was not in sight at the list's last paint).
    virtual void rowShown(const QVariant& item) { Q_UNUSED(item); }

    // Lengths written for density 240 scaled to the application's density.
    qreal scaled(const QString& style, qreal fallback = 0) const { return styles().scaled(style, fallback); }

signals:
    // The rows showing this address should be painted again (a picture arrived).
    void repaintNeeded();

protected:
    QStringList kinds() const;
    virtual void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const = 0;
    // What the look of a row depends on; empty: the row is painted every time.
    virtual QString rowKey(const QVariant& item, const RowState& state, QSize size) const;
    // The part of a key that the state gives (colour by index, first and last lines).
    QString stateKey(const RowState& state) const;

private:
    QStringList m_styleNames;
    platform::ui::StyleProperties m_local;
    mutable platform::ui::Styles m_styles;
    mutable quint64 m_generation = 0;
    mutable QHash<QString, Look> m_looks; // "" own, "@prop" by property, "." + class
    mutable quint64 m_lookGeneration = 0;
    mutable std::optional<RowColors> m_colors;
    mutable QCache<QString, QImage> m_rows{32};
    bool m_cachesRows = true;
    const Look& cachedLook(const QString& key, const std::function<platform::ui::Styles()>& make) const;
};

// Loads the style file of the shared components into the registry, once.
void ensureCompsStyles();

} // namespace app
