/*
 * Sends commands through a recording transport and checks what the JSON responder makes of each
 * reply or fault: a result event, a JSON fault or a generic fault. Exchange does a whole round
 * trip in its constructor: it attaches a probe, makes the call, answers through the captured
 * responder and waits for the outcome. Replies whose content has to be decoded into a record are
 * answered after a pause, so those tests must keep the event loop turning, while the others are
 * answered before the transport's delivery returns. Two file-wide counters tell whether the
 * transformer and reviver ran, and init() clears them before each test row.
 */
#include "client/api/AppVersion.h"
#include "client/api/CallMode.h"
#include "client/api/JsonCommand.h"
#include "client/api/MiraboApi.h"
#include "client/api/internal/IReviver.h"
#include "client/api/internal/ITransformer.h"
#include "client/api/internal/http/JsonResponder.h"
#include "client/event/AddEvents.h"
#include "client/event/FaultEvents.h"
#include "client/event/NoPayloadEvents.h"
#include "client/event/PageEvents.h"
#include "client/event/RespondToFlashcardsBatchEvent.h"
#include "client/model/ResultLists.h"
#include "client/model/SmallResults.h"
#include "client/utils/json/JsonTree.h"
#include "platform/store/Compression.h"
#include "support/CommandProbe.h"
#include "support/LogRecorder.h"
#include "support/RecordingMiraboApi.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace client;
using platform::LogLevel;
using testsupport::CommandProbe;
using testsupport::LogRecorder;
using testsupport::RecordingMiraboApi;

namespace {

// File-wide because the transformer and reviver are made inside TestCall's constructor, where a
// test cannot reach the objects themselves, and because their methods are const.
int s_transforms = 0;
int s_revivals = 0;

// Renames "nm" to "name" and counts its runs.
class CountingTransformer final : public ITransformer {
public:
    // Works on a copy, since replace() changes the array it is called on. The reply
    // {"id":7,"nm":"A"} becomes {"id":7,"name":"A"}, so a record with the name "A" proves that
    // this ran before the record was filled.
    QByteArray transform(const QByteArray& text) const override {
        ++s_transforms;
        return QByteArray(text).replace("\"nm\":", "\"name\":");
    }
};

class CountingReviver final : public IReviver {
public:
    // Leaves the tree as it is. The count alone shows whether decoding got as far as this step.
    void revive(JsonTree&) const override { ++s_revivals; }
};

// A JSON call of any data class, sent as getFolders.
class TestCall final : public JsonCommand {
public:
    // With an empty type the event keeps the one fixed by its class, while a given type takes its
    // place. resultEventTypeOrFixedType() covers both cases.
    TestCall(QMetaType dataType, const ResultEventClass& eventClass, QString type = {})
        : JsonCommand(dataType, eventClass, std::make_shared<CountingReviver>(),
                      std::make_shared<CountingTransformer>(), std::move(type)) {}

protected:
    // The transport keeps the responder it gets here, which lets a test choose when to answer, and
    // with what, through api.last().responder.
    void doCall(MiraboApi& api) override { api.getFolders(responder(), 0, 0, {}); }
};

std::shared_ptr<TestCall> foldersCall() {
    return std::make_shared<TestCall>(QMetaType::fromType<Folders>(), resultEventClass<GetFoldersEvent>(),
                                      GetFoldersEvent::GET_FOLDERS);
}

// Adds the ETag header only for a valid variant. Without one the header is missing altogether
// rather than empty, and etagKeyOnObjects() depends on that difference.
RpcResultEvent reply(qint32 status, QByteArray body, QVariant etag = {}) {
    RpcResultEvent r;
    r.statusCode = status;
    r.body = std::move(body);
    if (etag.isValid())
        r.headers.insert(QStringLiteral("ETag"), etag);
    return r;
}

// The content is a variant because the responder looks at its type: nothing, bytes and text have
// to be told apart by the tests.
RpcFaultEvent faultEvent(qint32 status, QString code, QString text, QVariant content) {
    RpcFaultEvent f;
    f.statusCode = status;
    f.fault.faultCode = std::move(code);
    f.fault.faultString = std::move(text);
    f.fault.content = std::move(content);
    return f;
}

// Sends the command, answers it, and waits until it has passed its outcome on.
struct Exchange {
    // The order of these members matters. The probe is built from *command, so command must be
    // declared before it, and since members are destroyed in reverse, api and command are still
    // there when the probe goes.
    RecordingMiraboApi api;
    std::shared_ptr<QuarnCommand> command;
    CommandProbe probe;
    bool answeredInside = false; // within the transport's delivery
    qint64 deliveredAfter = -1;  // ms from the reply to the command event

    // The probe attaches before the call, as an outcome delivered inside result() would otherwise
    // be missed. If no outcome comes within 2 seconds, the waiting macro by default records a
    // failure and returns from this constructor only. deliveredAfter then stays -1 and the test
    // body runs on, which is why tests check the event pointer before they use it.
    Exchange(std::shared_ptr<QuarnCommand> cmd, const RpcResultEvent& event)
        : command(std::move(cmd)), probe(*command) {
        command->call(api, CallMode::REQUIRED);
        QElapsedTimer clock;
        clock.start();
        api.last().responder->result(event);
        // Has to be read before the wait below. That wait turns the event loop, and a delayed
        // outcome would then look like one given at once.
        answeredInside = probe.answered();
        QTRY_VERIFY_WITH_TIMEOUT(probe.answered(), 2000);
        deliveredAfter = clock.elapsed();
    }
};

} // namespace

class TestJsonResponder : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The count of ongoing requests belongs to the class, not to one responder, so a test that
        // stopped halfway could otherwise hand its count on to the next.
        MiraboResponder::resetCounters();
        s_transforms = 0;
        s_revivals = 0;
    }
    // The descriptor reader is a process-wide setting that snapshotBuildsLogTheReply() installs.
    // Clearing it here works even if that test fails before its end.
    void cleanup() { AppVersion::setDescriptorReader(nullptr); }

    // Follows one good reply all the way. It is unanswered when result() returns, and the event
    // comes no sooner than DECODE_DELAY_MS later. The ETag header ends up in the record's etag
    // with its quotes kept, and transformer and reviver have each run once.
    void resultAfterTheDecodingPause() {
        Exchange x(foldersCall(), reply(200, R"({"count":1,"items":[{"id":7,"nm":"A"}]})", "\"v1\""));
        QVERIFY(!x.answeredInside);
        QVERIFY2(x.deliveredAfter >= JsonResponder::DECODE_DELAY_MS, qPrintable(QString::number(x.deliveredAfter)));
        auto* event = x.probe.causeAs<GetFoldersEvent>();
        QVERIFY(event);
        QCOMPARE(event->type(), QStringLiteral("getFolders"));
        QVERIFY(event->bubbles());
        const Folders folders = event->result();
        QCOMPARE(folders.count, 1u);
        QCOMPARE(folders.etag, QStringLiteral("\"v1\""));
        QCOMPARE(folders.items.size(), 1);
        QCOMPARE(folders.items[0].id, 7u);
        QCOMPARE(folders.items[0].name, QStringLiteral("A"));
        QCOMPARE(s_transforms, 1);
        QCOMPARE(s_revivals, 1);
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
    }

    void etagKeyOnObjects() {
        // An untyped reply keeps every key, etag among them, present without a value when the
        // reply named none.
        auto call = std::make_shared<TestCall>(QMetaType::fromType<QVariant>(),
                                               resultEventClass<RespondToFlashcardsBatchEvent>());
        Exchange x(call, reply(200, R"({"7_13":"ok"})"));
        auto* event = x.probe.causeAs<RespondToFlashcardsBatchEvent>();
        QVERIFY(event);
        const QVariantMap map = x.probe.result().toMap();
        QVERIFY(map.contains(QStringLiteral("etag")));
        QVERIFY(map.value(QStringLiteral("etag")).isNull());
        // The payload names are taken from the keys of the reply, and the added etag key must not
        // show up among them: {"7_13":"ok"} gives just "7_13", although the map now holds two
        // keys.
        QCOMPARE(event->payloads(), QStringList{QStringLiteral("7_13")});

        // A list reply gets nothing.
        auto listCall = std::make_shared<TestCall>(QMetaType::fromType<QVariant>(),
                                                   resultEventClass<GetFoldersEvent>());
        // An ETag is sent this time, so its absence from the list cannot be put down to a missing
        // header.
        Exchange y(listCall, reply(200, R"(["a","b"])", "e"));
        QCOMPARE(y.probe.result().toList(), (QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void gzipAndByteOrderMark_data() {
        QTest::addColumn<QByteArray>("body");
        const QByteArray json = R"({"count":2,"items":[]})";
        QTest::newRow("plain") << json;
        QTest::newRow("gzip") << platform::gzipCompress(json);
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + json;
        // This row fixes the order of two steps. The mark lies inside the compressed data, so it
        // can be dropped only after unzipping; looking for it in the raw body alone would leave it
        // in front of the JSON.
        QTest::newRow("gzip with byte-order mark") << platform::gzipCompress(QByteArray("\xEF\xBB\xBF") + json);
    }
    void gzipAndByteOrderMark() {
        QFETCH(QByteArray, body);
        Exchange x(foldersCall(), reply(200, body));
        auto* event = x.probe.causeAs<GetFoldersEvent>();
        QVERIFY(event);
        QCOMPARE(event->result().count, 2u);
    }

    // A command with the data type EmptyObject expects no content, but what arrives instead is
    // logged and does not turn the result into a fault. The status and the body are judged
    // separately, the status first: 200 with a gzipped "[]" gives two warnings, 204 with {"id":1}
    // only the one about the body. The body is quoted in its unzipped form.
    void emptyObject_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("204, nothing") << 204 << QByteArray() << QStringList{};
        QTest::newRow("200, nothing") << 200 << QByteArray()
                                      << QStringList{"Assumed no content but received status code 200"};
        QTest::newRow("204 with a body") << 204 << QByteArray("{\"id\":1}")
                                         << QStringList{"Assumed no content but received {\"id\":1}"};
        QTest::newRow("200, gzip body") << 200 << platform::gzipCompress("[]")
                                        << QStringList{"Assumed no content but received status code 200",
                                                       "Assumed no content but received []"};
    }
    void emptyObject() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, warnings);
        // Must exist before the exchange is built, because the reply is delivered, and the
        // warnings logged, inside that constructor.
        LogRecorder log({QStringLiteral("api.JsonResponder")});
        auto call = std::make_shared<TestCall>(QMetaType::fromType<EmptyObject>(), resultEventClass<LogInEvent>());
        Exchange x(call, reply(status, body));
        // Nothing to decode: delivered at once, and no transformer runs.
        QVERIFY(x.answeredInside);
        QVERIFY(x.probe.causeAs<LogInEvent>());
        QVERIFY(x.probe.cause()->bubbles());
        QCOMPARE(x.probe.result().metaType(), QMetaType::fromType<EmptyObject>());
        QCOMPARE(log.messages(LogLevel::Warn), warnings);
        QCOMPARE(s_transforms, 0);
    }

    // An empty body with status 200 is still a result: the command's own event arrives at once,
    // but its data is an invalid variant. The same empty body with status 502 ends in a generic
    // fault, as errorTextThatIsNoErrorBody() shows.
    void emptyText() {
        LogRecorder log({QStringLiteral("api.JsonResponder")});
        Exchange x(foldersCall(), reply(200, {}));
        QVERIFY(x.answeredInside);
        auto* event = x.probe.causeAs<GetFoldersEvent>();
        QVERIFY(event);
        QVERIFY(!event->data().isValid());
        QCOMPARE(log.messages(LogLevel::Warn),
                 QStringList{"WARNING!!! Received an empty string - Constructing client::GetFoldersEvent with null value"});
    }

    // Each row has an error status and a JSON object that names its error. Only the name
    // "validation_error" leads to the richer fault with error_data; the status does not decide
    // that in the test's expectations.
    void errorBodies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("validation");
        QTest::newRow("404 invalid_user")
            << 404 << QByteArray(R"({"error":"invalid_user","error_code":12,"error_text":"No such user"})")
            << "invalid_user" << false;
        QTest::newRow("599") << 599 << QByteArray(R"({"error":"obsolete"})") << "obsolete" << false;
        QTest::newRow("400 validation_error")
            << 400
            << QByteArray(R"({"error":"validation_error","error_code":3,"error_text":"Bad",)"
                          R"("error_data":{"email":"taken"}})")
            << "validation_error" << true;
        QTest::newRow("gzip error body") << 403 << platform::gzipCompress(R"({"error":"forbidden"})") << "forbidden"
                                         << false;
    }
    void errorBodies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(bool, validation);
        Exchange x(foldersCall(), reply(status, body, "etag-1"));
        QVERIFY(!x.answeredInside);
        QVERIFY(x.deliveredAfter >= JsonResponder::DECODE_DELAY_MS);
        auto* fault = x.probe.causeAs<JsonFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->type(), QStringLiteral("biz.ombrel.jsonFault"));
        QVERIFY(fault->bubbles());
        QVERIFY(!fault->cancelable());
        QCOMPARE(fault->fault().error, error);
        // ValidationFaultEvent derives from JsonFaultEvent, so the pointer check above passes for
        // both kinds and this cast tells them apart. The static_cast below relies on it: a
        // mismatch returns from the test here.
        QCOMPARE(bool(dynamic_cast<ValidationFaultEvent*>(fault)), validation);
        if (validation) {
            auto* v = static_cast<ValidationFaultEvent*>(fault);
            QCOMPARE(v->validationFault().error_data.value(QStringLiteral("email")).toString(), QStringLiteral("taken"));
            // The command's result carries the same kind of record as the event. value<T>() gives
            // a default-made record when the variant holds an unrelated type, so comparing a field
            // with its sent value is what shows that the type is right.
            QCOMPARE(x.probe.result().value<ValidationFault>().error_code, 3u);
        } else {
            QCOMPARE(x.probe.result().value<Fault>().error, error);
        }
        // No transformer or reviver runs over an error body.
        QCOMPARE(s_transforms, 0);
        QCOMPARE(s_revivals, 0);
    }

    // The reply's own status is not kept in these rows. A page sent with 404 and an empty body
    // sent with 502 both give status 500 and the fault code "500", with the body's text as the
    // fault string. As there is no record to decode, the fault comes without the pause.
    void errorTextThatIsNoErrorBody_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("HTML page") << 500 << QByteArray("<html><body>Internal error</body></html>");
        QTest::newRow("HTML with 404") << 404 << QByteArray("<h1>Not found</h1>");
        QTest::newRow("empty") << 502 << QByteArray();
        // Valid JSON, but no object: no error record can be read from it.
        QTest::newRow("JSON list") << 400 << QByteArray(R"(["error"])");
        QTest::newRow("JSON text") << 400 << QByteArray(R"("error")");
    }
    void errorTextThatIsNoErrorBody() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        Exchange x(foldersCall(), reply(status, body));
        QVERIFY(x.answeredInside);
        auto* fault = x.probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->statusCode(), 500);
        QCOMPARE(fault->fault().faultCode, QStringLiteral("500"));
        QCOMPARE(fault->fault().faultString, QString::fromUtf8(body));
        QVERIFY(fault->bubbles());
    }

    // A long error body (an error page, a runaway reply) is not echoed whole: the fault's text and
    // every log line show its start and its length.
    void longErrorBodiesAreCutWhereShown_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asFaultContent");
        // 6 bytes of opening tag, 200000 of filling and 7 of closing tag make 200013, so the fault
        // text of the "error page" row has to end in "(200013 bytes in all)".
        const QByteArray page = "<html>" + QByteArray(200000, 'x') + "</html>";
        QTest::newRow("error page") << 502 << page << false;
        // This letter takes two bytes in UTF-8, so 100000 characters are 200000 bytes, and the
        // note at the end of the fault text must give the bytes. The first 100 characters, which
        // have to survive the cut, take up 200 bytes.
        QTest::newRow("error page, not ASCII") << 500 << QString(100000, QChar(0x017C)).toUtf8() << false;
        QTest::newRow("an empty reply that is not") << 204 << page << false;
        QTest::newRow("the content of a transport fault") << 502 << page << true;
    }
    void longErrorBodiesAreCutWhereShown() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, asFaultContent);
        LogRecorder log({QStringLiteral("*")});
        // Status 204 picks the row whose command expects no content. That one ends in a result
        // event, so there is no fault to look at and its long body can be seen only in the log.
        const bool empty = status == 204;
        auto call = empty ? std::make_shared<TestCall>(QMetaType::fromType<EmptyObject>(), resultEventClass<LogInEvent>())
                          : foldersCall();
        // Done by hand because Exchange can answer only with result(), and one row here has to
        // answer with fault().
        CommandProbe probe(*call);
        RecordingMiraboApi api;
        call->call(api, CallMode::REQUIRED);
        if (asFaultContent)
            api.last().responder->fault(faultEvent(status, "Server.Error.Request", "HTTP request error",
                                                   QString::fromUtf8(body)));
        else
            api.last().responder->result(reply(status, body));
        QTRY_VERIFY(probe.answered());
        const QString start = QString::fromUtf8(body).left(100);
        if (!empty) {
            auto* fault = probe.causeAs<GenericFaultEvent>();
            QVERIFY(fault);
            const QString shown = fault->fault().message();
            QVERIFY2(shown.size() < 1000, qPrintable(QString::number(shown.size())));
            // In a transport fault the long text is the content, while the fault string is the
            // transport's own "HTTP request error". For that row only the length of the whole
            // message is limited.
            if (!asFaultContent) {
                QVERIFY(fault->fault().faultString.startsWith(start));
                QVERIFY(fault->fault().faultString.endsWith(QStringLiteral("(%1 bytes in all)").arg(body.size())));
            }
        }
        bool shownInLog = false;
        for (const platform::LogEvent& e : log.events()) {
            QVERIFY2(e.message.size() < 2000, qPrintable(e.message.left(200)));
            shownInLog = shownInLog || e.message.contains(start);
        }
        // Reads as "if the row is the 204 one, the log must show the start of the body". The other
        // rows pass either way, since their text is checked in the fault.
        QVERIFY(shownInLog || !empty);
    }

    // Replies that cannot be read end the command with a fault instead of an exception.
    void unreadableReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("invalid JSON") << 200 << QByteArray("{\"count\":") << true;
        QTest::newRow("HTML instead of JSON") << 200 << QByteArray("<html></html>") << true;
        QByteArray gzip = platform::gzipCompress(R"({"count":1,"items":[]})");
        // A gzip stream ends in 8 bytes of checksum and length. Taking 5 away leaves the
        // compressed data whole but its end incomplete, so even a text that could be unpacked in
        // full must be refused.
        QTest::newRow("truncated gzip") << 200 << gzip.left(gzip.size() - 5) << true;
        QTest::newRow("truncated gzip error body") << 500 << gzip.left(12) << true;
        // Decoding fails during the pause: a text where the page's item list stands.
        QTest::newRow("does not fit the record") << 200 << QByteArray(R"({"items":"none"})") << false;
        QTest::newRow("text for a record") << 200 << QByteArray(R"("folders")") << false;
    }
    void unreadableReplies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, atOnce);
        LogRecorder log({QStringLiteral("api.JsonResponder")}, LogLevel::Warn);
        Exchange x(foldersCall(), reply(status, body));
        QCOMPARE(x.answeredInside, atOnce);
        QCOMPARE(x.probe.outcomes.size(), size_t(1));
        auto* fault = x.probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->fault().faultCode, RpcFault::DECODE_FAILED);
        QVERIFY(!fault->fault().faultString.isEmpty());
        // The fault keeps the status that came with the reply, even a 200. This differs from an
        // error page, which is reported as 500 whatever its status was, so the fault code is what
        // marks a reply as unreadable.
        QCOMPARE(fault->statusCode(), status);
        QVERIFY(!fault->fault().message().isEmpty());
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        QVERIFY(log.messages(LogLevel::Warn).join('\n').contains(QLatin1String("Could not read the reply")));
        // Nothing is delivered a second time.
        QTest::qWait(2 * JsonResponder::DECODE_DELAY_MS);
        // After twice the pause, a decoding left scheduled by mistake would have fired and added a
        // second outcome.
        QCOMPARE(x.probe.outcomes.size(), size_t(1));
    }

    // A transport fault whose content is a text with an error record is handled like an error
    // reply: it is decoded after the pause and passed on as a JSON fault. The listener gets
    // "invalid_password" from the content, not the "401" and "fault" of the transport.
    void faultWithErrorText() {
        auto command = foldersCall();
        CommandProbe probe(*command);
        RecordingMiraboApi api;
        command->call(api, CallMode::REQUIRED);
        api.last().responder->fault(
            faultEvent(401, "401", "fault", QStringLiteral(R"({"error":"invalid_password","error_text":"No"})")));
        QVERIFY(!probe.answered());
        QTRY_VERIFY(probe.answered());
        auto* fault = probe.causeAs<JsonFaultEvent>();
        QVERIFY(fault);
        QCOMPARE(fault->fault().error, QStringLiteral("invalid_password"));
        QCOMPARE(s_transforms, 0);
    }

    void faultWithoutUsableContent_data() {
        QTest::addColumn<QVariant>("content");
        QTest::newRow("none") << QVariant();
        // Bytes are not looked into. Although this content would parse as an error record, only a
        // text counts, so the transport's fault is passed on unchanged.
        QTest::newRow("bytes") << QVariant(QByteArray(R"({"error":"x"})"));
        QTest::newRow("text without the word") << QVariant(QStringLiteral("Bad gateway"));
        QTest::newRow("text that is no JSON") << QVariant(QStringLiteral("an error occurred"));
    }
    void faultWithoutUsableContent() {
        QFETCH(QVariant, content);
        LogRecorder log({QStringLiteral("api.JsonResponder")}, LogLevel::Warn);
        auto command = foldersCall();
        CommandProbe probe(*command);
        RecordingMiraboApi api;
        command->call(api, CallMode::REQUIRED);
        RpcFaultEvent event = faultEvent(502, "Server.Error.Request", "HTTP request error", content);
        // The detail and the header carry a password and a token so that the checks at the end can
        // show that the warning names the fault code but neither of these.
        event.fault.faultDetail = QStringLiteral("POST login=u&password=s3cret");
        event.headers.insert(QStringLiteral("Authorization"), QStringLiteral("tok123+dev"));
        api.last().responder->fault(event);
        QVERIFY(probe.answered());
        auto* fault = probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        // The type has to be tested as well as the word. A byte array converts to a string too, so
        // toString() alone would count the "bytes" row as an error body.
        const bool errorBody = content.metaType() == QMetaType::fromType<QString>()
                               && content.toString().contains(QLatin1String("error"));
        if (errorBody) {
            // A text with the word "error" is taken as an error body; this one is no JSON.
            QCOMPARE(fault->statusCode(), 500);
            QCOMPARE(fault->fault().faultString, content.toString());
            return;
        }
        // The transport's fault arrives whole, with its status 502 and the detail included. What
        // is left out of the log is still there for the listener.
        QCOMPARE(fault->fault(), event.fault);
        QCOMPARE(fault->statusCode(), 502);
        QCOMPARE(probe.result().value<RpcFault>(), event.fault);
        const QStringList warnings = log.messages(LogLevel::Warn);
        QCOMPARE(warnings.value(0), QStringLiteral("no fault content"));
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings[1].contains(QLatin1String("Server.Error.Request")));
        QVERIFY2(!warnings[1].contains(QLatin1String("s3cret")), qPrintable(warnings[1]));
        QVERIFY2(!warnings[1].contains(QLatin1String("tok123")), qPrintable(warnings[1]));
    }

    void snapshotBuildsLogTheReply_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withText");
        // The label decides whether the reply's text may follow the timing in the log: it does for
        // "2.0-dev" and does not for "2.0". The number of debug lines is the same for both.
        QTest::newRow("dev") << "2.0-dev" << true;
        QTest::newRow("release") << "2.0" << false;
    }
    void snapshotBuildsLogTheReply() {
        QFETCH(QString, label);
        QFETCH(bool, withText);
        // Static so that the reader, a lambda without captures, can use it, and so that it still
        // exists if the reader is asked after this function has returned but before cleanup()
        // removes it.
        static QString s_label;
        s_label = label;
        AppVersion::setDescriptorReader([] { return s_label; });
        LogRecorder log({QStringLiteral("api.JsonResponder")});
        Exchange x(foldersCall(), reply(200, platform::gzipCompress(R"({"count":4})")));
        const QStringList debug = log.messages(LogLevel::Debug);
        // The lines are checked by position: unzipping, the event class, then two timings. A
        // further debug line in this log category would shift them and has to be added here too.
        QCOMPARE(debug.size(), 4);
        QVERIFY(debug[0].startsWith(QLatin1String("ungzipped in ")));
        QCOMPARE(debug[0].endsWith(QLatin1String(":\n{\"count\":4}")), withText);
        QCOMPARE(debug[1], QStringLiteral("Constructing client::GetFoldersEvent from JSON"));
        QVERIFY(debug[2].startsWith(QLatin1String("Objectified in in ")));
        QVERIFY(debug[3].startsWith(QLatin1String("Decoded in ")));
    }

    void answeredWhenNobodyElseHoldsIt() {
        // The transport lets go of the responder right after handing it the reply, and the
        // caller of the command may be gone too: the pending decoding still answers.
        bool called = false;
        {
            RecordingMiraboApi api;
            auto command = foldersCall();
            // The flag lives outside the block because the callback writes to it during the wait
            // below, when api and command have already gone out of scope. The callback itself has
            // to be kept alive by the pending decoding.
            command->addCallback([&called](GetFoldersEvent& e) { called = e.result().count == 9; });
            command->call(api, CallMode::BACKGROUND);
            api.last().responder->result(reply(200, R"({"count":9})"));
        }
        QTRY_VERIFY(called);
    }

    void resultEventTypeOrFixedType() {
        // The type given to the command replaces the usual one of the event class. The event is
        // still a GetFoldersEvent, but a listener for "getFolders" would not be called for it.
        auto typed = std::make_shared<TestCall>(QMetaType::fromType<Folders>(), resultEventClass<GetFoldersEvent>(),
                                                QStringLiteral("getFoldersBackground"));
        Exchange x(typed, reply(200, R"({"count":0})"));
        QCOMPARE(x.probe.cause()->type(), QStringLiteral("getFoldersBackground"));

        // No type is given, so the event falls back on "addFolder", fixed by its class. The
        // reply's status 201 is taken as success just as 200 is.
        auto untyped = std::make_shared<TestCall>(QMetaType::fromType<Id>(), resultEventClass<AddFolderEvent>());
        Exchange y(untyped, reply(201, R"({"id":42})"));
        auto* event = y.probe.causeAs<AddFolderEvent>();
        QVERIFY(event);
        QCOMPARE(event->type(), QStringLiteral("addFolder"));
        QCOMPARE(event->id().id, 42u);
    }

    // The property gives the qualified name of the type as text, while the method gives the meta
    // type itself. As the property cannot be written, setProperty() cannot change what a reply is
    // decoded into.
    void resultDataTypeProperty() {
        auto call = foldersCall();
        QCOMPARE(call->property("resultDataType").toString(), QStringLiteral("client::Folders"));
        QCOMPARE(call->resultDataType(), QMetaType::fromType<Folders>());
        const QMetaObject* meta = call->metaObject();
        QVERIFY(!meta->property(meta->indexOfProperty("resultDataType")).isWritable());
    }
};

QTEST_GUILESS_MAIN(TestJsonResponder)
#include "tst_jsonresponder.moc"
