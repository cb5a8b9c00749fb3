/*
 * Turns mouse and key input into clicks and draws push buttons and check boxes. Mouse handling
 * only moves the pressed flag, and setPressed() invalidates the state, whose name from
 * computeState() tells the skins what to draw. A click calls onClick() before it emits clicked();
 * toggle buttons flip their selection in onClick(), so listeners of clicked() already see the new
 * value. Both skins measure and paint from the same style values, which have to stay in agreement
 * or labels get cut.
 */
#include "platform/ui/Button.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace platform::ui {

Button::Button(const QString& text, QWidget* parent) : Component(parent), m_text(text) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, false);
    // As high as the skin measures: a layout never squeezes a button flat.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Button::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    invalidateSkin();
}

void Button::setIcon(const QPixmap& icon) {
    m_icon = icon;
    invalidateSkin();
}

// Being disabled wins over being pressed. The skins compare these names as text, and
// ToggleButtonBase appends to them.
QString Button::computeState() const {
    if (!isEnabled())
        return QStringLiteral("disabled");
    return m_pressed ? QStringLiteral("down") : QStringLiteral("up");
}

std::unique_ptr<Skin> Button::makeDefaultSkin() const { return std::make_unique<DefaultButtonSkin>(); }

void Button::setPressed(bool pressed) {
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    invalidateState();
}

void Button::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget, so other mouse buttons stay usable there.
        event->ignore();
        return;
    }
    setPressed(true);
}

// Qt keeps sending moves to the pressed widget while the button is held, even from outside it.
// Dragging off the button therefore shows it "up", and dragging back shows it "down" again.
void Button::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        setPressed(rect().contains(event->position().toPoint()));
}

void Button::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is also false when the pointer was dragged off before the release, which is how a
    // press is called off without a click.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    // Cleared before the click is reported, so that handlers find the button no longer "down".
    setPressed(false);
    if (rect().contains(event->position().toPoint())) {
        onClick();
        emit clicked();
    }
}

// The keys click at once on the press and leave the pressed flag alone, so the "down" state is not
// shown for them.
void Button::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onClick();
        emit clicked();
        return;
    }
    Component::keyPressEvent(event);
}

// Setting the current value does nothing and emits nothing. Otherwise selectionDidChange() runs
// first, with the new value already stored, then the state is invalidated, and listeners hear of
// it last.
void ToggleButtonBase::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    selectionDidChange();
    invalidateState();
    emit selectedChanged(m_selected);
}

// Gives names such as "upAndSelected" or "disabledAndSelected"; the check box skin relies on the
// base name coming first.
QString ToggleButtonBase::computeState() const {
    const QString base = Button::computeState();
    return m_selected ? base + QStringLiteral("AndSelected") : base;
}

// changed() is emitted here and not in setSelected(), so it tells a click from a selection set by
// code. One click emits selectedChanged(), changed() and clicked(), in this order.
void ToggleButtonBase::onClick() {
    setSelected(!m_selected);
    emit changed(m_selected);
}

std::unique_ptr<Skin> CheckBox::makeDefaultSkin() const { return std::make_unique<DefaultCheckBoxSkin>(); }

namespace {

struct Paddings {
    double left, right, top, bottom;
};

// Used by both measure() and paint() of the button skin, so that the space reserved is the space
// left free.
Paddings paddings(const Styles& s, double fallback) {
    return {s.scaled(QStringLiteral("paddingLeft"), fallback), s.scaled(QStringLiteral("paddingRight"), fallback),
            s.scaled(QStringLiteral("paddingTop"), fallback), s.scaled(QStringLiteral("paddingBottom"), fallback)};
}

} // namespace

QSize DefaultButtonSkin::measure() const {
    const Styles& s = styles();
    const Paddings pad = paddings(s, 15);
    const QFontMetrics fm(s.font());
    double w = fm.horizontalAdvance(host()->text());
    int h = fm.height();
    if (!host()->icon().isNull()) {
        const QSizeF is = host()->icon().deviceIndependentSize();
        // The gap counts only between an icon and a text. With a text of 50, an icon of 20, a gap
        // of 7 and paddings of 15, the width is 50 + 20 + 7 + 30 = 107, plus the spare pixel
        // below.
        w += is.width() + (host()->text().isEmpty() ? 0 : s.scaled(QStringLiteral("gap"), 7));
        h = qMax(h, int(std::ceil(is.height())));
    }
    // One pixel spare, so that rounding never cuts the label it measured.
    return QSize(int(std::ceil(w + pad.left + pad.right)) + 1, int(std::ceil(h + pad.top + pad.bottom)));
}

void DefaultButtonSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QRectF r = QRectF(host()->rect());
    const qreal ellipse = s.scaled(QStringLiteral("cornerEllipse"), 16);
    const QColor in = s.color(QStringLiteral("inColor"), QColor(0xF4F4F4));
    const QColor out = s.color(QStringLiteral("outColor"), QColor(0xD6D6D6));
    const bool down = host()->state() == QLatin1String("down");
    if (host()->state() == QLatin1String("disabled"))
        p.setOpacity(0.5);
    // The border is not stroked: the whole shape is filled with the border colour, and the face,
    // one pixel smaller at each side, is painted over it.
    p.fillPath(draw::roundRect(r, ellipse), s.color(QStringLiteral("borderColor"), QColor(0x9A9A9A)));
    const QRectF face = r.adjusted(1, 1, -1, -1);
    if (down)
        p.fillPath(draw::roundRect(face, ellipse - 2), out);
    else
        p.fillPath(draw::roundRect(face, ellipse - 2), draw::verticalGradient(face, {in, out}, {1, 1}, {0, 255}));
    const Paddings pad = paddings(s, 15);
    QRectF content = r.adjusted(pad.left, pad.top, -pad.right, -pad.bottom);
    if (!host()->icon().isNull()) {
        const QSizeF is = host()->icon().deviceIndependentSize();
        // An icon alone is centred. With a text it sits at the left padding, and the text is then
        // centred in the room that remains to its right.
        const qreal x = host()->text().isEmpty() ? content.center().x() - is.width() / 2 : content.left();
        p.drawPixmap(QPointF(x, content.center().y() - is.height() / 2), host()->icon());
        if (!host()->text().isEmpty())
            content.setLeft(content.left() + is.width() + s.scaled(QStringLiteral("gap"), 7));
    }
    if (host()->text().isEmpty())
        return;
    p.setFont(s.font());
    // A button narrower than its measured size gets a shortened text instead of one that runs over
    // the padding.
    const QString shown = draw::elide(host()->text(), p.font(), int(content.width()));
    draw::shadowedText(p, content, Qt::AlignCenter, shown, s.color(QStringLiteral("color"), QColor(0x333333)),
                       s.color(QStringLiteral("textShadowColor"), Qt::white),
                       s.number(QStringLiteral("textShadowAlpha"), 0.0));
}

// 24 units at a density of 160, which gives 36 pixels at 240 and 48 at 320.
int DefaultCheckBoxSkin::boxSize() const { return int(std::lround(24.0 * Density::application() / 160.0)); }

QSize DefaultCheckBoxSkin::measure() const {
    const Styles& s = styles();
    const QFontMetrics fm(s.font());
    const int box = boxSize();
    // Cut to a whole number in the same way as in paint(), so the label gets exactly the width
    // counted here.
    const int gap = host()->text().isEmpty() ? 0 : int(s.scaled(QStringLiteral("gap"), 10));
    return QSize(box + gap + fm.horizontalAdvance(host()->text()), qMax(box, fm.height()));
}

void DefaultCheckBoxSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const int box = boxSize();
    const QString state = host()->state();
    // The box is centred in the height and inset by one pixel, since half of the outline falls
    // outside this rectangle: for a box of 24 the pen is 1.5 wide and reaches 0.75 out.
    const QRectF b(1, (host()->height() - box) / 2.0 + 1, box - 2, box - 2);
    const QColor accent = s.color(QStringLiteral("accentColor"), QColor(0x3B8FD9));
    // The start and the end of the name are tested apart because they combine: "downAndSelected"
    // is both pressed and ticked.
    const bool selected = state.endsWith(QLatin1String("AndSelected"));
    const bool down = state.startsWith(QLatin1String("down"));
    if (state.startsWith(QLatin1String("disabled")))
        p.setOpacity(0.5);
    p.fillPath(draw::roundRect(b, box / 4.0), down ? QColor(0xDDDDDD) : Qt::white);
    p.setPen(QPen(s.color(QStringLiteral("borderColor"), QColor(0x808080)), qMax(1.0, box / 16.0)));
    p.drawPath(draw::roundRect(b, box / 4.0));
    if (selected) {
        QPainterPath tick;
        // The points are fractions of the box, so the tick grows with the density: it starts near
        // the middle of the left side, dips to three quarters of the height and rises to the upper
        // right.
        tick.moveTo(b.left() + b.width() * 0.2, b.top() + b.height() * 0.52);
        tick.lineTo(b.left() + b.width() * 0.42, b.top() + b.height() * 0.75);
        tick.lineTo(b.left() + b.width() * 0.8, b.top() + b.height() * 0.28);
        p.setPen(QPen(accent, box / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    if (!host()->text().isEmpty()) {
        p.setFont(s.font());
        const int gap = int(s.scaled(QStringLiteral("gap"), 10));
        // The label takes what is left beside the box over the full height, which keeps it level
        // with the centred box.
        const QRectF label(box + gap, 0, host()->width() - box - gap, host()->height());
        p.setPen(s.color(QStringLiteral("color"), QColor(0x333333)));
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, draw::elide(host()->text(), p.font(), int(label.width())));
    }
}

} // namespace platform::ui
