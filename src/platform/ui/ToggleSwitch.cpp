/*
 * Turns a change of selection into a thumb movement and paints the result. The position is the
 * single value behind the picture: the animation or a direct call changes it, signals the change
 * and asks for a repaint, and the skin derives both the track colour and the thumb's place from
 * it.
 */
#include "platform/ui/ToggleSwitch.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QVariantAnimation>

#include <cmath>

namespace platform::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent) : ToggleButtonBase(QString(), parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A running slide is stopped even when the position already matches, or it would carry the thumb
// away again. The comparison adds 1 to both sides because qFuzzyCompare is unreliable near zero.
void ToggleSwitch::setThumbPosition(qreal position) {
    position = qBound<qreal>(0, position, 1);
    if (m_slide)
        m_slide->stop();
    if (qFuzzyCompare(position + 1, m_thumbPosition + 1))
        return;
    m_thumbPosition = position;
    emit thumbPositionChanged(position);
    update();
}

void ToggleSwitch::selectionDidChange() {
    const qreal target = isSelected() ? 1.0 : 0.0;
    if (!isVisible() || m_slideMs <= 0) {
        setThumbPosition(target);
        return;
    }
    if (!m_slide) {
        m_slide = new QVariantAnimation(this);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        // Writes the field directly, since setThumbPosition() would stop the animation that is
        // delivering the value.
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_thumbPosition = v.toReal();
            emit thumbPositionChanged(m_thumbPosition);
            update();
        });
    }
    m_slide->stop();
    m_slide->setDuration(m_slideMs);
    // Starting from the current position lets a switch toggled in mid-slide turn round without a
    // jump.
    m_slide->setStartValue(m_thumbPosition);
    m_slide->setEndValue(target);
    m_slide->start();
}

std::unique_ptr<Skin> ToggleSwitch::makeDefaultSkin() const { return std::make_unique<DefaultToggleSwitchSkin>(); }

QSize DefaultToggleSwitchSkin::measure() const {
    const double k = Density::application() / 160.0;
    return QSize(int(std::lround(52 * k)), int(std::lround(28 * k)));
}

void DefaultToggleSwitchSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QString state = host()->state();
    if (state.startsWith(QLatin1String("disabled")))
        p.setOpacity(0.5);
    const QSize m = measure();
    const QRectF track(0.5, (host()->height() - m.height()) / 2.0 + 0.5, m.width() - 1, m.height() - 1);
    const qreal pos = host()->thumbPosition();
    const QColor on = s.color(QStringLiteral("accentColor"), QColor(0x3B8FD9));
    const QColor off = s.color(QStringLiteral("errorColor"), QColor(0xB0B0B0));
    // Blends each channel by the position, so halfway through the slide the track is midway
    // between both colours.
    const QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * pos,
                                         off.greenF() + (on.greenF() - off.greenF()) * pos,
                                         off.blueF() + (on.blueF() - off.blueF()) * pos);
    p.fillPath(draw::roundRect(track, track.height()), fill);
    const qreal d = track.height() - 4;
    // The thumb keeps 2 pixels from the track at both ends. At density 160 the track is 51 by 27
    // and the thumb 23 wide, so its left edge travels 24, from 2.5 to 26.5.
    const QRectF thumb(track.left() + 2 + (track.width() - d - 4) * pos, track.top() + 2, d, d);
    QColor chrome = s.color(QStringLiteral("chromeColor"), Qt::white);
    if (state.startsWith(QLatin1String("down")))
        chrome = draw::offsetChannels(chrome, -60);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(chrome);
    p.drawEllipse(thumb);
}

} // namespace platform::ui
