/*
 * Keeps navigation content, action content and a title or title content in one bar, and places
 * them by a state name. The setters and the event filter on the contents invalidate the state and
 * the skin, and computeState() turns the contents that are set and not hidden into a name such as
 * "titleWithAction". The default skin searches that name to decide what to show and where, so the
 * words built there and those searched for in measure() and layout() must change together.
 */
#include "platform/ui/ActionBar.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

#include <QBoxLayout>
#include <QEvent>

#include <cmath>

namespace platform::ui {

ActionBar::ActionBar(QWidget* parent)
    : Component(parent),
      m_navigationGroup(new Group(Qt::Horizontal, this)),
      m_titleGroup(new Group(Qt::Horizontal, this)),
      m_actionGroup(new Group(Qt::Horizontal, this)),
      m_titleDisplay(new Label(QString(), this)) {
    m_navigationGroup->setObjectName(QStringLiteral("navigationGroup"));
    m_titleGroup->setObjectName(QStringLiteral("titleGroup"));
    m_actionGroup->setObjectName(QStringLiteral("actionGroup"));
    m_titleDisplay->setObjectName(QStringLiteral("titleDisplay"));
    m_titleDisplay->setStyleName(QStringLiteral("actionBarTitle"));
    m_navigationGroup->boxLayout()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_actionGroup->boxLayout()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleGroup->boxLayout()->setAlignment(Qt::AlignCenter);
    m_titleGroup->hide();
    // The title content may span the whole bar: it lies below the two button groups, so that
    // their buttons still take the taps on them.
    m_titleGroup->lower();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString ActionBar::title() const { return m_titleDisplay->text(); }

void ActionBar::setTitle(const QString& title) {
    // The label holds the only copy of the title. Setting the same text again sends no signal, so
    // two objects that pass titles to each other come to rest.
    if (title == m_titleDisplay->text())
        return;
    m_titleDisplay->setText(title);
    invalidateSkin();
    emit titleChanged(title);
}

void ActionBar::place(QPointer<QWidget>& slot, QWidget* content, Group* group) {
    if (slot == content)
        return;
    if (slot) {
        // The filter goes first, so that unparenting the old content is not reported back to this
        // bar. Afterwards the old content has no parent, and whoever supplied it must delete or
        // reuse it.
        slot->removeEventFilter(this);
        group->boxLayout()->removeWidget(slot);
        slot->setParent(nullptr);
    }
    slot = content;
    if (content) {
        group->add(content);
        content->installEventFilter(this);
        // This also shows a content that was hidden before the call; to keep it out of the state,
        // hide it afterwards.
        content->show();
    }
    invalidateState();
    invalidateSkin();
}

void ActionBar::setNavigationContent(QWidget* content) { place(m_navigation, content, m_navigationGroup); }
void ActionBar::setActionContent(QWidget* content) { place(m_action, content, m_actionGroup); }
void ActionBar::setTitleContent(QWidget* content) { place(m_titleContent, content, m_titleGroup); }

void ActionBar::setTitleLayout(const TitleLayout& layout) {
    m_titleLayout = layout;
    // Set by any call, even one that passes the default values.
    m_ownTitleLayout = true;
    m_titleGroup->setOrientation(layout.orientation);
    m_titleGroup->setPaddings(layout.paddingLeft, 0, layout.paddingRight, 0);
    invalidateSkin();
}

bool ActionBar::eventFilter(QObject* watched, QEvent* event) {
    // A content shown or hidden, or resized by its own children, changes what the bar shows.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
        || event->type() == QEvent::LayoutRequest) {
        invalidateState();
        invalidateSkin();
    }
    return Component::eventFilter(watched, event);
}

QString ActionBar::computeState() const {
    // isHidden() tells whether the content itself was hidden. isVisible() would also be false
    // while layout() keeps the group hidden, so a content could never bring its group back.
    const auto shown = [](const QPointer<QWidget>& w) { return w && !w->isHidden(); };
    QString state = shown(m_titleContent) ? QStringLiteral("titleContent") : QStringLiteral("title");
    const bool nav = shown(m_navigation);
    const bool act = shown(m_action);
    if (nav && act)
        state += QStringLiteral("WithNavigationAndAction");
    else if (nav)
        state += QStringLiteral("WithNavigation");
    else if (act)
        state += QStringLiteral("WithAction");
    return state;
}

std::unique_ptr<Skin> ActionBar::makeDefaultSkin() const { return std::make_unique<DefaultActionBarSkin>(); }

QSize DefaultActionBarSkin::measure() const {
    ActionBar* bar = host();
    // 48 units at 160 dpi, scaled to the density: 48 pixels at 160, 72 at 240, 96 at 320.
    const int content = int(std::lround(48.0 * Density::application() / 160.0));
    const QSize nav = bar->navigationGroup()->sizeHint();
    const QSize act = bar->actionGroup()->sizeHint();
    const QSize title = bar->state().startsWith(QLatin1String("titleContent")) ? bar->titleGroup()->sizeHint()
                                                                                : bar->titleDisplay()->sizeHint();
    return QSize(nav.width() + title.width() + act.width(),
                 qMax(qMax(content, title.height()), qMax(nav.height(), act.height())));
}

void DefaultActionBarSkin::layout(const QSize& size) {
    ActionBar* bar = host();
    const QString state = bar->state();
    const bool nav = state.contains(QLatin1String("Navigation"));
    const bool act = state.contains(QLatin1String("Action"));
    const int h = size.height();
    const int nw = nav ? bar->navigationGroup()->sizeHint().width() : 0;
    const int aw = act ? bar->actionGroup()->sizeHint().width() : 0;
    bar->navigationGroup()->setVisible(nav);
    bar->actionGroup()->setVisible(act);
    bar->navigationGroup()->setGeometry(0, 0, nw, h);
    bar->actionGroup()->setGeometry(size.width() - aw, 0, aw, h);
    const int room = size.width() - nw - aw;
    const bool content = state.startsWith(QLatin1String("titleContent"));
    bar->titleGroup()->setVisible(content && room > 0);
    bar->titleDisplay()->setVisible(!content && room > 0);
    // With no room left both title parts are hidden and keep their old geometry.
    if (room <= 0)
        return;
    if (content) {
        bar->titleGroup()->setGeometry(nw, 0, room, h);
        return;
    }
    const auto& tl = bar->titleLayout();
    // Centred on the whole bar when it fits there, else between the groups.
    const int want = bar->titleDisplay()->sizeHint().width();
    // In a bar 480 wide with groups of 100 and 60 and no paddings, a title of 200 gets x = 140 and
    // ends at 340, clear of both groups. One of 300 would start at 90, under the navigation group,
    // so it gets x = 100 and the whole room of 320.
    int x = (size.width() - want) / 2;
    int w = want;
    if (x < nw + tl.paddingLeft || x + w > size.width() - aw - tl.paddingRight) {
        x = nw + tl.paddingLeft;
        // Paddings wider than the room give a width of 0, not a negative one.
        w = qMax(0, room - tl.paddingLeft - tl.paddingRight);
    }
    bar->titleDisplay()->setGeometry(x, 0, w, h);
}

void DefaultActionBarSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QRectF r(host()->rect());
    p.fillRect(r, draw::verticalGradient(r, {s.color(QStringLiteral("inColor"), QColor(0x5A8FC8)),
                                             s.color(QStringLiteral("outColor"), QColor(0x2F6AAE))},
                                         {1, 1}, {0, 255}));
}

} // namespace platform::ui
