/*
 * Paints and measures a learn row by combining the icon row's geometry with the positions
 * LearnRowLayout computes. Everything starts from partsOf, which is asked afresh by each step, so
 * it must give the same answer for an unchanged item. learnLayout turns those parts into sizes and
 * then rectangles; paintRow puts the rectangles into the base class's geometry, lets it paint the
 * content, and adds the button texts, bar and progress text on top.
 */
#include "app/comps/renderer/LearnItemRenderer.h"

#include "app/globals/QuarnIcons.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetricsF>

#include <cmath>

namespace app {

// The parts come in coordinates that start at 0,0 and are moved to the box here. Without a
// progress value the list is empty and nothing is drawn.
void MiniProgressBar::paint(QPainter& painter, const QRectF& box, std::optional<double> progress) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const MiniProgressBarShape::Part& part : MiniProgressBarShape::parts(progress, box.width(), box.height())) {
        painter.setBrush(part.color);
        painter.drawPath(platform::ui::draw::roundRectLeftRight(part.rect.translated(box.topLeft()), part.leftRadius,
                                                                part.rightRadius));
    }
    painter.restore();
}

// The density is read once, so the padding stays fixed for the renderer's life.
LearnItemRenderer::LearnItemRenderer(QObject* parent)
    : QuarnIconItemRenderer(parent),
      m_layoutPaddingRight(LearnRowLayout::layoutPaddingRightFor(platform::ui::Density::application())) {}

// The defaults give a learn button without texts, an enabled message and no progress.
LearnItemRenderer::Parts LearnItemRenderer::partsOf(const QVariant&) const { return {}; }

QImage LearnItemRenderer::decoratorFor(const QVariant& item) const {
    return partsOf(item).learnButton ? QuarnIcons::instance().LIST_BUTTON : QImage();
}

QString LearnItemRenderer::messageStyleProperty(const QVariant& item) const {
    return partsOf(item).messageEnabled ? MESSAGE_STYLE_NAME : MESSAGE_DISABLED_STYLE_NAME;
}

// Rounded up so that the box is never narrower than the text: an advance of 41.2 gives 42.
QSizeF LearnItemRenderer::textSize(const QString& styleProperty, const QString& text) const {
    QFontMetricsF metrics(look(styleProperty).font);
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

// The base geometry supplies the picture size, the message's x and its height. An empty text
// leaves its input unset, and compute then returns no rectangle for it.
LearnRowLayout::Output LearnItemRenderer::learnLayout(const QVariant& item, QSize size) const {
    const Parts parts = partsOf(item);
    const Geometry g = geometry(item, size);
    LearnRowLayout::Input in;
    in.row = size;
    in.scale = platform::ui::Density::scaleFactor();
    in.paddingLeft = scaled(QStringLiteral("paddingLeft"), 10);
    in.paddingRight = scaled(QStringLiteral("paddingRight"), 10);
    in.verticalGap = scaled(QStringLiteral("verticalGap"), 4);
    in.layoutPaddingRight = m_layoutPaddingRight;
    in.picture = g.picture.size();
    in.decorator = decoratorSize(item);
    if (!parts.learnLabel.isEmpty())
        in.label = textSize(LEARN_LABEL_STYLE_NAME, parts.learnLabel);
    if (!parts.count.isEmpty())
        in.count = textSize(parts.countStyleProperty, parts.count);
    in.messageX = g.textX;
    if (g.message)
        in.messageHeight = g.message->height();
    if (!parts.progressText.isEmpty())
        in.progressText = textSize(FLASH_PROGRESS_STYLE_NAME, parts.progressText);
    return LearnRowLayout::compute(in);
}

QSize LearnItemRenderer::measure(const QVariant& item, int width) const {
    QSize size = QuarnIconItemRenderer::measure(item, width);
    // Room for the bar under the message: the 10 matches the bar height in
    // LearnRowLayout::compute, so the two must change together. With a scaled gap of 8 and a scale
    // of 2, the row grows by 28.
    const qreal extra = scaled(QStringLiteral("verticalGap"), 4) + 10 * platform::ui::Density::scaleFactor();
    size.setHeight(int(std::ceil(size.height() + extra)));
    return size;
}

// Each field of Parts goes into the key, so rows that differ in one of them get different keys; a
// new field needs adding here too. No progress is written as -1 to differ from a progress of 0.
QString LearnItemRenderer::rowKey(const QVariant& item, const RowState& state, QSize size) const {
    const Parts parts = partsOf(item);
    return QuarnIconItemRenderer::rowKey(item, state, size) +
           QStringLiteral("%1|%2|%3|%4|%5|%6%7").arg(parts.learnLabel, parts.count, parts.countStyleProperty)
               .arg(parts.progress ? *parts.progress : -1.0).arg(parts.progressText)
               .arg(int(parts.messageEnabled)).arg(int(parts.learnButton));
}

void LearnItemRenderer::paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const {
    paintBackground(painter, row, state);
    const Parts parts = partsOf(item);
    Geometry g = geometry(item, row.size());
    const LearnRowLayout::Output l = learnLayout(item, row.size());
    // The learn layout replaces the base positions before the content is painted; the message is
    // only moved and keeps its size.
    g.picture = l.picture;
    g.decorator = parts.learnButton ? std::optional(l.decorator) : std::nullopt;
    if (g.message && l.message)
        g.message->moveTopLeft(*l.message);
    paintContent(painter, row, item, g);

    painter.save();
    // The layout's rectangles are relative to the row's top left corner.
    painter.translate(row.topLeft());
    auto text = [&](const std::optional<QRectF>& at, const QString& styleProperty, const QString& value) {
        if (!at || value.isEmpty())
            return;
        const Look& part = look(styleProperty);
        painter.setFont(part.font);
        if (part.shadowAlpha > 0) {
            platform::ui::draw::shadowedText(painter, *at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value,
                                             part.color, part.shadowColor, part.shadowAlpha);
        } else {
            painter.setPen(part.color);
            painter.drawText(*at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
        }
    };
    // The layout places the label and count even when the button is off, so this check is what
    // keeps them from being drawn without it.
    if (parts.learnButton) {
        text(l.label, LEARN_LABEL_STYLE_NAME, parts.learnLabel);
        text(l.count, parts.countStyleProperty, parts.count);
    }
    MiniProgressBar::paint(painter, l.bar, parts.progress);
    text(l.progressText, FLASH_PROGRESS_STYLE_NAME, parts.progressText);
    painter.restore();
}

} // namespace app
