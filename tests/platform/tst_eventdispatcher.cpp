/*
 * Checks how EventDispatcher passes an event to its listeners: by priority on one dispatcher, then
 * up through the parents if the event bubbles. Registering a listener yields a ListenerHandle that
 * removes the listener when it is destroyed, so the tests keep handles in variables even where
 * they don't use them again. Several tests change the dispatcher from inside a listener, by
 * removing, adding or destroying while a dispatch is under way. Events are passed either as a
 * temporary Event or as a shared pointer.
 */
#include "platform/events/EventDispatcher.h"

#include <QtTest>

using namespace platform;

namespace {

class PayloadEvent : public Event {
public:
    PayloadEvent(const QString& type, int value, bool bubbles = false)
        : Event(type, bubbles, true), value(value) {}
    // Copies through the derived type, so value and the class survive; a copy made as Event would
    // lose both, and typed listeners would pass it over.
    EventPtr clone() const override { return std::make_shared<PayloadEvent>(*this); }
    int value;
};

} // namespace

class TestEventDispatcher : public QObject {
    Q_OBJECT
private slots:
    void order_data() {
        QTest::addColumn<QList<int>>("priorities");
        QTest::addColumn<QStringList>("expected");
        // Listener i is named "L<i>"; higher priority first, equal in registration order.
        QTest::newRow("all equal") << QList<int>{0, 0, 0} << QStringList{"L0", "L1", "L2"};
        QTest::newRow("ascending") << QList<int>{0, 5, 10} << QStringList{"L2", "L1", "L0"};
        // Priority 100 gives L0 and L2, 0 gives L1 and L4, and -1 gives L3; within a priority the
        // order of registration holds.
        QTest::newRow("mixed") << QList<int>{100, 0, 100, -1, 0}
                               << QStringList{"L0", "L2", "L1", "L4", "L3"};
    }
    void order() {
        QFETCH(QList<int>, priorities);
        QFETCH(QStringList, expected);
        EventDispatcher d;
        QStringList calls;
        std::vector<ListenerHandle> handles;
        for (int i = 0; i < priorities.size(); ++i)
            handles.push_back(d.addEventListener(
                "x", [&calls, i](Event&) { calls << QStringLiteral("L%1").arg(i); }, priorities[i]));
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, expected);
    }

    void stopImmediatePropagation() {
        EventDispatcher parent, child;
        child.setParentDispatcher(&parent);
        QStringList calls;
        auto h1 = child.addEventListener("x", [&](Event& e) { calls << "a"; e.stopImmediatePropagation(); }, 10);
        auto h2 = child.addEventListener("x", [&](Event&) { calls << "b"; });
        auto h3 = parent.addEventListener("x", [&](Event&) { calls << "parent"; });
        child.dispatchEvent(Event("x", true));
        QCOMPARE(calls, QStringList{"a"});
    }

    void stopPropagationFinishesCurrentLevel() {
        EventDispatcher parent, child;
        child.setParentDispatcher(&parent);
        QStringList calls;
        // Unlike the immediate form, this still lets b on the same dispatcher run and keeps the
        // event from the parent alone.
        auto h1 = child.addEventListener("x", [&](Event& e) { calls << "a"; e.stopPropagation(); }, 10);
        auto h2 = child.addEventListener("x", [&](Event&) { calls << "b"; });
        auto h3 = parent.addEventListener("x", [&](Event&) { calls << "parent"; });
        child.dispatchEvent(Event("x", true));
        QCOMPARE(calls, (QStringList{"a", "b"}));
    }

    void handleRemovesListener() {
        EventDispatcher d;
        int calls = 0;
        {
            auto h = d.addEventListener("x", [&](Event&) { ++calls; });
            d.dispatchEvent(Event("x"));
        }
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, 1);
        QVERIFY(!d.hasEventListener("x"));

        auto h = d.addEventListener("x", [&](Event&) { ++calls; });
        h.remove();
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, 1);

        auto kept = d.addEventListener("x", [&](Event&) { ++calls; });
        // release() parts the handle from the listener, which stays registered. The count goes up
        // by just one, so the two listeners removed earlier remain gone.
        kept.release();
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, 2);
    }

    void handleOutlivesDispatcher() {
        ListenerHandle h;
        {
            EventDispatcher d;
            h = d.addEventListener("x", [](Event&) {});
            QVERIFY(h.isActive());
        }
        QVERIFY(!h.isActive());
        h.remove(); // must not touch the destroyed dispatcher
    }

    void removeDuringDispatch() {
        // A listener removed by an earlier one in the same dispatch is not called; others are.
        EventDispatcher d;
        QStringList calls;
        // The first listener's lambda refers to this handle, so it is declared ahead of it and
        // filled in before the dispatch.
        ListenerHandle second;
        auto first = d.addEventListener("x", [&](Event&) { calls << "first"; second.remove(); });
        second = d.addEventListener("x", [&](Event&) { calls << "second"; });
        auto third = d.addEventListener("x", [&](Event&) { calls << "third"; });
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, (QStringList{"first", "third"}));
    }

    void removeSelfDuringDispatch() {
        EventDispatcher d;
        QStringList calls;
        ListenerHandle self;
        // The listener removes itself while its own function is running, so that function must
        // stay alive until it returns. The second dispatch reaches other alone.
        self = d.addEventListener("x", [&](Event&) { calls << "self"; self.remove(); });
        auto other = d.addEventListener("x", [&](Event&) { calls << "other"; });
        d.dispatchEvent(Event("x"));
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, (QStringList{"self", "other", "other"}));
    }

    void addDuringDispatchWaitsForNext() {
        EventDispatcher d;
        QStringList calls;
        std::vector<ListenerHandle> added;
        auto h = d.addEventListener("x", [&](Event&) {
            calls << "outer";
            // Adds just once. The new listener has priority 100, which would put it in front of
            // outer, yet it is first called in the second dispatch, where it does come first.
            if (added.empty())
                added.push_back(d.addEventListener("x", [&](Event&) { calls << "added"; }, 100));
        });
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, QStringList{"outer"});
        d.dispatchEvent(Event("x"));
        QCOMPARE(calls, (QStringList{"outer", "added", "outer"}));
    }

    void dispatcherDestroyedByListener() {
        auto d = std::make_unique<EventDispatcher>();
        int after = 0;
        // The listener destroys the dispatcher that is calling it. dispatchEvent must then stop
        // without touching its members, the second listener stays uncalled, and both handles end
        // after their dispatcher.
        auto h1 = d->addEventListener("x", [&](Event&) { d.reset(); });
        auto h2 = d->addEventListener("x", [&](Event&) { ++after; });
        d->dispatchEvent(Event("x"));
        QVERIFY(!d);
        QCOMPARE(after, 0);
    }

    void preventDefaultOnlyWhenCancelable() {
        EventDispatcher d;
        auto h = d.addEventListener("x", [](Event& e) { e.preventDefault(); });
        // The result is false when a listener has prevented the default. The third argument says
        // whether the event is cancelable; if it isn't, preventDefault has no effect and the
        // result stays true.
        QCOMPARE(d.dispatchEvent(Event("x", false, false)), true);
        QCOMPARE(d.dispatchEvent(Event("x", false, true)), false);
    }

    void typedListenerAndClone() {
        EventDispatcher d;
        QList<int> seen;
        auto h = d.addTypedListener<PayloadEvent>("x", [&](PayloadEvent& e) { seen << e.value; });
        d.dispatchEvent(Event("x"));                    // other class: passed over
        auto ev = std::make_shared<PayloadEvent>("x", 7);
        d.dispatchEvent(ev);
        d.dispatchEvent(ev);                             // re-dispatch goes out as a copy
        QCOMPARE(seen, (QList<int>{7, 7}));
        auto copy = ev->clone();
        QVERIFY(dynamic_cast<PayloadEvent*>(copy.get()));
        QCOMPARE(copy->as<PayloadEvent>()->value, 7);
    }

    void bubblingTargets() {
        EventDispatcher root, mid, leaf;
        mid.setParentDispatcher(&root);
        leaf.setParentDispatcher(&mid);
        QList<EventDispatcher*> current;
        EventDispatcher* target = nullptr;
        // One recorder serves the three levels. currentTarget changes with the level, while target
        // remains the dispatcher the event was sent to; the last call comes from root, so the
        // check below shows that it holds even there.
        auto rec = [&](Event& e) { current << e.currentTarget(); target = e.target(); };
        auto a = leaf.addEventListener("x", rec);
        auto b = mid.addEventListener("x", rec);
        auto c = root.addEventListener("x", rec);
        leaf.dispatchEvent(Event("x", true));
        QCOMPARE(current, (QList<EventDispatcher*>{&leaf, &mid, &root}));
        QCOMPARE(target, &leaf);
        current.clear();
        leaf.dispatchEvent(Event("x", false));
        QCOMPARE(current, QList<EventDispatcher*>{&leaf});
    }

    void parentDestroyedEndsBubbling() {
        EventDispatcher leaf;
        {
            EventDispatcher parent;
            leaf.setParentDispatcher(&parent);
        }
        // The destroyed parent leaves no dangling pointer in its child, so the bubbling event ends
        // at leaf.
        QCOMPARE(leaf.parentDispatcher(), nullptr);
        leaf.dispatchEvent(Event("x", true)); // must not crash
    }
};

QTEST_GUILESS_MAIN(TestEventDispatcher)
#include "tst_eventdispatcher.moc"
