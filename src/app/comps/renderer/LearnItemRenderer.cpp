/*
 * Measures and paints icon rows that also carry a learn button with texts on it and a progress
 * bar. The methods take the row's contents from partsOf(), asking again each time, so it must give
 * the same answer for the same item throughout a paint. learnLayout() feeds the base geometry and
 * the text sizes to LearnRowLayout::compute(), then corrects the button's texts for its round
 * face. paintRow() writes the result back into the base geometry, has the base paint the content,
 * and draws the texts and the bar over it.
 */
#include "app/comps/renderer/LearnItemRenderer.h"

#include "app/globals/QuarnIcons.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetricsF>

#include <cmath>

namespace app {

void MiniProgressBar::paint(QPainter& painter, const QRectF& box, std::optional<double> progress) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The parts are laid out from (0, 0), hence the shift to the box's corner. Without a progress
    // the list is empty and nothing is painted.
    for (const MiniProgressBarShape::Part& part : MiniProgressBarShape::parts(progress, box.width(), box.height())) {
        painter.setBrush(part.color);
        painter.drawPath(platform::ui::draw::roundRectLeftRight(part.rect.translated(box.topLeft()), part.leftRadius,
                                                                part.rightRadius));
    }
    painter.restore();
}

// The density is read once here, so the padding stays fixed for the renderer's life.
LearnItemRenderer::LearnItemRenderer(QObject* parent)
    : QuarnIconItemRenderer(parent),
      m_layoutPaddingRight(LearnRowLayout::layoutPaddingRightFor(platform::ui::Density::application())) {}

// The default has no texts and no progress, but its learnButton is true, so a subclass that wants
// no button must say so.
LearnItemRenderer::Parts LearnItemRenderer::partsOf(const QVariant&) const { return {}; }

QImage LearnItemRenderer::decoratorFor(const QVariant& item) const {
    return partsOf(item).learnButton ? QuarnIcons::instance().LIST_BUTTON : QImage();
}

QString LearnItemRenderer::messageStyleProperty(const QVariant& item) const {
    return partsOf(item).messageEnabled ? MESSAGE_STYLE_NAME : MESSAGE_DISABLED_STYLE_NAME;
}

QSizeF LearnItemRenderer::textSize(const QString& styleProperty, const QString& text) const {
    QFontMetricsF metrics(look(styleProperty).font);
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

namespace {

// Takes the font itself rather than a style name, because the button's fonts may already have been
// made smaller than their styles. Sizes are rounded up so that the box is never narrower than the
// text's advance.
QSizeF sizeIn(const QFont& font, const QString& text) {
    QFontMetricsF metrics(font);
    return QSizeF(std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height()));
}

} // namespace

// The band's edge farther from the centre decides, as the circle is narrowest there. For a 100 x
// 100 button r is 45; a band from 60 to 77 has d = 27, so the width is 2 * sqrt(2025 - 729) = 72.
// A band that reaches the circle's edge or beyond gives 0.
qreal LearnItemRenderer::chordWidth(QSizeF button, qreal top, qreal bottom) {
    // The round face inside the picture's edge and shadow.
    const qreal r = 0.45 * std::min(button.width(), button.height());
    const qreal cy = button.height() / 2;
    const qreal d = std::max(std::abs(top - cy), std::abs(bottom - cy));
    return d >= r ? 0 : 2 * std::sqrt(r * r - d * d);
}

// The final font sizes come out of the fitting loop, so the whole layout runs and only its fonts
// are kept.
LearnItemRenderer::ButtonFonts LearnItemRenderer::buttonFonts(const QVariant& item, QSize size) const {
    ButtonFonts fonts;
    learnLayout(item, size, &fonts);
    return fonts;
}

LearnRowLayout::Output LearnItemRenderer::learnLayout(const QVariant& item, QSize size) const {
    return learnLayout(item, size, nullptr);
}

LearnRowLayout::Output LearnItemRenderer::learnLayout(const QVariant& item, QSize size, ButtonFonts* fonts) const {
    const Parts parts = partsOf(item);
    // The base geometry supplies the picture's size, the message's height and its x; the vertical
    // places are worked out anew, since the bar must fit under the message.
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
    QFont labelFont = look(LEARN_LABEL_STYLE_NAME).font;
    QFont countFont = look(parts.countStyleProperty).font;
    if (!parts.learnLabel.isEmpty())
        in.label = sizeIn(labelFont, parts.learnLabel);
    if (!parts.count.isEmpty())
        in.count = sizeIn(countFont, parts.count);
    in.messageX = g.textX;
    if (g.message)
        in.messageHeight = g.message->height();
    if (!parts.progressText.isEmpty())
        in.progressText = textSize(FLASH_PROGRESS_STYLE_NAME, parts.progressText);
    LearnRowLayout::Output out = LearnRowLayout::compute(in);
    // The round button holds its texts only near its middle: where the label or the count would
    // reach past the circle at the equal gaps, the two stand together in the middle, and a text
    // still too wide there takes a smaller font (never below 6 pixels).
    if (parts.learnButton && !out.decorator.isEmpty() && (out.label || out.count)) {
        const qreal margin = platform::ui::Density::scaleFactor();
        const QSizeF button = out.decorator.size();
        // A missing text counts as fitting. The rectangle is in row coordinates and chordWidth()
        // wants button coordinates, hence the shift. The margin is kept on both sides: at scale 1
        // a chord of 72 allows a text 70 wide.
        auto fits = [&](const std::optional<QRectF>& at) {
            if (!at)
                return true;
            const QRectF local = at->translated(-out.decorator.topLeft());
            return at->width() <= chordWidth(button, local.top(), local.bottom()) - 2 * margin;
        };
        if (!fits(out.label) || !fits(out.count)) {
            const qreal gap = margin;
            // Each round measures with the current fonts, stacks the texts around the button's
            // middle and tests both again, because shrinking one changes the block's height and so
            // moves the other to a different chord.
            for (int round = 0; round < 40; ++round) {
                const QSizeF ls = out.label ? sizeIn(labelFont, parts.learnLabel) : QSizeF();
                const QSizeF cs = out.count ? sizeIn(countFont, parts.count) : QSizeF();
                const qreal block = ls.height() + cs.height() + (out.label && out.count ? gap : 0);
                qreal y = out.decorator.top() + (button.height() - block) / 2;
                const qreal cx = out.decorator.center().x();
                if (out.label) {
                    out.label = QRectF(QPointF(std::round(cx - ls.width() / 2), y), ls);
                    y += ls.height() + gap;
                }
                if (out.count)
                    out.count = QRectF(QPointF(std::round(cx - cs.width() / 2), y), cs);
                const bool labelFits = fits(out.label);
                const bool countFits = fits(out.count);
                if (labelFits && countFits)
                    break;
                // Only the text that fails loses a pixel, so label and count can end at different
                // sizes.
                bool smaller = false;
                if (!labelFits && labelFont.pixelSize() > 6) {
                    labelFont.setPixelSize(labelFont.pixelSize() - 1);
                    smaller = true;
                }
                if (!countFits && countFont.pixelSize() > 6) {
                    countFont.setPixelSize(countFont.pixelSize() - 1);
                    smaller = true;
                }
                // Nothing can shrink further, so the texts stay centred even if one is still too
                // wide.
                if (!smaller)
                    break;
            }
        }
    }
    if (fonts) {
        fonts->label = labelFont;
        fonts->count = countFont;
    }
    return out;
}

QSize LearnItemRenderer::measure(const QVariant& item, int width) const {
    QSize size = QuarnIconItemRenderer::measure(item, width);
    // Room for the bar under the message: 10 * scale must stay equal to barHeight in
    // LearnRowLayout::compute().
    const qreal extra = scaled(QStringLiteral("verticalGap"), 4) + 10 * platform::ui::Density::scaleFactor();
    size.setHeight(int(std::ceil(size.height() + extra)));
    return size;
}

// Every field of Parts goes into the key, and a new field that affects painting belongs here too.
// Missing progress is written as -1 to differ from 0, which shows a full grey bar where missing
// progress shows none.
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
    ButtonFonts fonts;
    const LearnRowLayout::Output l = learnLayout(item, row.size(), &fonts);
    // The base geometry's places are replaced before paintContent() runs. The message is only
    // moved, so it keeps the size the base gave it.
    g.picture = l.picture;
    g.decorator = parts.learnButton ? std::optional(l.decorator) : std::nullopt;
    if (g.message && l.message)
        g.message->moveTopLeft(*l.message);
    paintContent(painter, row, item, g);

    painter.save();
    // The layout is relative to the row's corner, so the painter is moved there for the texts and
    // the bar.
    painter.translate(row.topLeft());
    auto text = [&](const std::optional<QRectF>& at, const QString& styleProperty, const QString& value,
                    const QFont* font = nullptr) {
        if (!at || value.isEmpty())
            return;
        const Look& part = look(styleProperty);
        // Only the font can be overridden; colour and shadow still come from the style.
        painter.setFont(font ? *font : part.font);
        if (part.shadowAlpha > 0) {
            platform::ui::draw::shadowedText(painter, *at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value,
                                             part.color, part.shadowColor, part.shadowAlpha);
        } else {
            painter.setPen(part.color);
            painter.drawText(*at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
        }
    };
    // These come after paintContent() so that they lie on top of the button's picture. Without a
    // button they are skipped, although the layout may have placed them.
    if (parts.learnButton) {
        text(l.label, LEARN_LABEL_STYLE_NAME, parts.learnLabel, &fonts.label);
        text(l.count, parts.countStyleProperty, parts.count, &fonts.count);
    }
    MiniProgressBar::paint(painter, l.bar, parts.progress);
    text(l.progressText, FLASH_PROGRESS_STYLE_NAME, parts.progressText);
    painter.restore();
}

} // namespace app
