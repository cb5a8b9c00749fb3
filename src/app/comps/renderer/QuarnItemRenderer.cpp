/*
 * Gives list rows their common ground: reading fields of items, resolving styles into looks ready
 * for drawing, and keeping painted rows as pictures. paint asks the subclass for a key and calls
 * its paintRow only when no kept picture has that key, or when the key or the row is empty. Styles
 * are resolved on demand by comparing generation counters with the style registry's. cachedLook
 * empties the looks, colours and kept rows after a change, so ownLook has to be called before
 * m_colors or m_rows is read. The caches are filled from const methods without locking.
 */
#include "app/comps/renderer/QuarnItemRenderer.h"

#include "app/comps/ToStringObject.h"

#include <QFontMetricsF>
#include <QMetaProperty>

namespace app {

QVariant itemField(const QVariant& item, const QString& field) {
    if (field.isEmpty() || !item.isValid())
        return {};
    // Tested before the map and property lookups, so a map entry or property named "toString" is
    // never reached from here.
    if (field == QLatin1String("toString"))
        return itemText(item);
    if (item.metaType() == QMetaType::fromType<QVariantMap>())
        return item.toMap().value(field);
    if (const QMetaObject* meta = item.metaType().metaObject()) {
        // An unknown property gives index -1 and ends in the invalid variant below, which callers
        // turn into an empty text.
        const int index = meta->indexOfProperty(field.toLatin1().constData());
        if (index >= 0)
            return meta->property(index).readOnGadget(item.constData());
    }
    return {};
}

QString itemText(const QVariant& item) {
    if (item.metaType() == QMetaType::fromType<ToStringObject>())
        return static_cast<const ToStringObject*>(item.constData())->toString();
    return item.toString();
}

void ensureCompsStyles() {
    static const bool loaded = [] {
        platform::ui::StyleRegistry::instance().loadFile(QStringLiteral(":/styles/comps.css"));
        return true;
    }();
    Q_UNUSED(loaded);
}

// Connected in the constructor, ahead of any outside listener. Direct slots run in the order they
// were connected, so the kept rows are gone before a list reacts by painting again.
QuarnItemRenderer::QuarnItemRenderer(QObject* parent) : QObject(parent) {
    ensureCompsStyles();
    // A picture arrived: rows painted with its placeholder are painted again.
    connect(this, &QuarnItemRenderer::repaintNeeded, this, [this] { m_rows.clear(); });
}

QuarnItemRenderer::~QuarnItemRenderer() = default;

void QuarnItemRenderer::setStyleName(const QString& names) {
    m_styleNames = names.split(u' ', Qt::SkipEmptyParts);
    // Zero marks the styles as out of date, so cachedLook starts afresh at its next call. The
    // looks, colours and rows are dropped here as well, since styles() may run first and set the
    // counter again.
    m_generation = 0;
    m_looks.clear();
    m_colors.reset();
    m_rows.clear();
}

void QuarnItemRenderer::setStyle(const QString& name, const QString& value) {
    m_local.insert(name, value);
    m_generation = 0;
    m_looks.clear();
    m_colors.reset();
    m_rows.clear();
}

QStringList QuarnItemRenderer::kinds() const {
    QStringList out;
    // Walks from the actual class up to QObject, which is left out, and prepends each name, so the
    // base class comes first and the most derived last. Namespaces are cut off:
    // "app::QuarnItemRenderer" gives "QuarnItemRenderer".
    for (const QMetaObject* m = metaObject(); m && m != &QObject::staticMetaObject; m = m->superClass()) {
        QString name = QString::fromLatin1(m->className());
        out.prepend(name.mid(name.lastIndexOf(u':') + 1));
    }
    return out;
}

const platform::ui::Styles& QuarnItemRenderer::styles() const {
    auto& registry = platform::ui::StyleRegistry::instance();
    if (m_generation != registry.generation()) {
        m_styles = registry.resolve(kinds(), m_styleNames, m_local);
        m_generation = registry.generation();
    }
    return m_styles;
}

// The registry is asked with no kinds, just the style classes, and the result is merged into a
// copy, so the base passed in stays unchanged.
platform::ui::Styles QuarnItemRenderer::namedLook(const QString& styleClass, const platform::ui::Styles& base) {
    platform::ui::Styles look = base;
    const QStringList names = styleClass.split(u' ', Qt::SkipEmptyParts);
    look.merge(platform::ui::StyleRegistry::instance().resolve({}, names).properties());
    return look;
}

platform::ui::Styles QuarnItemRenderer::textLook(const QString& styleProperty) const {
    platform::ui::Styles base;
    // Just the font and colour styles are handed down to a text part; the row's paddings, gaps and
    // background colours stay out of it.
    for (const char* key : {"fontFamily", "fontSize", "fontWeight", "fontStyle", "color"})
        if (styles().has(QLatin1String(key)))
            base.set(QLatin1String(key), styles().text(QLatin1String(key)));
    const QString name = styles().text(styleProperty);
    // A property that is not set, or that names a class the registry does not have, leaves the
    // text with the row's own look.
    if (name.isEmpty() || !platform::ui::StyleRegistry::instance().contains(u'.' + name))
        return base;
    return namedLook(name, base);
}

const QuarnItemRenderer::Look& QuarnItemRenderer::cachedLook(const QString& key,
                                                              const std::function<platform::ui::Styles()>& make) const {
    const quint64 generation = platform::ui::StyleRegistry::instance().generation();
    // m_lookGeneration is kept apart from m_generation because styles() can be called on its own
    // and bring m_generation up to date first; the looks would then seem current although they
    // were made from the old styles.
    if (m_lookGeneration != generation || m_generation == 0) {
        m_looks.clear();
        m_colors.reset();
        m_rows.clear();
        m_lookGeneration = generation;
        styles();
    }
    auto it = m_looks.find(key);
    if (it == m_looks.end()) {
        const platform::ui::Styles s = make();
        Look look;
        look.font = s.font();
        look.color = s.color(QStringLiteral("color"), QColor(0x333333));
        look.lineHeight = QFontMetricsF(look.font).height();
        look.shadowColor = s.color(QStringLiteral("textShadowColor"), Qt::black);
        look.shadowAlpha = s.number(QStringLiteral("textShadowAlpha"), 0);
        it = m_looks.insert(key, look);
    }
    // The reference points into the hash, and making another look can move its entries. Finish
    // with one look before asking for the next.
    return *it;
}

const QuarnItemRenderer::Look& QuarnItemRenderer::ownLook() const {
    return cachedLook(QString(), [this] { return styles(); });
}

const QuarnItemRenderer::Look& QuarnItemRenderer::look(const QString& styleProperty) const {
    return cachedLook(u'@' + styleProperty, [this, styleProperty] { return textLook(styleProperty); });
}

const QuarnItemRenderer::Look& QuarnItemRenderer::classLook(const QString& styleClass) const {
    return cachedLook(u'.' + styleClass, [this, styleClass] { return namedLook(styleClass, textLook(QString())); });
}

RowColors QuarnItemRenderer::rowColors() const {
    ownLook(); // drops what changed styles made stale
    if (m_colors)
        return *m_colors;
    const platform::ui::Styles& s = styles();
    RowColors c;
    if (s.has(QStringLiteral("downColor")))
        c.down = s.color(QStringLiteral("downColor"));
    if (s.has(QStringLiteral("selectionColor")))
        c.selection = s.color(QStringLiteral("selectionColor"));
    if (s.has(QStringLiteral("rollOverColor")))
        c.rollOver = s.color(QStringLiteral("rollOverColor"));
    if (s.has(QStringLiteral("alternatingItemColors")))
        c.alternating = s.colors(QStringLiteral("alternatingItemColors"));
    c.topSeparator = s.color(QStringLiteral("topSeparatorColor"), Qt::black);
    c.bottomSeparator = s.color(QStringLiteral("bottomSeparatorColor"), Qt::black);
    m_colors = c;
    return c;
}

QString QuarnItemRenderer::rowKey(const QVariant&, const RowState&, QSize) const { return {}; }

// Takes the place in the colour cycle instead of the index, so rows that look the same share a
// picture. With two alternating colours, plain items 5 and 7 both give "0000|1|00|". The count is
// at least 1 to avoid a division by zero.
QString QuarnItemRenderer::stateKey(const RowState& state) const {
    const qsizetype colours = std::max<qsizetype>(1, rowColors().alternating.size());
    return QStringLiteral("%1%2%3%4|%5|%6%7|").arg(int(state.down)).arg(int(state.selected)).arg(int(state.hovered))
        .arg(int(state.caret)).arg(state.itemIndex % colours).arg(int(state.itemIndex == 0)).arg(int(state.last));
}

void QuarnItemRenderer::paint(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const {
    ownLook(); // a change of the styles drops the kept rows too
    const QString key = m_cachesRows ? rowKey(item, state, row.size()) : QString();
    if (key.isEmpty() || row.isEmpty()) {
        paintRow(painter, row, item, state);
        return;
    }
    // A row on a plain colour is kept opaque, which draws as a copy instead of a blend; its lines
    // outside it (at -1 and h + 1) are drawn directly.
    const RowColors colors = rowColors();
    // Selected and pressed rows, and rows with no colour chosen, are not opaque and take the
    // blended path.
    const bool opaque = RendererUtil::background(state, colors).opaque.has_value();
    const QImage* kept = m_rows.object(key);
    if (!kept) {
        QImage* image;
        if (opaque) {
            image = new QImage(row.size(), QImage::Format_RGB32);
            image->fill(Qt::white);
        } else {
            // One pixel above and two below: the first row's line at -1 and the last row's at h + 1.
            image = new QImage(row.width(), row.height() + 3, QImage::Format_ARGB32_Premultiplied);
            image->fill(Qt::transparent);
        }
        QPainter into(image);
        into.setRenderHints(painter.renderHints() | QPainter::Antialiasing);
        // In the see-through picture the row starts at y 1. For a height of 50 the picture is 53
        // high, and the lines at -1 and 51 land on its rows 0 and 52; drawing it one pixel higher
        // below puts the row back in place.
        paintRow(into, QRect(0, opaque ? 0 : 1, row.width(), row.height()), item, state);
        into.end();
        // The cache owns the image from here on. Entries cost 1 each, so up to 32 rows are kept.
        m_rows.insert(key, image);
        kept = image;
    }
    if (opaque) {
        painter.drawImage(row.topLeft(), *kept);
        for (const SeparatorLine& line : RendererUtil::separators(state, colors, row.height()))
            if (line.y < 0 || line.y >= row.height())
                painter.fillRect(QRect(row.left(), row.top() + line.y, row.width(), 1), QColor(line.color.rgb()));
    } else {
        painter.drawImage(row.topLeft() - QPoint(0, 1), *kept);
    }
}

void QuarnItemRenderer::tap(const QVariant&, QSize, QPoint, platform::EventDispatcher&) {}

} // namespace app
