/*
 * Drives a ViewNavigator through pushes, pops and replacements and checks its stack, the visible
 * view, the action bar and the order of view events. The views used here write each event into one
 * shared journal, which init() empties before it makes a fresh navigator for each test or data
 * row. Views are named to the navigator by their meta-object, and the navigator makes the
 * instances. Tests that look at a change halfway use manual transitions, which move on with
 * stepTransition(); others use no transition or wait for changeFinished.
 */
#include "platform/ui/ActionBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewNavigator.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

// A single list outside the views, so that entries outlast the view that wrote them, its
// destruction included.
QStringList& journal() {
    static QStringList log;
    return log;
}

// Writes what happens to it into the journal as "<class>:<event>".
class RecordingView : public View {
    Q_OBJECT
public:
    // The name is read when the signal fires, not when it is connected; by then made() has filled
    // it.
    explicit RecordingView(QWidget* parent = nullptr) : View(parent) {
        connect(this, &View::removing, this, [this] { note("removing"); });
    }
    ~RecordingView() override { note("destroyed"); }
    void note(const QString& what) { journal() << m_name + ":" + what; }
    // Data "picked" gives "picked-back". Without data the result is an invalid QVariant, which
    // stands for no object.
    QVariant createReturnObject() override {
        return data().isValid() ? QVariant(data().toString() + "-back") : QVariant();
    }
    // Null until made() has run.
    Button* button = nullptr;

private:
    QString m_name;

protected:
    void activated() override { note("activate"); }
    void deactivated() override { note("deactivate"); }
    void returned(const QVariant& object) override { note("returned " + object.toString()); }
    // Has to be called from the constructor of the concrete class: while the RecordingView
    // constructor runs, the virtual metaObject() still answers for RecordingView, and every view
    // would get that name. section(':', -1) drops a namespace in front of the class name.
    void made() {
        // Named here, where the class is complete (its destructor no longer knows it).
        m_name = QString::fromLatin1(metaObject()->className()).section(':', -1);
        note("made");
        setTitle(QString::fromLatin1(metaObject()->className()).section(':', -1));
        auto* layout = new QVBoxLayout(this);
        button = new Button(QStringLiteral("Tap"));
        layout->addWidget(button);
        layout->addStretch();
    }
};

class ViewA : public RecordingView {
    Q_OBJECT
public:
    // A constructor must be Q_INVOKABLE to be called through QMetaObject::newInstance(); a new
    // view class for these tests needs the same, and its own call to made().
    Q_INVOKABLE explicit ViewA(QWidget* parent = nullptr) : RecordingView(parent) { made(); }
};
class ViewB : public RecordingView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ViewB(QWidget* parent = nullptr) : RecordingView(parent) { made(); }
};
class ViewC : public RecordingView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ViewC(QWidget* parent = nullptr) : RecordingView(parent) { made(); }
};
// A view that stays alive under others.
class KeptView : public RecordingView {
    Q_OBJECT
public:
    Q_INVOKABLE explicit KeptView(QWidget* parent = nullptr) : RecordingView(parent) {
        made();
        // Overrides the policy under which the other views here are destroyed when covered, so
        // this instance and its button can be found again after a pop.
        setDestructionPolicy(DestructionPolicy::Never);
        setActionContent(new Button(QStringLiteral("Kept")));
    }
};
// Not a view at all.
class NotAView : public QWidget {
    Q_OBJECT
public:
    // Invokable like the real views, so that a refusal comes from its type and not from a
    // constructor that cannot be called.
    Q_INVOKABLE explicit NotAView(QWidget* parent = nullptr) : QWidget(parent) {}
};

// "ViewA" -> "A"
QString shortName(const QMetaObject* mo) {
    // The pattern is anchored at the start, so "KeptView" stays whole. A null class gives "-".
    return mo ? QString::fromLatin1(mo->className()).section(':', -1).remove(QRegularExpression("^View")) : "-";
}

// Lists from the bottom of the stack to the top: pushing A, B and C gives {"A", "B", "C"}.
QStringList stackOf(const ViewNavigator& nav) {
    QStringList out;
    for (int i = 0; i < nav.length(); ++i)
        out << shortName(nav.viewClassAt(i));
    return out;
}

// An empty or unknown name gives null. The step "all" relies on this: popAll() with a null class
// leaves the stack empty, while "all C" leaves C on it.
const QMetaObject* classNamed(const QString& name) {
    if (name == "A")
        return &ViewA::staticMetaObject;
    if (name == "B")
        return &ViewB::staticMetaObject;
    if (name == "C")
        return &ViewC::staticMetaObject;
    return nullptr;
}

} // namespace

class TestViewNavigator : public QObject {
    Q_OBJECT

    std::unique_ptr<ViewNavigator> nav;

    // Clicks on the native window instead of a widget, so Qt picks the receiver by position as it
    // does for a user. A click sent straight to a button would go past whatever lies above it. The
    // native handle exists because init() has shown the navigator.
    void clickAt(const QPoint& navPoint) {
        QWindow* window = nav->window()->windowHandle();
        const QPoint p = nav->mapTo(nav->window(), navPoint);
        QTest::mouseClick(window, Qt::LeftButton, {}, p);
    }

private slots:
    void init() {
        journal().clear();
        nav = std::make_unique<ViewNavigator>();
        nav->resize(480, 800);
        nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(nav.get()));
    }
    // Views destroyed together with the navigator still write into the journal; the next init()
    // clears that.
    void cleanup() { nav.reset(); }

    // A step is an operation with an optional class, and accepted holds the expected return value
    // of each step, so both lists must have the same length.
    void stackOperations_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QList<bool>>("accepted");
        QTest::newRow("push") << QStringList{"push A", "push B", "push C"} << QStringList{"A", "B", "C"}
                              << QList<bool>{true, true, true};
        QTest::newRow("pop") << QStringList{"push A", "push B", "push C", "pop"} << QStringList{"A", "B"}
                             << QList<bool>{true, true, true, true};
        QTest::newRow("pop to first") << QStringList{"push A", "push B", "push C", "first"} << QStringList{"A"}
                                      << QList<bool>{true, true, true, true};
        QTest::newRow("replace") << QStringList{"push A", "push B", "replace C"} << QStringList{"A", "C"}
                                 << QList<bool>{true, true, true};
        QTest::newRow("replace the only view") << QStringList{"push A", "replace A"} << QStringList{"A"}
                                               << QList<bool>{true, true};
        QTest::newRow("pop all") << QStringList{"push A", "push B", "all"} << QStringList{}
                                 << QList<bool>{true, true, true};
        QTest::newRow("pop all and replace") << QStringList{"push A", "push B", "all C"} << QStringList{"C"}
                                             << QList<bool>{true, true, true};
        // The first view cannot be popped: both requests return false and the stack keeps A.
        QTest::newRow("nothing to pop") << QStringList{"push A", "pop", "first"} << QStringList{"A"}
                                        << QList<bool>{true, false, false};
        QTest::newRow("pop all of nothing") << QStringList{"all"} << QStringList{} << QList<bool>{false};
    }
    void stackOperations() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, stack);
        QFETCH(QList<bool>, accepted);
        // Without a transition each change is over when its call returns. With one, the following
        // steps would be queued and the stack could not be compared right after the loop.
        const Transition none = Transition::none();
        for (int i = 0; i < steps.size(); ++i) {
            // "push A" splits into "push" and "A"; for "pop" the second part is empty.
            const QString op = steps[i].section(' ', 0, 0);
            const QMetaObject* c = classNamed(steps[i].section(' ', 1, 1));
            bool ok = false;
            if (op == "push")
                ok = nav->pushView(c, {}, none);
            else if (op == "pop")
                ok = nav->popView(none);
            else if (op == "first")
                ok = nav->popToFirstView(none);
            else if (op == "replace")
                ok = nav->replaceView(c, {}, none);
            else if (op == "all")
                ok = nav->popAll(c, {}, none);
            QCOMPARE(ok, accepted[i]);
        }
        QCOMPARE(stackOf(*nav), stack);
        // The checks below need a view on top.
        if (stack.isEmpty()) {
            QVERIFY(!nav->activeView());
            return;
        }
        View* top = nav->activeView();
        QCOMPARE(shortName(top->metaObject()), stack.last());
        QVERIFY(top->isActive());
        QVERIFY(top->isVisible());
        QCOMPARE(nav->actionBar()->title(), "View" + stack.last());
        // Only the top view is on screen.
        const auto views = nav->findChildren<View*>();
        // Covered views waiting for deletion may still be children here, so each one is checked
        // for being hidden.
        for (View* v : views)
            QCOMPARE(v->isVisible(), v == top);
        // deleteLater() takes effect when its event is handled, so those events are delivered now.
        // After "push A, push B, push C" the stack has three entries but a single view object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(nav->findChildren<View*>().size(), 1);   // covered views with Auto are gone
    }

    void refusesClassesThatAreNotViews() {
        // The expectation works both ways: the test also fails if no such warning is printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a view class"));
        QVERIFY(!nav->pushView(&NotAView::staticMetaObject));
        QVERIFY(!nav->pushView(nullptr));
        QCOMPARE(nav->length(), 0);
    }

    void transitionsEndInTheRightView_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("slide") << int(Transition::Kind::Slide);
        QTest::newRow("cross-fade") << int(Transition::Kind::CrossFade);
    }
    void transitionsEndInTheRightView() {
        QFETCH(int, kind);
        Transition t{Transition::Kind(kind), Transition::Direction::Left, 60};
        QSignalSpy finished(nav.get(), &ViewNavigator::changeFinished);
        QVERIFY(nav->pushView(&ViewA::staticMetaObject, {}, t));
        // The first change has to end before the next push, which would otherwise wait in the
        // queue.
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(nav->pushView(&ViewB::staticMetaObject, {}, t));
        // No event loop has run since the push, so the change is caught while under way:
        // activeView() is already the new view, but it is not active yet.
        QVERIFY(nav->isChanging());
        QVERIFY(nav->transitionOverlay()->isVisible());
        QVERIFY(!nav->activeView()->isActive());   // active only once the transition ended
        QTRY_COMPARE(finished.count(), 2);
        QVERIFY(!nav->isChanging());
        QVERIFY(!nav->transitionOverlay()->isVisible());
        QCOMPARE(shortName(nav->activeView()->metaObject()), QStringLiteral("B"));
        QVERIFY(nav->activeView()->isActive());
        // The view gets the height that the action bar leaves.
        QCOMPARE(nav->activeView()->geometry().size(), QSize(480, 800 - nav->actionBar()->height()));
        QVERIFY(nav->popView(t));
        QTRY_COMPARE(finished.count(), 3);
        QCOMPARE(shortName(nav->activeView()->metaObject()), QStringLiteral("A"));
        QVERIFY(nav->activeView()->isVisible());
    }

    void slideFramesMoveBothScreensTogether() {
        const Transition left = Transition::slide(Transition::Direction::Left);
        const QSize size(400, 600);
        // At a quarter of the way across 400 pixels both screens have moved 100: the old one to
        // -100, the new one from 400 to 300. Their distance stays one full width, so no gap opens
        // between them.
        const TransitionFrame start = TransitionFrame::at(left, 0, size);
        const TransitionFrame middle = TransitionFrame::at(left, 0.25, size);
        const TransitionFrame end = TransitionFrame::at(left, 1, size);
        QCOMPARE(start.oldOffset, QPointF(0, 0));
        QCOMPARE(start.newOffset, QPointF(400, 0));
        QCOMPARE(middle.oldOffset, QPointF(-100, 0));
        QCOMPARE(middle.newOffset, QPointF(300, 0));
        QCOMPARE(end.newOffset, QPointF(0, 0));
        // Mirrored: the old screen is at 100 and the new one enters from the left at 100 - 400 =
        // -300.
        const TransitionFrame back = TransitionFrame::at(Transition::slide(Transition::Direction::Right), 0.25, size);
        QCOMPARE(back.oldOffset, QPointF(100, 0));
        QCOMPARE(back.newOffset, QPointF(-300, 0));
        // The two opacities add up to 1.
        const TransitionFrame fade = TransitionFrame::at(Transition::crossFade(), 0.25, size);
        QCOMPARE(fade.oldOpacity, 0.75);
        QCOMPARE(fade.newOpacity, 0.25);
    }

    void inputIsBlockedDuringAChange() {
        nav->pushView(&ViewA::staticMetaObject, {}, Transition::none());
        auto* a = static_cast<RecordingView*>(nav->activeView());
        QSignalSpy aClicks(a->button, &Button::clicked);
        const QPoint onButton = a->button->mapTo(nav.get(), a->button->rect().center());
        // Proves that this point hits the button, so that the missing click further down can be
        // put down to the running change.
        clickAt(onButton);
        QCOMPARE(aClicks.count(), 1);

        // Holds the change at the halfway step while the click is sent; a timed one could end
        // before it.
        nav->setManualTransitions(true);
        nav->pushView(&ViewB::staticMetaObject);
        auto* b = static_cast<RecordingView*>(nav->activeView());
        QSignalSpy bClicks(b->button, &Button::clicked);
        nav->stepTransition(0.5);
        clickAt(onButton);
        QCOMPARE(aClicks.count(), 1);
        QCOMPARE(bClicks.count(), 0);
        nav->stepTransition(1.0);
        QVERIFY(!nav->isChanging());
        // Mapped again after the end of the change, when B is in its final place.
        clickAt(b->button->mapTo(nav.get(), b->button->rect().center()));
        QCOMPARE(bClicks.count(), 1);

        // Pointer input switched off by hand blocks the same way.
        nav->setPointerInputEnabled(false);
        clickAt(b->button->mapTo(nav.get(), b->button->rect().center()));
        QCOMPARE(bClicks.count(), 1);
        nav->setPointerInputEnabled(true);
        clickAt(b->button->mapTo(nav.get(), b->button->rect().center()));
        QCOMPARE(bClicks.count(), 2);
    }

    void aLaterRequestWaitsOrIsDropped() {
        nav->pushView(&ViewA::staticMetaObject, {}, Transition::none());
        nav->setManualTransitions(true);
        QVERIFY(nav->pushView(&ViewB::staticMetaObject));
        QVERIFY(nav->pushView(&ViewC::staticMetaObject));   // waits
        QVERIFY(nav->popView());                            // waits too
        // True from pushView() or popView() means accepted, not carried out: C is not on the stack
        // yet, and the pop has taken nothing away.
        QCOMPARE(stackOf(*nav), (QStringList{"A", "B"}));
        nav->stepTransition(1.0);   // B done; C starts
        QCOMPARE(stackOf(*nav), (QStringList{"A", "B", "C"}));
        nav->stepTransition(1.0);   // C done; the pop starts
        QCOMPARE(stackOf(*nav), (QStringList{"A", "B"}));
        nav->stepTransition(1.0);
        QVERIFY(!nav->isChanging());

        // Set while nothing is changing, so the next push starts at once. The two requests after
        // it meet a running change: each returns false and emits requestDropped once.
        nav->setBusyPolicy(ViewNavigator::BusyPolicy::Drop);
        QSignalSpy dropped(nav.get(), &ViewNavigator::requestDropped);
        QVERIFY(nav->pushView(&ViewC::staticMetaObject));
        QVERIFY(!nav->pushView(&ViewA::staticMetaObject));
        QVERIFY(!nav->popView());
        QCOMPARE(dropped.count(), 2);
        nav->stepTransition(1.0);
        QCOMPARE(stackOf(*nav), (QStringList{"A", "B", "C"}));
    }

    void aWaitingPopThatFindsNothingIsDropped() {
        nav->pushView(&ViewA::staticMetaObject, {}, Transition::none());
        nav->pushView(&ViewB::staticMetaObject, {}, Transition::none());
        nav->setManualTransitions(true);
        QSignalSpy dropped(nav.get(), &ViewNavigator::requestDropped);
        QVERIFY(nav->popView());
        // Accepted because the stack is not examined until its turn comes. By then A is alone and
        // cannot be popped, so the refusal is reported by the signal and not by the return value.
        QVERIFY(nav->popView());   // waits, then finds one view left
        // One step is enough, as the dropped pop starts no change of its own.
        nav->stepTransition(1.0);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(stackOf(*nav), (QStringList{"A"}));
        QVERIFY(nav->activeView()->isActive());
    }

    void aPoppedViewHandsAnObjectBack() {
        const Transition none = Transition::none();
        nav->pushView(&ViewA::staticMetaObject, {}, none);
        nav->pushView(&ViewB::staticMetaObject, QStringLiteral("picked"), none);
        // Removes the activation from A's first push; otherwise indexOf() would find that one
        // below instead of the one after the pop.
        journal().clear();
        nav->popView(none);
        QCOMPARE(nav->activeView()->returnedObject().toString(), QStringLiteral("picked-back"));
        // The object arrives before the view below is active again.
        const int returned = journal().indexOf("ViewA:returned picked-back");
        // indexOf() gives -1 for a missing entry, which would pass the comparison that follows.
        QVERIFY(returned >= 0);
        QVERIFY(returned < journal().indexOf("ViewA:activate"));
        // A push brings no object; a pop from a view with none leaves it invalid.
        nav->pushView(&ViewC::staticMetaObject, {}, none);
        QVERIFY(!nav->activeView()->returnedObject().isValid());
        nav->popView(none);
        // C was pushed without data, so its return object is invalid; the "picked-back" of the
        // earlier pop must not linger.
        QVERIFY(!nav->activeView()->returnedObject().isValid());
    }

    void activationOrder() {
        const Transition t{Transition::Kind::Slide, Transition::Direction::Left, 40};
        QSignalSpy finished(nav.get(), &ViewNavigator::changeFinished);
        nav->pushView(&ViewA::staticMetaObject, QStringLiteral("a-data"), t);
        QTRY_COMPARE(finished.count(), 1);
        // This instance is destroyed while covered. The value has to outlive it and reach the new
        // ViewA that the pop makes.
        nav->activeView()->setData(QStringLiteral("a-data-changed"));   // kept when covered
        nav->pushView(&ViewB::staticMetaObject, {}, t);
        QTRY_COMPARE(finished.count(), 2);
        nav->popView(t);
        QTRY_COMPARE(finished.count(), 3);
        // Delivers the pending deletion of ViewB, whose entry closes the expected list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The old view is deactivated before the new one is made, and the new one is activated at
        // the end. "ViewA:made" comes twice because the pop makes a new instance. There is no
        // "returned" entry, since ViewB had no data and so no object to hand back.
        QCOMPARE(journal(), (QStringList{"ViewA:made", "ViewA:activate",
                                         "ViewA:deactivate", "ViewB:made", "ViewB:activate", "ViewA:destroyed",
                                         "ViewB:deactivate", "ViewB:removing", "ViewA:made", "ViewA:activate",
                                         "ViewB:destroyed"}));
        QCOMPARE(nav->activeView()->data().toString(), QStringLiteral("a-data-changed"));
    }

    void keptViewsComeBackWithTheirContents() {
        const Transition none = Transition::none();
        auto* own = new Button(QStringLiteral("Menu"));
        nav->setNavigationContent(own);
        nav->pushView(&KeptView::staticMetaObject, {}, none);
        View* kept = nav->activeView();
        QWidget* keptAction = kept->actionContent();
        QCOMPARE(nav->actionBar()->actionContent(), keptAction);
        QCOMPARE(nav->actionBar()->navigationContent(), own);   // the navigator's, as the view has none
        nav->pushView(&ViewB::staticMetaObject, {}, none);
        QVERIFY(!nav->actionBar()->actionContent());
        // While shown, the button belongs to the action bar. Had the bar kept or deleted it, the
        // kept view would come back without its action.
        QCOMPARE(keptAction->parent(), kept);   // given back to its view, not lost
        nav->popView(none);
        QCOMPARE(nav->activeView(), kept);      // the same instance, not made again
        QCOMPARE(nav->actionBar()->actionContent(), keptAction);
        // The pointer comparison above could pass by chance if a new view got the old address; the
        // journal shows that just one was made.
        QCOMPARE(journal().count("KeptView:made"), 1);
        QVERIFY(keptAction->isVisible());
    }
};

// The include below brings in the meta-object code of the Q_OBJECT classes defined in this source
// file; without it they do not link.
QTEST_MAIN(TestViewNavigator)
#include "tst_viewnavigator.moc"
