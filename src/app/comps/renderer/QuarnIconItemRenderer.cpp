/*
 * Draws list rows that combine a picture, a message, a wrapped label and a decorator, along with a
 * text-only row and a variant that dispatches an event on tap. Measuring and painting an icon row
 * both go through geometry(), which needs the current picture from pictureFor(). A picture is
 * sought in the row's own m_pictures, then in the shared loader's memory, then in the response
 * cache, and only after that by a delayed load. Until it arrives the placeholder stands in; when a
 * load ends, follow() replaces the slot and emits repaintNeeded(). The next rowKey() then carries
 * another picture key, so the row is painted afresh.
 */
#include "app/comps/renderer/QuarnIconItemRenderer.h"

#include "app/comps/renderer/RowRules.h"
#include "app/events/QuizEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/model/BinaryData.h"
#include "platform/ui/DeviceProfile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace app {

namespace {

// Scales up as well as down and centres the result: a 200x100 image in a 48x48 box becomes 48x24,
// starting 12 below the box's top. Without letterbox the image is stretched over the whole box.
QRectF fitted(const QImage& image, const QRectF& box, bool letterbox) {
    if (image.isNull() || box.isEmpty() || !letterbox)
        return box;
    QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

} // namespace

// The static initialiser runs its lambda once per process, so the caching settings are applied on
// the first call and later calls only fetch the loader.
QuarnContentCache& QuarnIconItemRenderer::sharedLoader() {
    QuarnContentCache& loader = QuarnContentCache::shared();
    static const bool configured = [&] {
        loader.setEnableCaching(true);
        loader.setMaxCacheEntries(100);
        return true;
    }();
    Q_UNUSED(configured);
    return loader;
}

QuarnIconItemRenderer::QuarnIconItemRenderer(QObject* parent) : QuarnItemRenderer(parent) { sharedLoader(); }

QuarnIconItemRenderer::~QuarnIconItemRenderer() = default;

// A set labelFunction wins outright: if it returns an empty text, labelField is not tried as a
// fallback. messageOf() and addressOf() follow the same rule.
QString QuarnIconItemRenderer::labelOf(const QVariant& item) const {
    if (labelFunction)
        return labelFunction(item);
    return itemField(item, labelField).toString();
}

QString QuarnIconItemRenderer::messageOf(const QVariant& item) const {
    if (messageFunction)
        return messageFunction(item);
    return itemField(item, messageField).toString();
}

QString QuarnIconItemRenderer::addressOf(const QVariant& item) const {
    if (newIconFunction)
        return newIconFunction(item);
    if (iconField.isEmpty())
        return {};
    return itemField(item, iconField).toString();
}

// Each side is settled on its own, so one fixed side can go with one default side. At density 240
// the default is 256 * 240 / 160 = 384, and an iconWidth of 48 with no iconHeight gives 48x384.
QSize QuarnIconItemRenderer::pictureBox() const {
    if (iconWidth > 0 && iconHeight > 0)
        return QSize(int(std::ceil(iconWidth)), int(std::ceil(iconHeight)));
    // A row that shows pictures at their own size still shows no more than a row's worth.
    const int side = int(std::ceil(256 * platform::ui::Density::application() / 160.0));
    return QSize(iconWidth > 0 ? int(std::ceil(iconWidth)) : side, iconHeight > 0 ? int(std::ceil(iconHeight)) : side);
}

// Adds up the real pixel sizes, not the costs given to the cache. The two differ for a picture
// whose cost keep() has clamped.
qint64 QuarnIconItemRenderer::keptPictureBytes() const {
    qint64 bytes = 0;
    for (const QString& key : m_pictures.keys())
        if (const PictureSlot* slot = m_pictures.object(key))
            bytes += slot->image.sizeInBytes();
    return bytes;
}

// Replaces any slot already held for the address and may evict others, so pointers and references
// taken from m_pictures earlier must not be used afterwards.
void QuarnIconItemRenderer::keep(const QString& address, PictureSlot slot) const {
    // Never more than a quarter of the budget for one picture, so that inserting cannot fail.
    const int cost = int(std::clamp<qint64>(slot.image.sizeInBytes() / 1024, 1, m_pictures.maxCost() / 4));
    m_pictures.insert(address, new PictureSlot(std::move(slot)), cost);
}

// Does its search once per address; later calls return the kept slot, including one that records
// that there is no picture. The reference holds only until m_pictures next changes.
const QuarnIconItemRenderer::PictureSlot& QuarnIconItemRenderer::pictureState(const QString& address) const {
    if (PictureSlot* known = m_pictures.object(address))
        return *known;
    PictureSlot made;
    const QSize box = pictureBox();
    // The loader's memory first: the pixels it decoded for a row, at a row's size.
    if (auto entry = sharedLoader().getCacheEntry(address);
        entry && entry->load && entry->load->state() == PictureLoad::State::Finished) {
        made.image = entry->load->picture();
    } else if (QuarnContext::hasInstance()) {
        // Then the response cache: the pixels of a picture any screen has loaded, with no load.
        auto cache = ContextUtils::cache(QuarnContext::instance());
        const client::LoadImage key(address);
        if (cache->contains(key)) {
            const QString file = cache->freshEntryFile(key);
            if (!file.isEmpty() && QFileInfo(file).size() > STORED_READ_AT_ONCE_BYTES) {
                // A big picture is unpacked and scaled on a decoder thread.
                made.load = sharedLoader().loadStored(address, file, box);
                // The slot is not in m_pictures yet at this point. follow() copes with that by
                // queueing its callback when the load is already done, so the callback finds the
                // slot that keep() stores below.
                follow(address, made.load, true);
            } else {
                const client::ImageData stored = cache->get(key).value<client::ImageData>();
                made.image = stored.bitmapData;
                made.none = stored.bitmapData.isNull(); // an unreadable entry: no picture, no load
                // Only shrinks: with a 384x384 box an 800x400 picture becomes 384x192, while a
                // smaller one keeps its size and its pixels.
                if (!made.image.isNull() && (made.image.width() > box.width() || made.image.height() > box.height()))
                    made.image = made.image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
        }
    }
    // Must be worked out before the slot is moved into the cache, since made is not usable
    // afterwards. It is true only when no picture was found, no stored load is under way and the
    // entry was not marked as unreadable.
    const bool load = !made.none && made.image.isNull() && !made.load;
    keep(address, std::move(made));
    if (load)
        startLoad(address);
    return *m_pictures.object(address);
}

// The lookup runs from const painting and measuring code, while the callback has to change the
// slot and emit a signal, hence the const_cast. Using self as the context object drops the
// callback if the renderer is destroyed first.
void QuarnIconItemRenderer::follow(const QString& address, const PictureLoadPtr& load, bool stored) const {
    auto* self = const_cast<QuarnIconItemRenderer*>(this);
    auto done = [self, address, load, stored] {
        // The slot may have been evicted, or replaced by one with another load, while this load
        // ran. Comparing the loads keeps a late result from overwriting newer state.
        if (PictureSlot* p = self->m_pictures.object(address); p && p->load == load) {
            PictureSlot slot;
            slot.image = load->state() == PictureLoad::State::Finished ? load->picture() : QImage();
            // A failure sets none as well, which stops pictureState() and startLoad() from trying
            // again on each repaint. The separate failed flag is what lets rowShown() clear the
            // slot.
            slot.none = slot.image.isNull();
            // A stored record that cannot be read is not loaded from the network; a failed load
            // is tried again the next time the row is shown.
            slot.failed = slot.none && !stored;
            self->keep(address, std::move(slot));
        }
        // Emitted even when the slot was gone, so that a row still in sight is painted again and
        // looks its picture up anew.
        emit self->repaintNeeded();
    };
    // A finished load will not signal again, so its callback is posted to the event loop instead.
    // Calling it directly would run it before pictureState() has stored the slot, and the result
    // would be lost.
    if (load->isDone())
        QMetaObject::invokeMethod(self, done, Qt::QueuedConnection);
    else {
        connect(load.get(), &PictureLoad::finished, self, done);
        connect(load.get(), &PictureLoad::failed, self, done);
    }
}

void QuarnIconItemRenderer::startLoad(const QString& address) const {
    auto* self = const_cast<QuarnIconItemRenderer*>(this);
    // The timer looks the slot up again by address instead of holding a pointer, because the slot
    // can be evicted during the delay.
    QTimer::singleShot(ICON_DELAY_MS, self, [self, address] {
        PictureSlot* state = self->m_pictures.object(address);
        // An address evicted and asked for again within the delay has two timers. The first to
        // fire sets load, and the second stops here.
        if (!state || state->load || !state->image.isNull() || state->none)
            return;
        const ContentRequest request = sharedLoader().load(address, {}, self->pictureBox());
        // Set before follow(), whose callback accepts a result only if the slot holds the same
        // load.
        state->load = request.load;
        self->follow(address, request.load, false);
    });
}

void QuarnIconItemRenderer::rowShown(const QVariant& item) {
    if (iconField.isEmpty() && !newIconFunction)
        return;
    const QString address = addressOf(item);
    if (address.isEmpty())
        return;
    // Removing the slot is enough for a retry: the next pictureState() call finds nothing and
    // searches from the start. Slots that are loading, loaded or unreadable in the store stay as
    // they are.
    if (const PictureSlot* slot = m_pictures.object(address); slot && slot->failed)
        m_pictures.remove(address);
}

// Asking is what sets a load going, so measuring a row or building its key can start one just as
// painting does.
QImage QuarnIconItemRenderer::pictureFor(const QVariant& item) const {
    // A row that names no picture source shows none; one whose item has no picture (no address,
    // a failed load, an unreadable stored entry) keeps its placeholder there, as while loading.
    if (iconField.isEmpty() && !newIconFunction)
        return {};
    const QString address = addressOf(item);
    if (address.isEmpty())
        return iconPlaceholder;
    const PictureSlot& state = pictureState(address);
    if (!state.image.isNull())
        return state.image;
    return iconPlaceholder;
}

// When decoratorFunction is set its result is final; a null image from it means no decorator, even
// if the decorator field holds one.
QImage QuarnIconItemRenderer::decoratorFor(const QVariant& item) const {
    return decoratorFunction ? decoratorFunction(item) : decorator;
}

QSizeF QuarnIconItemRenderer::decoratorSize(const QVariant& item) const {
    const QImage d = decoratorFor(item);
    return d.isNull() ? QSizeF() : QSizeF(d.size());
}

QString QuarnIconItemRenderer::messageStyleProperty(const QVariant&) const { return QStringLiteral("messageStyleName"); }

// The height of 1e6 leaves wrapping unlimited, so the result is the full height of all lines. An
// empty text gives 0, which makes geometry() leave the label out.
qreal QuarnIconItemRenderer::labelHeight(const QString& text, qreal width) const {
    if (text.isEmpty())
        return 0;
    QFontMetricsF metrics(ownLook().font);
    return metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6), Qt::TextWordWrap, text).height();
}

// One line is enough because paintContent() elides a long message instead of wrapping it.
qreal QuarnIconItemRenderer::messageHeight() const {
    return look(QStringLiteral("messageStyleName")).lineHeight;
}

// All rectangles are relative to the row's top left corner. With scaled paddings of 10, a gap of
// 8, a 48 wide picture and a 320 wide row, the text starts at 66 and is 244 wide; a decorator
// starting at 280 cuts that to 280 - 8 - 66 = 206.
QuarnIconItemRenderer::Geometry QuarnIconItemRenderer::geometry(const QVariant& item, QSize size) const {
    Geometry g;
    const qreal pl = scaled(QStringLiteral("paddingLeft"), 10);
    const qreal pr = scaled(QStringLiteral("paddingRight"), 10);
    const qreal pt = scaled(QStringLiteral("paddingTop"), 6);
    const qreal pb = scaled(QStringLiteral("paddingBottom"), 6);
    const qreal hg = scaled(QStringLiteral("horizontalGap"), 8);
    const qreal vg = scaled(QStringLiteral("verticalGap"), 4);
    const bool hasPicture = !addressOf(item).isEmpty() || !iconPlaceholder.isNull();
    qreal x = pl;
    if (hasPicture) {
        const QImage picture = pictureFor(item);
        // A side left at 0 follows the image at hand, so the text moves and the row may need
        // another height when a picture of a different size replaces the placeholder. Fixed sides
        // avoid this.
        const QSizeF box(iconWidth > 0 ? iconWidth : picture.width(), iconHeight > 0 ? iconHeight : picture.height());
        // Rounding puts the top edge on a whole pixel.
        g.picture = QRectF(QPointF(pl, std::round((size.height() - box.height()) / 2)), box);
        x += box.width() + hg;
    }
    const QSizeF deco = decoratorSize(item);
    if (!deco.isEmpty()) {
        // An unset style is passed on as no value, because 0 is a valid placement that means the
        // top.
        const auto placement = styles().has(QStringLiteral("decoratorPlacement"))
                                   ? std::optional<qreal>(styles().number(QStringLiteral("decoratorPlacement")))
                                   : std::nullopt;
        g.decorator = QRectF(IconRowRules::decoratorPosition(size, deco, pt, pb, pr, placement), deco);
    }
    g.textX = x;
    // Kept at 1 or more, so a row too narrow for its parts still gives a usable width for
    // wrapping.
    g.textWidth = std::max<qreal>(1, (g.decorator ? g.decorator->left() - hg : size.width() - pr) - x);
    const QString label = labelOf(item);
    const QString message = messageOf(item);
    const qreal lh = labelHeight(label, g.textWidth);
    const qreal mh = message.isEmpty() ? 0 : messageHeight();
    // The gap counts only between two texts. In a 100 high row, a message of 20, a label of 40 and
    // a gap of 4 make 64, so the message starts at 18 and the label at 42.
    const qreal block = lh + mh + (lh > 0 && mh > 0 ? vg : 0);
    qreal y = (size.height() - block) / 2;
    // The message stands above the label.
    if (mh > 0) {
        g.message = QRectF(x, y, g.textWidth, mh);
        y += mh + vg;
    }
    if (lh > 0)
        g.label = QRectF(x, y, g.textWidth, lh);
    return g;
}

QSize QuarnIconItemRenderer::measure(const QVariant& item, int width) const {
    const qreal pt = scaled(QStringLiteral("paddingTop"), 6);
    const qreal pb = scaled(QStringLiteral("paddingBottom"), 6);
    const qreal vg = scaled(QStringLiteral("verticalGap"), 4);
    // The height is not known yet, so 0 is passed and the vertical positions come out meaningless.
    // Only the heights of the parts are read here, and those do not depend on the row's height.
    const Geometry g = geometry(item, QSize(width, 0));
    const qreal text = (g.label ? g.label->height() : 0) + (g.message ? g.message->height() : 0) +
                       (g.label && g.message ? vg : 0);
    const qreal content = std::max({g.picture.height(), text, g.decorator ? g.decorator->height() : 0.0});
    // At density 240 this is 46 * 240 / 160 = 69.
    const qreal minimum = MIN_HEIGHT_DP * platform::ui::Density::application() / 160.0;
    return QSize(width, int(std::ceil(std::max(minimum, pt + pb + content))));
}

// RendererUtil::draw() paints at the painter's origin, so the origin is moved to the row first.
void QuarnIconItemRenderer::paintBackground(QPainter& painter, const QRect& row, const RowState& state) const {
    painter.save();
    painter.translate(row.topLeft());
    RendererUtil::draw(painter, state, rowColors(), row.width(), row.height());
    painter.restore();
}

// Expects a geometry computed for this row's size, in row coordinates; the translation below
// places it in the list.
void QuarnIconItemRenderer::paintContent(QPainter& painter, const QRect& row, const QVariant& item,
                                         const Geometry& g) const {
    painter.save();
    painter.translate(row.topLeft());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage picture = pictureFor(item);
    if (!picture.isNull())
        painter.drawImage(fitted(picture, g.picture, letterbox), picture);
    if (g.decorator)
        painter.drawImage(g.decorator->topLeft(), decoratorFor(item));
    if (g.message) {
        const Look& message = look(messageStyleProperty(item));
        painter.setFont(message.font);
        painter.setPen(message.color);
        const QString text = QFontMetricsF(painter.font()).elidedText(messageOf(item), Qt::ElideRight, g.message->width());
        painter.drawText(*g.message, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (g.label) {
        painter.setFont(ownLook().font);
        painter.setPen(ownLook().color);
        // Uses the font and wrapping flag that labelHeight() measured with, so the lines break in
        // the same places and fit the rectangle.
        painter.drawText(*g.label, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, labelOf(item));
    }
    painter.restore();
}

void QuarnIconItemRenderer::paintRow(QPainter& painter, const QRect& row, const QVariant& item,
                                  const RowState& state) const {
    paintBackground(painter, row, state);
    paintContent(painter, row, item, geometry(item, row.size()));
}

// Must cover whatever changes the row's look, or an outdated picture of the row is shown. Image
// cache keys change with the image data, so a decoratorFunction should hand out copies of one
// image: building a new one per call gives a new key each time and defeats the reuse.
QString QuarnIconItemRenderer::rowKey(const QVariant& item, const RowState& state, QSize size) const {
    const QImage picture = pictureFor(item);
    // Label and message go in through one arg() call, so a text such as "%6" inside the label is
    // not taken for a place marker.
    return stateKey(state) + QStringLiteral("%1x%2|%3|%4|%5|%6|").arg(size.width()).arg(size.height())
                                 .arg(picture.cacheKey()).arg(decoratorFor(item).cacheKey()).arg(labelOf(item), messageOf(item));
}

QString QuarnLabelItemRenderer::rowKey(const QVariant& item, const RowState& state, QSize size) const {
    const QString text = labelFunction ? labelFunction(item) : itemField(item, labelField).toString();
    return stateKey(state) + QStringLiteral("%1x%2|%3").arg(size.width()).arg(size.height()).arg(text);
}

QString QuarnDispatchingIconItemRenderer::rowKey(const QVariant& item, const RowState& state, QSize size) const {
    // The two kinds of row are painted differently, and the test reads the item's text form, which
    // need not be the label already in the key.
    return QuarnIconItemRenderer::rowKey(item, state, size) + (isPoweredEntry(item) ? u'p' : u'-');
}

// Wraps at the width left between the paddings, as paintRow() does: a 320 wide row with paddings
// of 10 wraps at 300. Other paddings in either place would make the measured height wrong.
QSize QuarnLabelItemRenderer::measure(const QVariant& item, int width) const {
    const QString text = labelFunction ? labelFunction(item) : itemField(item, labelField).toString();
    const qreal p = scaled(QStringLiteral("paddingLeft"), 10) + scaled(QStringLiteral("paddingRight"), 10);
    const qreal h = QFontMetricsF(ownLook().font)
                        .boundingRect(QRectF(0, 0, std::max<qreal>(1, width - p), 1e6), Qt::TextWordWrap, text)
                        .height();
    const qreal minimum = QuarnIconItemRenderer::MIN_HEIGHT_DP * platform::ui::Density::application() / 160.0;
    return QSize(width, int(std::ceil(std::max(minimum, h + scaled(QStringLiteral("paddingTop"), 6) +
                                                            scaled(QStringLiteral("paddingBottom"), 6)))));
}

void QuarnLabelItemRenderer::paintRow(QPainter& painter, const QRect& row, const QVariant& item,
                                   const RowState& state) const {
    painter.save();
    painter.translate(row.topLeft());
    RendererUtil::draw(painter, state, rowColors(), row.width(), row.height());
    const qreal pl = scaled(QStringLiteral("paddingLeft"), 10);
    const qreal pr = scaled(QStringLiteral("paddingRight"), 10);
    painter.setFont(ownLook().font);
    painter.setPen(ownLook().color);
    const QString text = labelFunction ? labelFunction(item) : itemField(item, labelField).toString();
    // The rectangle spans the full row height because the text is centred; the vertical paddings
    // are already part of the measured height.
    painter.drawText(QRectF(pl, 0, row.width() - pl - pr, row.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     text);
    painter.restore();
}

// A case-sensitive prefix test on the item's text form, shared by painting, row keys and taps so
// that they agree on which entry is special.
bool QuarnDispatchingIconItemRenderer::isPoweredEntry(const QVariant& item) {
    return itemText(item).startsWith(QLatin1String("powered"));
}

void QuarnDispatchingIconItemRenderer::paintRow(QPainter& painter, const QRect& row, const QVariant& item,
                                             const RowState& state) const {
    if (!isPoweredEntry(item)) {
        QuarnIconItemRenderer::paintRow(painter, row, item, state);
        return;
    }
    // Half the font size, grey, and not pressable.
    RowState still = state;
    // Only the interaction flags are cleared. The index and the last-row flag stay, as the
    // background and separators still depend on the row's position.
    still.down = still.hovered = still.selected = false;
    paintBackground(painter, row, still);
    painter.save();
    QFont font = ownLook().font;
    // Integer division: 25 becomes 12. The row's font must have a pixel size, since QFont reports
    // -1 for one set in points and the result would then be 1.
    font.setPixelSize(std::max(1, font.pixelSize() / 2));
    painter.setFont(font);
    painter.setPen(QColor(0x939497));
    const Geometry g = geometry(item, row.size());
    // The painter is not translated here, unlike in paintContent(), so the row's own position is
    // added. Only the label is drawn, though its place still allows for a picture and a decorator.
    painter.drawText(QRectF(row.left() + g.textX, row.top(), g.textWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     labelOf(item));
    painter.restore();
}

// Size and point are ignored: a tap anywhere on the row, the decorator included, sends the same
// event.
void QuarnDispatchingIconItemRenderer::tap(const QVariant& item, QSize, QPoint, platform::EventDispatcher& target) {
    if (isPoweredEntry(item))
        return;
    target.dispatchEvent(std::make_shared<QuizEvent>(QuizEvent::DATA_EVENT, item, true, true));
}

} // namespace app
