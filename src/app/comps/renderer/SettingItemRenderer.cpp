/*
 * Lays out, measures and paints one row from the Setting held in an item, taking style names and
 * section, check and tap decisions from SettingRowRules. Measuring and painting both go through
 * geometry(), so the height a row asks for and the places where its texts are drawn come from the
 * same wrapping. An item that holds something else is treated as a Setting with empty label and
 * text. The two check box images are rendered once in the constructor and then handed out for each
 * check box row.
 */
#include "app/comps/renderer/SettingItemRenderer.h"

#include "app/comps/renderer/RowRules.h"
#include "app/globals/QuarnIcons.h"
#include "app/skins/SkinMetrics.h"
#include "platform/ui/DeviceProfile.h"

#include <QFontMetricsF>

#include <cmath>

namespace app {

std::optional<Setting> SettingItemRenderer::settingOf(const QVariant& item) {
    // The type has to match exactly before the cast below, since constData() is an untyped
    // pointer. The caller gets a copy, so changes to it do not reach the item.
    if (item.metaType() != QMetaType::fromType<Setting>())
        return std::nullopt;
    return *static_cast<const Setting*>(item.constData());
}

namespace {

// Gives callers a Setting for every item, so that none of them has to handle a missing one. Its
// empty label and text make geometry() leave out both rectangles.
Setting settingOrNone(const QVariant& item) {
    return SettingItemRenderer::settingOf(item).value_or(Setting(QString(), QString()));
}

} // namespace

QImage SettingItemRenderer::checkPicture(bool checked, int densityClass) {
    // The check box skin's pictures, by its rule of classes.
    const int d = skins::CheckBoxPictures::onPictureClass(densityClass);
    const Picture picture = QuarnIcons::picture(QStringLiteral("checkbox_%1_%2.svg").arg(checked ? "on" : "off").arg(d));
    // A missing picture gives a null image instead of a painter opened on an image without pixels.
    if (picture.isNull())
        return {};
    const QRectF bounds = picture.bounds();
    QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so they are cleared before the picture is drawn over
    // them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bounds need not start at the origin. With bounds from (3, 4) the painter moves by (-3,
    // -4), so the picture's corner falls on pixel (0, 0) and nothing is cut off.
    painter.translate(-bounds.topLeft());
    picture.paint(painter);
    return image;
}

SettingItemRenderer::SettingItemRenderer(QObject* parent) : QuarnIconItemRenderer(parent) {
    labelFunction = [](const QVariant& item) { return settingOrNone(item).label(); };
    messageFunction = [](const QVariant& item) { return settingOrNone(item).text(); };
    setStyle(QStringLiteral("verticalGap"), QString::number(16)); // 16 x the scale factor, written for 240
    const int density = platform::ui::Density::application();
    m_checked = checkPicture(true, density);
    m_unchecked = checkPicture(false, density);
}

QImage SettingItemRenderer::decoratorFor(const QVariant& item) const {
    const Setting s = settingOrNone(item);
    if (s.type() != SettingType::CHECKBOX)
        return {};
    return SettingRowRules::showsChecked(s) ? m_checked : m_unchecked;
}

SettingItemRenderer::Geometry SettingItemRenderer::geometry(const QVariant& item, QSize size) const {
    // The label above, the message below it (the icon row puts a message above its label); both
    // wrap, each in the font of its style class.
    Geometry g = QuarnIconItemRenderer::geometry(item, size);
    const Setting setting = settingOrNone(item);
    // Height of a text wrapped to the row's text width; the 1e6 is only a height large enough not
    // to limit the wrapping. The style names are asked for with "not pressed", because geometry()
    // knows no row state, so pressing a row does not move its texts.
    auto wrapped = [&](const QString& styleClass, const QString& text) {
        return QFontMetricsF(classLook(styleClass).font)
            .boundingRect(QRectF(0, 0, g.textWidth, 1e6), Qt::TextWordWrap, text)
            .height();
    };
    const qreal lh = setting.label().isEmpty() ? 0 : wrapped(SettingRowRules::labelStyleName(setting, false), setting.label());
    const qreal mh = setting.text().isEmpty() ? 0 : wrapped(SettingRowRules::messageStyleName(setting, false), setting.text());
    const qreal vg = scaled(QStringLiteral("verticalGap"));
    // The gap counts only between two texts. In a row 100 high with a label of 20, a message of 30
    // and a gap of 10, the block is 60, y starts at 20, the label covers 20 to 40 and the message
    // 50 to 80.
    const qreal block = lh + mh + (lh > 0 && mh > 0 ? vg : 0);
    qreal y = (size.height() - block) / 2;
    // The rectangles of the icon row are dropped first, so that an empty text ends up with none,
    // and paintRow() skips it.
    g.label.reset();
    g.message.reset();
    if (lh > 0) {
        g.label = QRectF(g.textX, y, g.textWidth, lh);
        y += lh + vg;
    }
    if (mh > 0)
        g.message = QRectF(g.textX, y, g.textWidth, mh);
    return g;
}

QSize SettingItemRenderer::measure(const QVariant& item, int width) const {
    QSize size = QuarnIconItemRenderer::measure(item, width);
    const int minimum = int(std::ceil(10 * platform::ui::Density::scaleFactor()));
    // Label and message with their gap, whatever the icon row's minimum.
    const Geometry g = geometry(item, QSize(width, 0));
    const qreal text = (g.label ? g.label->height() : 0) + (g.message ? g.message->height() : 0) +
                       (g.label && g.message ? scaled(QStringLiteral("verticalGap")) : 0);
    const qreal padded = text + scaled(QStringLiteral("paddingTop"), 6) + scaled(QStringLiteral("paddingBottom"), 6);
    // The largest of three heights wins. With texts of 60, paddings of 9 each, a minimum of 15 and
    // 70 from the icon row, the row becomes 78 high. Fractions round up so that the last text line
    // is not clipped.
    size.setHeight(std::max({minimum, int(std::ceil(padded)), size.height()}));
    return size;
}

QString SettingItemRenderer::rowKey(const QVariant& item, const RowState& state, QSize size) const {
    const Setting s = settingOrNone(item);
    // Value and type are part of the key, so a flipped check box gets a different one. The four
    // strings go into a single arg() call, which replaces them in one pass; chained calls would
    // also replace a "%5" that stands inside a label.
    return stateKey(state) + QStringLiteral("%1x%2|%3|%4|%5|%6").arg(size.width()).arg(size.height())
                                 .arg(s.label(), s.text(), s.type(), s.value.toString());
}

void SettingItemRenderer::paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const {
    const Setting setting = settingOrNone(item);
    painter.save();
    painter.translate(row.topLeft());
    if (SettingRowRules::isSection(setting)) {
        painter.fillRect(QRect(QPoint(), row.size()), styles().color(QStringLiteral("chromeColor"), QColor(0xE4E8EC)));
    } else {
        // The framework row's own background: the press, selection or hover colour and the two
        // separator lines, without the shared row's darkening of a pressed row.
        RowColors colors = rowColors();
        colors.down = styles().color(SettingRowRules::downColorStyle(setting), QColor(0xD6E6F5));
        painter.fillRect(QRect(QPoint(), row.size()), RendererUtil::background(state, colors).fill);
        // Going through rgb() drops any alpha, so the separators are opaque and lie over the fill
        // just painted.
        painter.fillRect(QRect(0, 0, row.width(), 1), QColor(colors.topSeparator.rgb()));
        painter.fillRect(QRect(0, row.height() - 1, row.width(), 1), QColor(colors.bottomSeparator.rgb()));
    }
    painter.restore();

    const Geometry g = geometry(item, row.size());
    painter.save();
    painter.translate(row.topLeft());
    if (g.decorator)
        painter.drawImage(g.decorator->topLeft(), decoratorFor(item));
    if (g.label) {
        const Look& label = classLook(SettingRowRules::labelStyleName(setting, state.down));
        painter.setFont(label.font);
        painter.setPen(label.color);
        painter.drawText(*g.label, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, setting.label());
    }
    // A section header shows its label alone, even if geometry() gave a message rectangle.
    if (g.message && !SettingRowRules::isSection(setting)) {
        const Look& message = classLook(SettingRowRules::messageStyleName(setting, state.down));
        painter.setFont(message.font);
        painter.setPen(message.color);
        painter.drawText(*g.message, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, setting.text());
    }
    painter.restore();
}

void SettingItemRenderer::tapSetting(Setting& setting, platform::EventDispatcher& target) {
    const SettingRowRules::Tap tap = SettingRowRules::tap(setting);
    // Only a flipped check box sends an event, with the value before and after the tap; other
    // kinds of tap end here without one.
    if (tap.kind == SettingRowRules::Tap::Kind::Flipped)
        target.dispatchEvent(std::make_shared<SettingsChangeEvent>(setting.type(), setting.id(), tap.oldValue, tap.newValue));
}

} // namespace app
