#pragma once

#include "platform/ui/View.h"

#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

class QVariantAnimation;

namespace platform::ui {

class ActionBar;

// How a change of views is shown: the old and the new screen are grabbed as pictures and moved
// side by side (Slide) or blended (CrossFade). None changes at once.
struct Transition {
    enum class Kind { None, Slide, CrossFade };
    enum class Direction { Left, Right };   // where the old screen goes when sliding
    Kind kind = Kind::Slide;
    Direction direction = Direction::Left;
    int durationMs = 300;

    static Transition none() { return {Kind::None, Direction::Left, 0}; }
    static Transition slide(Direction d, int ms = 300) { return {Kind::Slide, d, ms}; }
    static Transition crossFade(int ms = 300) { return {Kind::CrossFade, Direction::Left, ms}; }
};

// The pure geometry of a transition frame: where each picture goes at progress t (0..1).
struct TransitionFrame {
    QPointF oldOffset;      // the old screen
    QPointF newOffset;      // the new screen
    qreal oldOpacity = 1;
    qreal newOpacity = 1;
    static TransitionFrame at(const Transition& transition, qreal t, const QSize& contentSize);
};

// A stack of views with an action bar on top. Every change goes through one road: the request
// is committed (commitNavigation), the covered view is deactivated, the new top view made or
// brought back, the change shown by its transition over grabbed pictures, and only then the new
// top view activated. While a change runs, pointer input on the navigator is blocked, and a
// further request waits for it (Queue, the default) or is refused (Drop).
class ViewNavigator : public QWidget {
    Q_OBJECT

public:
    enum class Action { Push, Pop, PopToFirst, PopAll, Replace };
    enum class BusyPolicy { Queue, Drop };

    explicit ViewNavigator(QWidget* parent = nullptr);
    ~ViewNavigator() override;

    // Each returns false when the request was refused (dropped while busy, an unknown class, or
    // a pop with nothing to pop). A class must derive from View and have a Q_INVOKABLE constructor.
    bool pushView(const QMetaObject* viewClass, const QVariant& data = {});
    bool pushView(const QMetaObject* viewClass, const QVariant& data, const Transition& transition);
    bool replaceView(const QMetaObject* viewClass, const QVariant& data = {});
    bool replaceView(const QMetaObject* viewClass, const QVariant& data, const Transition& transition);
    bool popView();
    bool popView(const Transition& transition);
    bool popToFirstView();
    bool popToFirstView(const Transition& transition);
    // Empties the stack (PopAll); with a class, ends with that one view alone ("pop all and replace").
    bool popAll(const QMetaObject* thenView = nullptr, const QVariant& data = {});
    bool popAll(const QMetaObject* thenView, const QVariant& data, const Transition& transition);

    template <typename T>
    bool pushView(const QVariant& data = {}) {
        return pushView(&T::staticMetaObject, data);
    }

    View* activeView() const;                  // the top view, also during its transition
    int length() const { return int(m_stack.size()); }
    const QMetaObject* viewClassAt(int index) const;   // 0 is the first (bottom) view
    QVariant dataAt(int index) const;
    bool isChanging() const { return m_changing; }

    ActionBar* actionBar() const { return m_bar; }
    // The navigator's own contents, shown for views that have none of their own.
    void setNavigationContent(QWidget* content);
    void setActionContent(QWidget* content);
    void setTitleContent(QWidget* content);

    Transition defaultPushTransition() const { return m_push; }
    Transition defaultPopTransition() const { return m_pop; }
    void setDefaultPushTransition(const Transition& t) { m_push = t; }
    void setDefaultPopTransition(const Transition& t) { m_pop = t; }
    void setBusyPolicy(BusyPolicy policy) { m_busyPolicy = policy; }
    BusyPolicy busyPolicy() const { return m_busyPolicy; }

    // Pointer input for the navigator and its children (off: every press is swallowed).
    void setPointerInputEnabled(bool enabled);
    bool isPointerInputEnabled() const { return m_pointerInput; }

    // For benchmarks and tests: drive the running transition by hand. With manual transitions on,
    // a change stays at progress 0 until stepped; stepping to 1 ends it.
    void setManualTransitions(bool manual) { m_manual = manual; }
    void stepTransition(qreal progress);
    QWidget* transitionOverlay() const;

signals:
    void changeStarted(ViewNavigator::Action action);
    void changeFinished();
    void requestDropped(ViewNavigator::Action action);

protected:
    // Called before every request is carried out (also one that waited).
    virtual void commitNavigation(Action action) { Q_UNUSED(action); }
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        const QMetaObject* viewClass = nullptr;
        QVariant data;
        QPointer<View> view;
    };
    struct Request {
        Action action;
        const QMetaObject* viewClass;
        QVariant data;
        Transition transition;
    };
    class Overlay;

    bool request(Request r);
    void carryOut(const Request& r);
    View* makeView(Entry& entry);
    void takeDown(Entry& entry, bool forGood);
    void showTop();
    void applyBar(View* view);
    void finishChange();
    void runWaiting();
    void layoutChildren();
    QRect contentRect() const;
    QPixmap grabScreen();
    void detachContent(QWidget* content, View* owner);

    ActionBar* m_bar;
    QWidget* m_content;
    Overlay* m_overlay;
    QWidget* m_blocker;
    std::vector<Entry> m_stack;
    std::vector<QPointer<View>> m_leaving;     // views going away when the change ends
    std::deque<Request> m_waiting;
    QPointer<QWidget> m_ownNavigation, m_ownAction, m_ownTitle;
    QPointer<View> m_barView;
    Transition m_push = Transition::slide(Transition::Direction::Left);
    Transition m_pop = Transition::slide(Transition::Direction::Right);
    BusyPolicy m_busyPolicy = BusyPolicy::Queue;
    QVariantAnimation* m_animation;
    bool m_changing = false;
    bool m_pointerInput = true;
    bool m_manual = false;
};

} // namespace platform::ui
