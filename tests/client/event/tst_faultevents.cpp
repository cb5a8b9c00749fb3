/*
 * Checks the events that carry a failure to listeners: their type strings, default flags, the
 * record they hold and what a clone keeps. A plain JSON fault and a validation fault share one
 * type string, so a listener for that string hears both, while a listener bound to a class hears
 * just its own kind. The generic fault has its own type and adds a status code. RemoteEvent is
 * checked last, for its type texts and its flags.
 */
#include "client/event/FaultEvents.h"
#include "client/event/RemoteEvent.h"
#include "platform/events/EventDispatcher.h"

#include <QtTest>

using namespace client;
using platform::Event;

class TestFaultEvents : public QObject {
    Q_OBJECT
private slots:
    void validationFault() {
        ValidationFault body;
        body.error = Fault::VALIDATION_ERROR;
        body.error_code = 12;
        body.error_data = {{"name", "too short"}};
        const ValidationFaultEvent event(body, true);
        QCOMPARE(event.type(), JsonFaultEvent::JSON_FAULT);
        QCOMPARE(event.type(), QStringLiteral("biz.ombrel.jsonFault"));
        // Addresses are compared, not values: the base accessor must look at the same validation
        // record and not at a sliced copy. The casts give both pointers one type for QCOMPARE.
        QCOMPARE(static_cast<const void*>(&event.fault()), static_cast<const void*>(&event.validationFault()));
        QCOMPARE(event.validationFault().error_data, (QVariantMap{{"name", "too short"}}));
        QCOMPARE(event.fault().error_code, 12u);
        QVERIFY(event.bubbles());
        QVERIFY(!event.cancelable());
        // A copy keeps the class and the very record.
        const auto copy = event.clone();
        auto* copied = dynamic_cast<ValidationFaultEvent*>(copy.get());
        QVERIFY(copied);
        QCOMPARE(&copied->validationFault(), &event.validationFault());
    }

    void defaults_data() {
        QTest::addColumn<bool>("generic");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("bubbles");
        QTest::addColumn<bool>("cancelable");
        QTest::newRow("json") << false << "biz.ombrel.jsonFault" << false << false;
        // The defaults are opposite: unless told otherwise a generic fault bubbles and can be
        // cancelled, a JSON fault does neither.
        QTest::newRow("generic") << true << "biz.ombrel.genericFault" << true << true;
    }
    void defaults() {
        QFETCH(bool, generic);
        QFETCH(QString, type);
        QFETCH(bool, bubbles);
        QFETCH(bool, cancelable);
        std::unique_ptr<QuarnFaultEvent> event;
        if (generic)
            event = std::make_unique<GenericFaultEvent>(RpcFault{});
        else
            event = std::make_unique<JsonFaultEvent>(Fault{});
        QCOMPARE(event->type(), type);
        QCOMPARE(event->bubbles(), bubbles);
        QCOMPARE(event->cancelable(), cancelable);
    }

    void genericFault() {
        // With no status passed the event reports -1, which cannot be mistaken for an HTTP status.
        QCOMPARE(GenericFaultEvent(RpcFault{}).statusCode(), -1);
        RpcFault fault;
        fault.faultCode = "500";
        fault.faultString = "<html>down</html>";
        const GenericFaultEvent event(fault, 500);
        QCOMPARE(event.statusCode(), 500);
        const auto copy = event.clone();
        // A cast to a reference throws std::bad_cast if the clone is of another class, so no null
        // check is needed here.
        auto& copied = dynamic_cast<GenericFaultEvent&>(*copy);
        QCOMPARE(copied.type(), GenericFaultEvent::GENERIC_FAULT);
        QCOMPARE(copied.fault(), fault);
        QCOMPARE(copied.statusCode(), 500);
        QVERIFY(copied.fault().message().contains("<html>down</html>"));
        QCOMPARE(RpcFault{}.message(), QString());
    }

    void oneListenerForBothJsonFaults() {
        platform::EventDispatcher context;
        int json = 0, validation = 0;
        auto h1 = context.addEventListener(JsonFaultEvent::JSON_FAULT, [&](Event&) { ++json; });
        // Same type string as above, but filtered by class. Of the two events sent below, the
        // first listener counts both and this one counts the ValidationFaultEvent alone, hence 2
        // and 1.
        auto h2 = context.addTypedListener<ValidationFaultEvent>(JsonFaultEvent::JSON_FAULT,
                                                                 [&](ValidationFaultEvent&) { ++validation; });
        Fault plain;
        plain.error = Fault::INVALID_USER;
        context.dispatchEvent(std::make_shared<JsonFaultEvent>(plain, true));
        context.dispatchEvent(std::make_shared<ValidationFaultEvent>(ValidationFault{}, true));
        QCOMPARE(json, 2);
        QCOMPARE(validation, 1);
    }

    void remoteEvents_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("WORKING") << RemoteEvent::WORKING << "serverWorning";
        QTest::newRow("DONE") << RemoteEvent::DONE << "serverDone";
        QTest::newRow("VIOLATION") << RemoteEvent::VIOLATION << "serverViolation";
    }
    void remoteEvents() {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QCOMPARE(type, text);
        const RemoteEvent event(type);
        QVERIFY(!event.bubbles());
        QVERIFY(!event.cancelable());
        QVERIFY(!RemoteEvent(type, true).cancelable());
        // The clone is a temporary that lives to the end of this expression, so the raw pointer
        // must not be kept beyond it.
        QVERIFY(dynamic_cast<RemoteEvent*>(event.clone().get()));
    }
};

QTEST_GUILESS_MAIN(TestFaultEvents)
#include "tst_faultevents.moc"
