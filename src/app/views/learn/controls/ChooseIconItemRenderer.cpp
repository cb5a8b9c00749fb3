/*
 * Measures and paints the answer rows of multiple choice. The two marks are scaled once, at
 * construction, and reused for each row. measure() and paintRow() both take the text width from
 * textRect(), so the lines wrap in painting as they did in measuring. What a row shows comes from
 * the ChoiceRow inside the item.
 */
#include "app/views/learn/controls/ChooseIconItemRenderer.h"

#include "app/globals/QuarnIcons.h"
#include "app/utils/SizeUtil.h"
#include "platform/ui/DeviceProfile.h"

#include <QFontMetricsF>
#include <QTextOption>

namespace app {

namespace {

QImage markImage(const Picture& picture) {
    const int side = ChooseIconItemRenderer::markSize();
    QImage img = SizeUtil::scaleToHeight(picture, side);
    // A picture that is not square is shrunk to fit: at side 32, one of 64 by 32 becomes 32 by 16.
    if (!img.isNull() && img.size() != QSize(side, side))
        img = img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

ChooseIconItemRenderer::ChooseIconItemRenderer(QObject* parent)
    : QuarnIconItemRenderer(parent),
      m_yes(markImage(QuarnIcons::instance().YES)),
      m_no(markImage(QuarnIcons::instance().NO)) {
    setStyle(QStringLiteral("fontFamily"), QStringLiteral("_sans"));
    setStyle(QStringLiteral("messageStyleName"), QStringLiteral("blueText"));
    // The label stays empty and the answer goes into the message, whose style measure() and
    // paintRow() look up.
    labelFunction = [](const QVariant&) { return QString(); };
    messageFunction = [](const QVariant& item) { return rowOf(item).flashcard.answer.text(); };
}

// A scale factor of 1.5 gives 48; the result is at least 1.
int ChooseIconItemRenderer::markSize() { return std::max(1, int(std::lround(32 * SizeUtil::scaleFactor()))); }

QImage ChooseIconItemRenderer::decoratorFor(const QVariant& item) const {
    const ChoiceRow row = rowOf(item);
    if (!row.marked)
        return {};
    return row.right ? m_yes : m_no;
}

QRectF ChooseIconItemRenderer::markRect(QSize size) const {
    const qreal pr = scaled(QStringLiteral("paddingRight"), 10);
    const qreal side = markSize();
    return {size.width() - pr - side, (size.height() - side) / 2.0, side, side};
}

QRectF ChooseIconItemRenderer::textRect(QSize size) const {
    const qreal pl = scaled(QStringLiteral("paddingLeft"), 10);
    const qreal pt = scaled(QStringLiteral("paddingTop"), 6);
    const qreal pb = scaled(QStringLiteral("paddingBottom"), 6);
    const qreal hg = scaled(QStringLiteral("horizontalGap"), 8);
    // The text stops one gap before the mark. With unscaled defaults, a width of 300 and a mark of
    // 32, the mark starts at 258, the text ends at 250 and is 240 wide.
    const qreal right = markRect(size).left() - hg;
    return {pl, pt, std::max<qreal>(1, right - pl), std::max<qreal>(0, size.height() - pt - pb)};
}

QSize ChooseIconItemRenderer::measure(const QVariant& item, int width) const {
    const qreal pt = scaled(QStringLiteral("paddingTop"), 6);
    const qreal pb = scaled(QStringLiteral("paddingBottom"), 6);
    // Only the width of this rectangle is used, so the height of 1000 has no effect.
    const QRectF text = textRect(QSize(width, 1000));
    const QFontMetricsF fm(look(QStringLiteral("messageStyleName")).font);
    const QRectF needed = fm.boundingRect(QRectF(0, 0, text.width(), 100000), Qt::TextWordWrap | Qt::AlignHCenter,
                                          messageOf(item));
    // Converts from units at density 160 to pixels, so density 320 doubles the minimum.
    const qreal minimum = MIN_HEIGHT_DP * platform::ui::Density::application() / 160.0;
    const qreal h = std::max({needed.height() + pt + pb, qreal(markSize()) + pt + pb, minimum});
    // Rounded up so that a fraction of a pixel does not cut the last line.
    return {width, int(std::ceil(h))};
}

void ChooseIconItemRenderer::paintRow(QPainter& painter, const QRect& rect, const QVariant& item,
                                      const RowState& state) const {
    const ChoiceRow row = rowOf(item);
    RowState s = state;
    // The pick kept in the row replaces the selection state passed in.
    s.selected = row.selected;
    paintBackground(painter, rect, s);
    const Look& text = look(QStringLiteral("messageStyleName"));
    painter.save();
    // textRect() and markRect() count from the row's own corner, so the painter is moved there
    // until restore().
    painter.translate(rect.topLeft());
    painter.setFont(text.font);
    painter.setPen(text.color);
    painter.drawText(textRect(rect.size()), Qt::TextWordWrap | Qt::AlignVCenter | Qt::AlignLeft, messageOf(item));
    const QImage mark = decoratorFor(item);
    if (!mark.isNull())
        painter.drawImage(markRect(rect.size()), mark);
    painter.restore();
}

QString ChooseIconItemRenderer::rowKey(const QVariant&, const RowState&, QSize) const { return {}; }

} // namespace app
