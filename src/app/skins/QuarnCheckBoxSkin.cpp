/*
 * Draws a check box as one state-dependent picture with its label to the right. The picture class
 * is settled at construction, and pictureFor() joins it with the state to name the file for both
 * measuring and painting. measure() and paint() use the same scaled gap, so the label begins where
 * the measured size expects it.
 */
#include "app/skins/QuarnCheckBoxSkin.h"

#include "app/skins/SkinMetrics.h"
#include "app/skins/SkinPictures.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetrics>

namespace app {

using namespace platform::ui;

QuarnCheckBoxSkin::QuarnCheckBoxSkin()
    : m_density(Density::application()), m_class(skins::CheckBoxPictures::onPictureClass(m_density)) {}

// A selected state with class 320 gives "checkbox_on_320.svg".
QString QuarnCheckBoxSkin::pictureFor(const QString& state) const {
    return (skins::CheckBoxPictures::showsOnPicture(state) ? QStringLiteral("checkbox_on_%1.svg")
                                                           : QStringLiteral("checkbox_off_%1.svg"))
        .arg(m_class);
}

// Each picture is drawn for its own class, so it is shown at its own pixel size.
QSize QuarnCheckBoxSkin::measure() const {
    // The state "up" is used whatever the host's state is, so ticking the box does not change its
    // measured size.
    const QSize box = skins::SkinPictures::at(pictureFor(QStringLiteral("up")), 160).size();
    const QString text = host()->text();
    if (text.isEmpty())
        return box;
    const QFontMetrics fm(styles().font());
    const int gap = int(styles().scaled(QStringLiteral("gap"), 10));
    return QSize(box.width() + gap + fm.horizontalAdvance(text), qMax(box.height(), fm.height()));
}

void QuarnCheckBoxSkin::paint(QPainter& p) {
    const QString state = host()->state();
    if (state.startsWith(QStringLiteral("disabled")))
        p.setOpacity(0.5);
    const QImage& box = skins::SkinPictures::at(pictureFor(state), 160);
    // Rounding puts the picture on a whole pixel: a height of 41 and a picture of 32 leave 4.5
    // above, which becomes 5.
    p.drawImage(QPointF(0, std::round((host()->height() - box.height()) / 2.0)), box);
    const QString text = host()->text();
    if (text.isEmpty())
        return;
    const Styles& s = styles();
    p.setFont(s.font());
    const int gap = int(s.scaled(QStringLiteral("gap"), 10));
    // The label gets what the picture and gap leave over, and is cut to that: 100 wide less 32 and
    // 10 leaves 58.
    const QRectF label(box.width() + gap, 0, host()->width() - box.width() - gap, host()->height());
    draw::shadowedText(p, label, Qt::AlignLeft | Qt::AlignVCenter, draw::elide(text, p.font(), int(label.width())),
                       s.color(QStringLiteral("color")), s.color(QStringLiteral("textShadowColor")),
                       s.number(QStringLiteral("textShadowAlpha")));
}

} // namespace app
