/*
 * Builds, sizes and paints the menu pop-up's list panel, and carries out what m_states decides
 * about opacity and fading. A state change goes from the host through stateChanged() to m_states,
 * which calls back into the four hooks given in the constructor; the end of the fade returns the
 * same way through fadeEnded(). attached() has to run before measure() and layout(), because both
 * use m_group without a null check.
 */
#include "app/skins/MenuCalloutSkin.h"

#include "app/skins/SkinMetrics.h"
#include "platform/ui/Component.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Group.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QVariantAnimation>

namespace app {

using namespace platform::ui;

// The lambdas fill MenuCalloutStates::Hooks by position: startFade, stopFade, show,
// stateChangeComplete. Reordering either side would swap their meaning. They run only on later
// state changes, so it does no harm that m_fade is initialised after m_states.
MenuCalloutSkin::MenuCalloutSkin()
    : m_states({[this] {
                    // The animation is made at the first fade, when there is a host to be its
                    // parent, and started again for later ones.
                    if (!m_fade) {
                        m_fade = new QVariantAnimation(host());
                        m_fade->setDuration(skins::MenuCalloutRules::FADE_MS);
                        m_fade->setStartValue(1.0);
                        m_fade->setEndValue(0.0);
                        QObject::connect(m_fade, &QVariantAnimation::valueChanged, host(),
                                         [this](const QVariant& v) { host()->setDrawOpacity(v.toDouble()); });
                        QObject::connect(m_fade, &QVariantAnimation::finished, host(),
                                         [this] { m_states.fadeEnded(); });
                    }
                    m_fade->start();
                },
                [this] {
                    if (m_fade) {
                        // With its signals blocked, the animation cannot reach fadeEnded() while
                        // being stopped, so a fade that is cut short does not report a finished
                        // state change.
                        QSignalBlocker quiet(m_fade);
                        m_fade->stop();
                    }
                },
                [this](double opacity, bool) { host()->setDrawOpacity(opacity); },
                [this] { host()->notifyStateChangeComplete(); }}) {}

MenuCalloutSkin::~MenuCalloutSkin() = default;

void MenuCalloutSkin::attached() {
    // A group the host already has is used as it is, with its own gap, paddings and colour.
    m_group = host()->findChild<QWidget*>(QStringLiteral("group"), Qt::FindDirectChildrenOnly);
    if (!m_group) {
        auto* group = new Group(Qt::Vertical, host());
        group->setObjectName(QStringLiteral("group"));
        group->setGap(0);
        // Rows stack from the top of the list's room; their text keeps clear of the border.
        group->boxLayout()->setAlignment(Qt::AlignTop);
        group->setPaddings(4 * skins::MenuCalloutRules::BORDER, 0, 4 * skins::MenuCalloutRules::BORDER, 0);
        group->setStyleName(QStringLiteral("mediumFont"));
        group->setStyle(QStringLiteral("color"), QStringLiteral("#333333"));
        m_group = group;
    }
    // The state the host is already in has to be shown too, not just later changes.
    m_states.stateChanged(host()->state());
}

void MenuCalloutSkin::detached() {
    if (m_fade)
        m_fade->stop();
}

int MenuCalloutSkin::rowHeight() const {
    // The first row not explicitly hidden stands for all. isHidden() is used because isVisible()
    // is also false for rows whose pop-up is not on screen yet. Without rows, two font heights are
    // taken, such as 30 for a font 15 high.
    for (QObject* child : m_group->children())
        if (auto* row = qobject_cast<QWidget*>(child); row && !row->isHidden())
            return row->sizeHint().height();
    return QFontMetrics(styles().font()).height() * 2;
}

QSize MenuCalloutSkin::measure() const {
    // An invalid size hint of -1 becomes 0 here. The height then grows to the minimum number of
    // rows: two rows of 40 with a minimum of four give 160, not 80.
    QSize list = m_group->sizeHint().expandedTo(QSize(0, 0));
    list.setHeight(qMax(list.height(), skins::MenuCalloutRules::MIN_ROWS * rowHeight()));
    return list;
}

void MenuCalloutSkin::layout(const QSize& size) {
    // Rows alternate between two colours and take the whole width.
    int index = 0;
    // Children that are not Components, such as a layout object, fail the cast and use up no
    // index, so the colours keep alternating.
    for (QObject* child : m_group->children())
        if (auto* row = qobject_cast<Component*>(child)) {
            row->setStyle(QStringLiteral("alternatingItemColors"), ROW_COLOURS);
            row->setProperty("rowIndex", index++);
        }
    const double ph = measure().height();
    m_group->setGeometry(skins::MenuCalloutRules::listRect(QSizeF(size), ph).toRect());
}

void MenuCalloutSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QRectF r(host()->rect());
    const qreal b = skins::MenuCalloutRules::BORDER;
    p.fillRect(r, draw::withAlpha(s.color(QStringLiteral("backgroundColor"), Qt::white),
                                  s.number(QStringLiteral("backgroundAlpha"), 1)));
    p.setPen(QPen(s.color(QStringLiteral("borderColor"), QColor(0x8E959C)), b));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its line, so the rectangle moves in by half the border; with a border of
    // 2 the stroke covers exactly the outer 2 pixels.
    p.drawRect(r.adjusted(b / 2, b / 2, -b / 2, -b / 2));
}

void MenuCalloutSkin::stateChanged(const QString&, const QString& to) { m_states.stateChanged(to); }

} // namespace app
