/*
 * Checks that service owners nest like a stack. A new owner becomes the current one, get makes a
 * service in it on first use, and the end of the owner destroys its services, newest first, and
 * makes the previous owner current again. With no owner alive, a fallback answers.
 */
#include "platform/services/ServiceOwner.h"
#include "platform/store/StorageLocation.h"

#include <QtTest>

using platform::ServiceOwner;

namespace {

QStringList g_log;

struct Counter {
    int value = 0;
};

// Logs its end; the newer one uses the older one while it goes.
struct Older {
    ~Older() { g_log << "older"; }
};
struct Newer {
    ~Newer() {
        // The test that makes a Newer never asks for Counter itself, so this lookup must still
        // work while an owner is being taken down.
        ServiceOwner::get<Counter>().value += 100;
        g_log << "newer";
    }
};

} // namespace

class TestServiceOwner : public QObject {
    Q_OBJECT
private slots:
    void slotIsMadeOnceAndKeptByItsOwner() {
        ServiceOwner owner;
        ServiceOwner::get<Counter>().value = 3;
        QCOMPARE(ServiceOwner::get<Counter>().value, 3);
        QCOMPARE(&ServiceOwner::get<Counter>(), &owner.slot<Counter>());
        // Four lookups, three through get and one through slot, must have made one Counter.
        QCOMPARE(owner.size(), std::size_t(1));
    }

    // A test's owner hides the one around it and gives it back unchanged.
    void ownersNest() {
        ServiceOwner outer;
        ServiceOwner::get<Counter>().value = 1;
        platform::setStorageDirectory(QStringLiteral("/tmp/outer"));
        {
            ServiceOwner inner;
            QCOMPARE(&ServiceOwner::current(), &inner);
            QCOMPARE(ServiceOwner::get<Counter>().value, 0);
            // The storage directory follows the current owner too: the inner one must not see the
            // outer path.
            QCOMPARE(platform::storageDirectory() == QStringLiteral("/tmp/outer"), false);
            platform::setStorageDirectory(QStringLiteral("/tmp/inner"));
            ServiceOwner::get<Counter>().value = 2;
        }
        QCOMPARE(&ServiceOwner::current(), &outer);
        QCOMPARE(ServiceOwner::get<Counter>().value, 1);
        QCOMPARE(platform::storageDirectory(), QStringLiteral("/tmp/outer"));
    }

    void newestSlotGoesFirst() {
        g_log.clear();
        {
            ServiceOwner owner;
            ServiceOwner::get<Older>();
            ServiceOwner::get<Newer>();
        }
        QCOMPARE(g_log, (QStringList{"newer", "older"}));
    }

    // Code with no owner of its own still gets services, which outlive every owner made later.
    void fallbackServesCodeWithoutOwner() {
        // No owner is alive here, so current() returns the fallback. Its 7 must stay hidden while
        // an owner exists, where a fresh Counter starts at 0.
        ServiceOwner& fallback = ServiceOwner::current();
        fallback.slot<Counter>().value = 7;
        {
            ServiceOwner owner;
            QCOMPARE(ServiceOwner::get<Counter>().value, 0);
        }
        QCOMPARE(&ServiceOwner::current(), &fallback);
        QCOMPARE(ServiceOwner::get<Counter>().value, 7);
    }
};

QTEST_GUILESS_MAIN(TestServiceOwner)
#include "tst_serviceowner.moc"
