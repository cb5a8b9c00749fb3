/*
 * Keeps a stack of views and carries out one change to it at a time. request() checks a push,
 * replace or pop and then refuses it, queues it or hands it to carryOut(), which rearranges the
 * stack, makes the new top view, fits the bar and lays everything out. An animated change then
 * plays on an overlay of two grabbed pictures, moved on by stepTransition(), while a plain one
 * ends at once. Both end in finishChange(), which deletes the leaving views, activates the top one
 * and starts what waited. While m_changing is set, new requests do not touch the stack.
 */
#include "platform/ui/ViewNavigator.h"

#include "platform/ui/ActionBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtGlobal>

#include <algorithm>

namespace platform::ui {

namespace {

// Swallows every pointer event over the area it covers.
class InputBlocker : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            // Accepting and returning true keeps the event from travelling on to the parent
            // widget, and an accepted TouchBegin also stops Qt from synthesizing mouse events from
            // the touch.
            e->accept();
            return true;
        default:
            return QWidget::event(e);
        }
    }
};

} // namespace

// For a slide the two pictures stay exactly one width apart. With w = 400, direction Left and t =
// 0.25, the old screen sits at -100 and the new one at 300; at t = 1 they are at -400 and 0.
// Direction Right mirrors the signs.
TransitionFrame TransitionFrame::at(const Transition& tr, qreal t, const QSize& content) {
    t = qBound<qreal>(0, t, 1);
    TransitionFrame f;
    const qreal w = content.width();
    switch (tr.kind) {
    case Transition::Kind::None:
        // The new picture keeps its default opacity of 1 and offset of 0, so it alone is seen at
        // any t.
        f.oldOpacity = 0;
        break;
    case Transition::Kind::Slide: {
        const qreal sign = tr.direction == Transition::Direction::Left ? -1 : 1;
        f.oldOffset = QPointF(sign * t * w, 0);
        f.newOffset = QPointF(-sign * (1 - t) * w, 0);
        break;
    }
    case Transition::Kind::CrossFade:
        f.oldOpacity = 1 - t;
        f.newOpacity = t;
        break;
    }
    return f;
}

// Paints a running change from the two grabbed pictures and blocks input meanwhile.
class ViewNavigator::Overlay : public InputBlocker {
public:
    explicit Overlay(QWidget* parent) : InputBlocker(parent) {}

    // Both pictures are set by carryOut() just before the overlay is shown and released again in
    // finishChange().
    QPixmap before;
    QPixmap after;
    Transition transition;
    qreal progress = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const TransitionFrame f = TransitionFrame::at(transition, progress, size());
        if (transition.kind == Transition::Kind::Slide) {
            // Whole screens slide, bar included, so two titles never stand over each other.
            p.drawPixmap(f.oldOffset.toPoint(), before);
            p.drawPixmap(f.newOffset.toPoint(), after);
            return;
        }
        p.setOpacity(f.oldOpacity);
        p.drawPixmap(0, 0, before);
        p.setOpacity(f.newOpacity);
        p.drawPixmap(0, 0, after);
    }
};

ViewNavigator::ViewNavigator(QWidget* parent)
    : QWidget(parent),
      m_bar(new ActionBar(this)),
      m_content(new QWidget(this)),
      m_overlay(new Overlay(this)),
      m_blocker(new InputBlocker(this)),
      m_animation(new QVariantAnimation(this)) {
    // Children made later lie above earlier ones, so the overlay covers bar and content from the
    // start.
    m_bar->setObjectName(QStringLiteral("actionBar"));
    m_content->setObjectName(QStringLiteral("viewContent"));
    m_overlay->hide();
    m_blocker->hide();
    // The animated value is the progress itself, from 0 to 1, so the easing curve acts on it
    // directly.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { stepTransition(v.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { stepTransition(1.0); });
}

ViewNavigator::~ViewNavigator() {
    // A view is held either by its stack entry or by m_leaving, because takeDown() clears the
    // entry when it moves one over. So the two loops never delete the same view twice, and a view
    // that is already gone reads as null, which delete ignores.
    m_animation->stop();
    // Views go before the bar, which may hold their contents.
    for (Entry& e : m_stack)
        delete e.view.data();
    for (auto& v : m_leaving)
        delete v.data();
}

// Null for an empty stack, and also while the top entry has no live view, as between the stack
// change and makeView() in carryOut().
View* ViewNavigator::activeView() const { return m_stack.empty() ? nullptr : m_stack.back().view.data(); }

const QMetaObject* ViewNavigator::viewClassAt(int index) const {
    return index >= 0 && index < length() ? m_stack[index].viewClass : nullptr;
}

QVariant ViewNavigator::dataAt(int index) const {
    if (index < 0 || index >= length())
        return {};
    const Entry& e = m_stack[index];
    // A live view holds the current data. The copy in the entry is only brought up to date when
    // takeDown() covers the view, so it serves for entries without one.
    return e.view ? e.view->data() : e.data;
}

bool ViewNavigator::pushView(const QMetaObject* c, const QVariant& d) { return pushView(c, d, m_push); }
bool ViewNavigator::pushView(const QMetaObject* c, const QVariant& d, const Transition& t) {
    return request({Action::Push, c, d, t});
}
// Replacing uses the push transition by default, since a new view comes in; popAll() uses the pop
// transition even when a class follows.
bool ViewNavigator::replaceView(const QMetaObject* c, const QVariant& d) { return replaceView(c, d, m_push); }
bool ViewNavigator::replaceView(const QMetaObject* c, const QVariant& d, const Transition& t) {
    return request({Action::Replace, c, d, t});
}
bool ViewNavigator::popView() { return popView(m_pop); }
bool ViewNavigator::popView(const Transition& t) { return request({Action::Pop, nullptr, {}, t}); }
bool ViewNavigator::popToFirstView() { return popToFirstView(m_pop); }
bool ViewNavigator::popToFirstView(const Transition& t) { return request({Action::PopToFirst, nullptr, {}, t}); }
bool ViewNavigator::popAll(const QMetaObject* c, const QVariant& d) { return popAll(c, d, m_pop); }
bool ViewNavigator::popAll(const QMetaObject* c, const QVariant& d, const Transition& t) {
    return request({Action::PopAll, c, d, t});
}

// True means carried out or queued, not finished: a queued pop can still be dropped in
// runWaiting() when its turn comes. The class is checked before queuing, so a bad one is refused
// at once.
bool ViewNavigator::request(Request r) {
    const bool needsClass = r.action == Action::Push || r.action == Action::Replace;
    if (r.viewClass && (!r.viewClass->inherits(&View::staticMetaObject) || r.viewClass->constructorCount() == 0)) {
        qWarning("ViewNavigator: %s is not a view class with a Q_INVOKABLE constructor", r.viewClass->className());
        return false;
    }
    if (needsClass && !r.viewClass)
        return false;
    // The stack depth is not tested for a request that has to wait, because the running change and
    // those queued before it may alter the depth first.
    if (m_changing) {
        if (m_busyPolicy == BusyPolicy::Drop) {
            emit requestDropped(r.action);
            return false;
        }
        m_waiting.push_back(std::move(r));
        return true;
    }
    // A pop must leave a view behind, so a stack of one refuses it; only PopAll can empty the
    // stack.
    if ((r.action == Action::Pop || r.action == Action::PopToFirst) && m_stack.size() < 2)
        return false;
    if (r.action == Action::PopAll && m_stack.empty() && !r.viewClass)
        return false;
    carryOut(r);
    return true;
}

// The top of this rectangle doubles as the bar's height, which layoutChildren() relies on. A 400 x
// 800 navigator with an 80 high bar gives (0, 80, 400, 720), and with the bar hidden (0, 0, 400,
// 800). Without a top view the bar is shown.
QRect ViewNavigator::contentRect() const {
    View* top = activeView();
    const bool bar = !top || top->isActionBarVisible();
    const int h = bar ? qMax(m_bar->sizeHint().height(), m_bar->minimumHeight()) : 0;
    return QRect(0, h, width(), qMax(0, height() - h));
}

void ViewNavigator::layoutChildren() {
    const QRect content = contentRect();
    m_bar->setGeometry(0, 0, width(), content.top());
    m_bar->setVisible(content.top() > 0);
    m_content->setGeometry(content);
    // Only the top view is sized. A covered view gets its geometry when it is on top again, as
    // carryOut() lays out after each change.
    if (View* top = activeView())
        top->setGeometry(0, 0, content.width(), content.height());
    m_overlay->setGeometry(rect());
    m_blocker->setGeometry(rect());
}

void ViewNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

QPixmap ViewNavigator::grabScreen() {
    const bool overlay = m_overlay->isVisible();
    const bool blocker = m_blocker->isVisible();
    // Both covers are children of this widget and would be drawn into the picture by grab(), so
    // they are hidden for it and then put back as they were.
    m_overlay->hide();
    m_blocker->hide();
    QPixmap p = grab();
    m_overlay->setVisible(overlay);
    m_blocker->setVisible(blocker);
    return p;
}

// Returns the entry's living view, or builds one from its class and saved data. This is how a view
// destroyed while covered comes back after a pop.
View* ViewNavigator::makeView(Entry& entry) {
    if (entry.view)
        return entry.view;
    QObject* made = entry.viewClass->newInstance();
    // newInstance() gives null when no invokable constructor matches the arguments, so a
    // constructor taking a parent widget is tried second.
    if (!made)
        made = entry.viewClass->newInstance(Q_ARG(QWidget*, nullptr));
    auto* view = qobject_cast<View*>(made);
    if (!view) {
        delete made;
        qWarning("ViewNavigator: %s could not be made", entry.viewClass->className());
        // A plain View stands in, so the entry still gets a view and the change can run to its
        // end.
        view = new View;
    }
    view->setData(entry.data);
    view->m_navigator = this;
    view->m_navigatorAlive = this;
    view->setParent(m_content);
    view->hide();
    connect(view, &View::titleChanged, this, [this, view](const QString& title) {
        // Only the view now in the bar may alter it. A covered view's new title is picked up by
        // applyBar() when it returns to the top.
        if (m_barView == view)
            m_bar->setTitle(title);
    });
    connect(view, &View::contentsChanged, this, [this, view] {
        if (m_barView == view) {
            applyBar(view);
            // Other contents can change the bar's height, and with it the space left for the view.
            layoutChildren();
        }
    });
    entry.view = view;
    return view;
}

void ViewNavigator::detachContent(QWidget* content, View* owner) {
    if (!content)
        return;
    content->hide();
    content->setParent(owner ? static_cast<QWidget*>(owner) : this);
    // A widget hidden explicitly does not appear along with its new parent when that is next
    // shown.
    content->hide();
}

void ViewNavigator::applyBar(View* view) {
    // Give back what the bar showed for the previous view, then show this one's.
    QWidget* nav = view && view->navigationContent() ? view->navigationContent() : m_ownNavigation.data();
    QWidget* act = view && view->actionContent() ? view->actionContent() : m_ownAction.data();
    QWidget* title = view && view->titleContent() ? view->titleContent() : m_ownTitle.data();
    // Handles one slot of the bar. An unchanged widget is left alone, so a navigator-wide content
    // passes from view to view without being reparented. Otherwise the next one goes in first and
    // the current one then returns to its owner: the navigator for its own contents, else the
    // previous view.
    const auto swap = [&](QWidget* current, QWidget* next, auto setter) {
        if (current == next)
            return;
        (m_bar->*setter)(next);
        if (current) {
            View* owner = current == m_ownNavigation || current == m_ownAction || current == m_ownTitle
                              ? nullptr
                              : m_barView.data();
            detachContent(current, owner);
        }
    };
    swap(m_bar->navigationContent(), nav, &ActionBar::setNavigationContent);
    swap(m_bar->actionContent(), act, &ActionBar::setActionContent);
    swap(m_bar->titleContent(), title, &ActionBar::setTitleContent);
    m_bar->setTitle(view ? view->title() : QString());
    // Set last, because swap still needs the previous view here to know whom to give contents back
    // to.
    m_barView = view;
}

void ViewNavigator::setNavigationContent(QWidget* content) {
    QWidget* old = m_ownNavigation;
    m_ownNavigation = content;
    if (content)
        detachContent(content, nullptr);
    // If the bar is showing a view's own content, that stays, and the new one waits until
    // applyBar() finds a view without any.
    if (m_bar->navigationContent() == old || !m_bar->navigationContent())
        applyBar(m_barView);
    layoutChildren();
}

void ViewNavigator::setActionContent(QWidget* content) {
    QWidget* old = m_ownAction;
    m_ownAction = content;
    if (content)
        detachContent(content, nullptr);
    if (m_bar->actionContent() == old || !m_bar->actionContent())
        applyBar(m_barView);
    layoutChildren();
}

void ViewNavigator::setTitleContent(QWidget* content) {
    QWidget* old = m_ownTitle;
    m_ownTitle = content;
    if (content)
        detachContent(content, nullptr);
    if (m_bar->titleContent() == old || !m_bar->titleContent())
        applyBar(m_barView);
    layoutChildren();
}

// Takes a view off the top. For good, it is announced through removing() and moved to m_leaving;
// when merely covered, its data is saved first, and with the Auto policy the view goes too, to be
// rebuilt later by makeView(). Under another policy the same instance stays in the entry.
void ViewNavigator::takeDown(Entry& entry, bool forGood) {
    View* view = entry.view;
    if (!view)
        return;
    if (forGood) {
        emit view->removing();
        m_leaving.push_back(view);
        entry.view = nullptr;
        return;
    }
    entry.data = view->data();
    if (view->destructionPolicy() == View::DestructionPolicy::Auto) {
        m_leaving.push_back(view);
        entry.view = nullptr;
    }
}

void ViewNavigator::carryOut(const Request& r) {
    // Called while the stack is still the old one and m_changing is not yet set.
    commitNavigation(r.action);
    // Set before the signal, so that a request made from a connected slot is queued or dropped
    // instead of starting inside this change.
    m_changing = true;
    emit changeStarted(r.action);

    const bool animate = r.transition.kind != Transition::Kind::None && r.transition.durationMs > 0 && isVisible()
                         && !size().isEmpty();
    // Must come before the old view is deactivated and the stack altered, or the picture would
    // show a half-changed screen.
    QPixmap before = animate ? grabScreen() : QPixmap();

    View* oldTop = activeView();
    if (oldTop)
        oldTop->setActive(false);

    QVariant returned;
    bool isPop = false;
    switch (r.action) {
    case Action::Push:
        if (!m_stack.empty())
            takeDown(m_stack.back(), false);
        m_stack.push_back({r.viewClass, r.data, nullptr});
        break;
    case Action::Replace:
        if (!m_stack.empty()) {
            takeDown(m_stack.back(), true);
            m_stack.pop_back();
        }
        m_stack.push_back({r.viewClass, r.data, nullptr});
        break;
    case Action::Pop:
    case Action::PopToFirst: {
        // With four entries, Pop keeps three and PopToFirst keeps one. On an empty stack size() -
        // 1 wraps to the largest size_t, so the test below still leaves the switch.
        const size_t keep = r.action == Action::Pop ? m_stack.size() - 1 : 1;
        if (m_stack.size() <= keep)
            break;
        // Only the top view is asked for a result, and before takeDown() clears its pointer; views
        // between it and the new top are not asked.
        if (View* top = activeView())
            returned = top->createReturnObject();
        while (m_stack.size() > keep) {
            takeDown(m_stack.back(), true);
            m_stack.pop_back();
        }
        isPop = true;
        break;
    }
    case Action::PopAll:
        if (View* top = activeView())
            returned = top->createReturnObject();
        while (!m_stack.empty()) {
            takeDown(m_stack.back(), true);
            m_stack.pop_back();
        }
        if (r.viewClass)
            m_stack.push_back({r.viewClass, r.data, nullptr});
        break;
    }

    // Views leaving or covered are hidden now: they are in the "before" picture.
    for (auto& v : m_leaving)
        if (v)
            v->hide();
    // Written as i + 1 < size() because size() - 1 would wrap on an empty stack. With three
    // entries it hides 0 and 1.
    for (size_t i = 0; i + 1 < m_stack.size(); ++i)
        if (m_stack[i].view)
            m_stack[i].view->hide();

    View* top = nullptr;
    if (!m_stack.empty()) {
        top = makeView(m_stack.back());
        if (isPop)
            top->setReturned(returned);
        else
            top->setReturned(QVariant());
    }
    // The bar comes first, since its size hint decides how much room layoutChildren() gives the
    // view. Both must be done before the "after" picture is grabbed.
    applyBar(top);
    layoutChildren();
    if (top) {
        top->show();
        top->raise();
    }

    if (!animate) {
        finishChange();
        return;
    }
    m_overlay->before = before;
    m_overlay->after = grabScreen();
    m_overlay->transition = r.transition;
    // At progress 0 the overlay looks just like the old screen: a sliding new picture is a full
    // width away, a fading one has opacity 0.
    m_overlay->progress = 0;
    m_overlay->setGeometry(rect());
    m_overlay->show();
    m_overlay->raise();
    // By hand, the overlay now waits for stepTransition(). A transition without a duration never
    // gets here, even in manual mode, as it has already ended above.
    if (!m_manual) {
        m_animation->setDuration(r.transition.durationMs);
        m_animation->setEasingCurve(r.transition.kind == Transition::Kind::Slide ? QEasingCurve::OutCubic
                                                                                 : QEasingCurve::Linear);
        m_animation->start();
    }
}

// Serves both the animation and manual stepping, and does nothing unless a change is being shown.
// Values outside 0 to 1 are clamped when painting, and 1 or more ends the change.
void ViewNavigator::stepTransition(qreal progress) {
    if (!m_changing || !m_overlay->isVisible())
        return;
    m_overlay->progress = progress;
    m_overlay->update();
    if (progress >= 1.0) {
        if (m_animation->state() != QAbstractAnimation::Stopped) {
            const QSignalBlocker quiet(m_animation);   // stopping sends "finished" again
            m_animation->stop();
        }
        finishChange();
    }
}

QWidget* ViewNavigator::transitionOverlay() const { return m_overlay; }

void ViewNavigator::finishChange() {
    m_overlay->hide();
    m_overlay->before = QPixmap();
    m_overlay->after = QPixmap();
    for (auto& v : m_leaving)
        if (v) {
            // Contents the bar held for it were given back already; the view takes them along.
            v->deleteLater();
        }
    m_leaving.clear();
    // Cleared before the view is activated and the signal sent, so a request made from either
    // starts directly, ahead of those waiting.
    m_changing = false;
    if (View* top = activeView())
        top->setActive(true);
    emit changeFinished();
    runWaiting();
}

// Starts waiting requests in the order they came. A change without animation ends inside
// carryOut() and calls this again, so the inner call may empty the queue before the outer loop
// looks; an animated one sets m_changing and stops the loop.
void ViewNavigator::runWaiting() {
    while (!m_changing && !m_waiting.empty()) {
        // Taken out of the queue before it runs, since carryOut() can lead to changes of
        // m_waiting.
        Request next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A pop that waited may find nothing left to pop.
        if ((next.action == Action::Pop || next.action == Action::PopToFirst) && m_stack.size() < 2) {
            emit requestDropped(next.action);
            continue;
        }
        carryOut(next);
    }
}

void ViewNavigator::setPointerInputEnabled(bool enabled) {
    m_pointerInput = enabled;
    m_blocker->setGeometry(rect());
    m_blocker->setVisible(!enabled);
    if (!enabled)
        m_blocker->raise();
}

} // namespace platform::ui
