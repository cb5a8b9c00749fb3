/*
 * Exercises SecretStore against a live keyring: writing, reading and removing secrets, the order
 * of answers, the time limit, and destruction with an operation pending. The store answers through
 * callbacks run from the event loop, so readNow, writeNow and removeNow start one operation and
 * keep the loop going until its answer is in. m_store and m_service are set once in initTestCase
 * and shared by the tests, which is why those that write a key also remove it.
 */
#include "platform/store/SecretStore.h"

#include "support/LogRecorder.h"

#include <QtTest>

#include <optional>

using namespace platform;

namespace {

// Waits for the answer of one operation.
SecretStore::ReadResult readNow(SecretStore& store, const QString& key) {
    // Empty until the callback runs. QTest::qWaitFor processes events while it polls, which is
    // what lets the callback run at all.
    std::optional<SecretStore::ReadResult> got;
    store.read(key, [&got](const SecretStore::ReadResult& r) { got = r; });
    // QVERIFY leaves by a plain return and can't be used in a function with a result, hence the
    // direct call to qFail. That call records the failure without leaving this function, so a
    // value is still needed below.
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, 15000))
        QTest::qFail("no answer", __FILE__, __LINE__);
    return got.value_or(SecretStore::ReadResult{});
}

SecretStore::Status writeNow(SecretStore& store, const QString& key, const QString& secret) {
    std::optional<SecretStore::Status> got;
    store.write(key, secret, [&got](SecretStore::Status s) { got = s; });
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, 15000))
        QTest::qFail("no answer", __FILE__, __LINE__);
    // After a timeout the result is Unavailable, so a caller that compares with Ok fails as well.
    return got.value_or(SecretStore::Status::Unavailable);
}

SecretStore::Status removeNow(SecretStore& store, const QString& key) {
    std::optional<SecretStore::Status> got;
    store.remove(key, [&got](SecretStore::Status s) { got = s; });
    if (!QTest::qWaitFor([&got] { return got.has_value(); }, 15000))
        QTest::qFail("no answer", __FILE__, __LINE__);
    return got.value_or(SecretStore::Status::Unavailable);
}

} // namespace

// Runs against the platform's real store: ./test starts a D-Bus session with an unlocked keyring.
class TestSecretStore : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<SecretStore> m_store;
    QString m_service;

private slots:
    void initTestCase() {
        // A skip in initTestCase skips all test functions, so none of them runs with m_store still
        // null.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no D-Bus session; ./test starts one with an unlocked keyring");
        // The process id keeps two runs on the same keyring from seeing each other's entries.
        m_service = QStringLiteral("flashcards-test-%1").arg(QCoreApplication::applicationPid());
        m_store = SecretStore::keychain(m_service);
    }

    void writeReadRemove() {
        const QString key = QStringLiteral("ala");
        QCOMPARE(writeNow(*m_store, key, QStringLiteral("first")), SecretStore::Status::Ok);
        QCOMPARE(writeNow(*m_store, key, QStringLiteral("zażółć gęślą jaźń ✓")), SecretStore::Status::Ok);
        const auto read = readNow(*m_store, key);
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QCOMPARE(read.secret, QStringLiteral("zażółć gęślą jaźń ✓"));

        QCOMPARE(removeNow(*m_store, key), SecretStore::Status::Ok);
        QCOMPARE(readNow(*m_store, key).status, SecretStore::Status::NotFound);
    }

    void keysAreSeparate() {
        QCOMPARE(writeNow(*m_store, QStringLiteral("a b"), QStringLiteral("1")), SecretStore::Status::Ok);
        QCOMPARE(writeNow(*m_store, QStringLiteral("a_b"), QStringLiteral("2")), SecretStore::Status::Ok);
        QCOMPARE(readNow(*m_store, QStringLiteral("a b")).secret, QStringLiteral("1"));
        QCOMPARE(readNow(*m_store, QStringLiteral("a_b")).secret, QStringLiteral("2"));
        QCOMPARE(removeNow(*m_store, QStringLiteral("a b")), SecretStore::Status::Ok);
        QCOMPARE(removeNow(*m_store, QStringLiteral("a_b")), SecretStore::Status::Ok);
    }

    void missingEntry() {
        QCOMPARE(readNow(*m_store, QStringLiteral("nobody")).status, SecretStore::Status::NotFound);
        // Removing what isn't there counts as done, while reading it gives NotFound.
        QCOMPARE(removeNow(*m_store, QStringLiteral("nobody")), SecretStore::Status::Ok);
    }

    void emptySecret() {
        // An empty secret is an entry like any other: the status Ok, not the text, tells it from a
        // missing one.
        QCOMPARE(writeNow(*m_store, QStringLiteral("empty"), QString()), SecretStore::Status::Ok);
        const auto read = readNow(*m_store, QStringLiteral("empty"));
        QCOMPARE(read.status, SecretStore::Status::Ok);
        QVERIFY(read.secret.isEmpty());
        QCOMPARE(removeNow(*m_store, QStringLiteral("empty")), SecretStore::Status::Ok);
    }

    // Operations asked one after the other without waiting answer in that order, and the last
    // one decides what the store holds.
    void answersFromTheLoopInOrder() {
        const QString key = QStringLiteral("ordered");
        // inCall is 1 while the three calls below are being made and 0 afterwards. The callbacks
        // and the zero-interval timer add it to handledInside, so the sum stays 0 only if no
        // callback or timer event ran inside write, remove or read.
        int inCall = 0;
        int handledInside = 0;
        QTimer timer;
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] { handledInside += inCall; });
        timer.start();
        QStringList answers;
        ++inCall;
        m_store->write(key, QStringLiteral("1"), [&](SecretStore::Status s) {
            handledInside += inCall;
            answers << QStringLiteral("write %1").arg(int(s));
        });
        m_store->remove(key, [&](SecretStore::Status s) {
            handledInside += inCall;
            answers << QStringLiteral("remove %1").arg(int(s));
        });
        m_store->read(key, [&](const SecretStore::ReadResult& r) {
            handledInside += inCall;
            answers << QStringLiteral("read %1").arg(int(r.status));
        });
        --inCall;
        QVERIFY(answers.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 3, 15000);
        // The numbers are the statuses as int: Ok is 0 and NotFound is 1. The read was asked after
        // the removal, so it must not find the secret written first.
        QCOMPARE(answers, (QStringList{"write 0", "remove 0", "read 1"}));
        QCOMPARE(handledInside, 0);
    }

    // An operation without an answer in time is Unavailable; the store goes on with the next.
    void noAnswerInTimeIsUnavailable() {
        testsupport::LogRecorder log({QStringLiteral("platform.SecretStore")});
        // The second argument is the time limit in milliseconds; at 0 it is meant to run out
        // before the keyring's answer arrives.
        auto impatient = SecretStore::keychain(m_service, 0);
        std::optional<SecretStore::Status> status;
        impatient->write(QStringLiteral("late"), QStringLiteral("x"), [&status](SecretStore::Status s) { status = s; });
        QTRY_VERIFY(status.has_value());
        QCOMPARE(*status, SecretStore::Status::Unavailable);
        QCOMPARE(log.messages(LogLevel::Info), QStringList{"The secret store did not answer a write within 0 ms"});
        QVERIFY(log.messages(LogLevel::Warn).isEmpty());
        // The job may still finish later; the store answers the next operation all the same.
        QCOMPARE(removeNow(*m_store, QStringLiteral("late")), SecretStore::Status::Ok);
    }

    void destroyedStoreAnswersNothing() {
        auto store = SecretStore::keychain(m_service);
        bool answered = false;
        store->read(QStringLiteral("nobody"), [&answered](const SecretStore::ReadResult&) { answered = true; });
        // The store is given up while its read is still pending. The 200 ms of event loop that
        // follow would deliver a late answer if one were still coming.
        store.reset();
        QTest::qWait(200);
        QVERIFY(!answered);
    }
};

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
