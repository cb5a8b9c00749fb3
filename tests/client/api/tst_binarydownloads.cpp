/*
 * Exercises the download commands from link to result event without a network. A command puts its
 * link into a binaryGet call on the recording API, the test feeds a reply or fault to the recorded
 * responder, and the probe shows the event and result that come out. BinaryDataCommand hands over
 * raw bytes, while LoadImage builds on it by completing relative links and decoding the body to a
 * picture. The site address and the request counters are shared between tests, so init() resets
 * both.
 */
#include "client/api/BinaryDataCommand.h"
#include "client/api/CallMode.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/UriEncoding.h"
#include "client/api/call/LoadImage.h"
#include "client/event/FaultEvents.h"
#include "client/model/SmallResults.h"
#include "support/CommandProbe.h"
#include "support/RecordingMiraboApi.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace client;
using testsupport::CommandProbe;
using testsupport::RecordingMiraboApi;

namespace {

// The warning travels as a bool under the Warning header, and the tests expect it back as the
// warning flag of the delivered data.
RpcResultEvent reply(qint32 status, QByteArray body, bool warning = false) {
    RpcResultEvent r;
    r.statusCode = status;
    r.body = std::move(body);
    r.headers.insert(QStringLiteral("Warning"), warning);
    return r;
}

// Encodes a one-colour picture in memory. QBuffer writes straight into bytes, so the array is
// complete once save() returns. The tests compare sizes and not pixels, which leaves room for
// JPEG's lossy coding.
QByteArray pictureBytes(const char* format, QSize size = {3, 2}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 20, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Sends the command through the recording API and hands the reply to the responder it got.
void answer(RecordingMiraboApi& api, QuarnCommand& command, const RpcResultEvent& event) {
    // This must come first, because it makes the API record the invocation whose responder is used
    // next.
    command.call(api, CallMode::REQUIRED);
    api.last().responder->result(event);
}

} // namespace

class TestBinaryDownloads : public QObject {
    Q_OBJECT
private slots:
    void init() {
        MiraboResponder::resetCounters();
        // siteBaseUrlIsASetting changes this global, so it is set again before every test to keep
        // relative links predictable.
        setSiteBaseUrl(QStringLiteral("https://site.example"));
    }

    void encodeUri_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("blank") << "https://h/a b.mp3" << "https://h/a%20b.mp3";
        // Each UTF-8 byte gets its own escape: ż is C5 BC, ó is C3 B3 and ł is C5 82, so three
        // letters become six escapes.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("/img/żółw.png") << "/img/%C5%BC%C3%B3%C5%82w.png";
        QTest::newRow("delimiters kept") << "http://u@h:80/p;x?q=1&r=+$,#frag" << "http://u@h:80/p;x?q=1&r=+$,#frag";
        QTest::newRow("marks kept") << "-_.!~*'()" << "-_.!~*'()";
        QTest::newRow("others escaped") << "a\"<>[]{}|\\^`b" << "a%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60b";
        // An escape that is there already stays as it is; encoding it again would request
        // another address.
        QTest::newRow("encoded already") << "https://h/a%20b%C4%85.png" << "https://h/a%20b%C4%85.png";
        QTest::newRow("lower-case escape") << "/a%2fb" << "/a%2fb";
        // A percent sign is left alone only when two hex digits follow. Here none do, so it
        // becomes %25; in the next row "%2" is one digit short and turns into "%252".
        QTest::newRow("lone percent") << "/100%" << "/100%25";
        QTest::newRow("percent, one digit") << "/a%2" << "/a%252";
        QTest::newRow("percent, no digits") << "/a%zz" << "/a%25zz";
        QTest::newRow("empty") << "" << "";
    }
    void encodeUri() {
        QFETCH(QString, link);
        QFETCH(QString, encoded);
        QCOMPARE(encodeURI(link), encoded);
        QCOMPARE(encodeURI(encoded), encoded); // encoding is idempotent
    }

    void binaryDataCommand() {
        // The constructor encodes the link: the blank becomes %20 and ą becomes %C4%85. The
        // request made further down carries this form, not the text passed in.
        BinaryDataCommand command(QStringLiteral("https://h/rec ą.mp3"), BinaryDataEvent::SOUND);
        QCOMPARE(command.link(), QStringLiteral("https://h/rec%20%C4%85.mp3"));
        QCOMPARE(command.property("link").toString(), command.link());
        QCOMPARE(command.resultEventName(), QStringLiteral("client::BinaryDataEvent"));
        QCOMPARE(command.resultEventType(), QStringLiteral("binarySound"));
        QCOMPARE(BinaryDataCommand(QStringLiteral("x")).resultEventType(), QStringLiteral("binaryData"));

        // The setter keeps the text as it is.
        command.setLink(QStringLiteral("https://h/x y"));
        QCOMPARE(command.link(), QStringLiteral("https://h/x y"));
        QVERIFY(command.metaObject()->property(command.metaObject()->indexOfProperty("link")).isWritable());

        auto shared = std::make_shared<BinaryDataCommand>(QStringLiteral("https://h/a b"));
        RecordingMiraboApi api;
        CommandProbe probe(*shared);
        shared->call(api, CallMode::BACKGROUND);
        QCOMPARE(api.invocations.size(), size_t(1));
        QCOMPARE(api.last().method, QStringLiteral("binaryGet"));
        QCOMPARE(api.last().arguments, QVariantList{QStringLiteral("https://h/a%20b")});
        QVERIFY(api.last().responder);
    }

    void binaryReply_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("good");
        QTest::newRow("200") << 200 << false << true;
        QTest::newRow("200 with limit warning") << 200 << true << true;
        // Status 0 stands for an unknown status and counts as success when it comes through
        // result(). Of the known codes tried, 200 and 299 pass and 300 is the lowest that fails.
        QTest::newRow("no status known") << 0 << false << true;
        QTest::newRow("299") << 299 << false << true;
        QTest::newRow("300") << 300 << false << false;
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("503 with warning") << 503 << true << false;
    }
    void binaryReply() {
        QFETCH(int, status);
        QFETCH(bool, warning);
        QFETCH(bool, good);
        RecordingMiraboApi api;
        auto command = std::make_shared<BinaryDataCommand>(QStringLiteral("https://h/r.mp3"), BinaryDataEvent::SOUND);
        // The probe is attached before sending, since the outcome arrives inside result() and
        // would be over before a later probe could listen.
        CommandProbe probe(*command);
        answer(api, *command, reply(status, "RIFF....", warning));
        // Byte replies are delivered at once, within the transport's delivery.
        QVERIFY(probe.answered());
        // The request must leave the shared counter on failure as well as on success, so this is
        // checked before the two cases part.
        QCOMPARE(MiraboResponder::ongoingRequests(), 0u);
        if (good) {
            auto* event = probe.causeAs<BinaryDataEvent>();
            QVERIFY(event);
            QCOMPARE(event->type(), QStringLiteral("binarySound"));
            QVERIFY(event->bubbles());
            QCOMPARE(event->binaryData(), BinaryData(QStringLiteral("https://h/r.mp3"), "RIFF....", warning));
            QCOMPARE(probe.result().value<BinaryData>().byteArray, QByteArray("RIFF...."));
        } else {
            auto* fault = probe.causeAs<GenericFaultEvent>();
            QVERIFY(fault);
            QCOMPARE(fault->statusCode(), status);
            // A bad status brings no fault text, unlike a transport fault, and the command's
            // result is then an EmptyObject instead of the fault record.
            QVERIFY(fault->fault().message().isEmpty());
            QVERIFY(fault->bubbles());
            QVERIFY(fault->cancelable());
            QCOMPARE(probe.result().metaType(), QMetaType::fromType<EmptyObject>());
        }
    }

    void transportFault_data() {
        QTest::addColumn<bool>("picture");
        QTest::newRow("bytes") << false;
        QTest::newRow("picture") << true;
    }
    void transportFault() {
        QFETCH(bool, picture);
        RecordingMiraboApi api;
        // LoadImage derives from BinaryDataCommand, so both rows run through the base pointer and
        // must end in the same kind of fault event.
        std::shared_ptr<BinaryDataCommand> command =
            picture ? std::make_shared<LoadImage>(QStringLiteral("/a.png"))
                    : std::make_shared<BinaryDataCommand>(QStringLiteral("https://h/r.mp3"));
        CommandProbe probe(*command);
        command->call(api, CallMode::REQUIRED);
        RpcFaultEvent fault;
        // The same status 0 is a failure here, because it comes in through fault() and not
        // result(). The route decides, not the number.
        fault.statusCode = 0;
        fault.fault.faultCode = QStringLiteral("Server.Error.Request");
        fault.fault.faultString = QStringLiteral("HTTP request error");
        api.last().responder->fault(fault);
        auto* event = probe.causeAs<GenericFaultEvent>();
        QVERIFY(event);
        QCOMPARE(event->fault(), fault.fault);
        QCOMPARE(event->statusCode(), 0);
        QCOMPARE(probe.result().value<RpcFault>(), fault.fault);
    }

    void loadImageLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("requested");
        QTest::newRow("relative with a blank") << "/img/a b.png" << "https://site.example/img/a%20b.png";
        // Base and link are joined as they are, so a relative link has to bring its own leading
        // slash.
        QTest::newRow("relative, nothing put between") << "img.png" << "https://site.exampleimg.png";
        QTest::newRow("absolute") << "https://cdn.example/a.png" << "https://cdn.example/a.png";
        // This link starts with a slash, yet the http inside it makes it count as absolute, so no
        // base is put in front.
        QTest::newRow("scheme text anywhere") << "/proxy?u=http_x.png" << "/proxy?u=http_x.png";
        QTest::newRow("encoded already") << "https://cdn.example/a%20b.png" << "https://cdn.example/a%20b.png";
    }
    void loadImageLink() {
        QFETCH(QString, link);
        QFETCH(QString, requested);
        auto command = std::make_shared<LoadImage>(link);
        QCOMPARE(command->link(), requested);
        QCOMPARE(command->resultEventName(), QStringLiteral("client::LoadImageEvent"));
        QCOMPARE(command->resultEventType(), QStringLiteral("binaryImage"));
        RecordingMiraboApi api;
        command->call(api, CallMode::OPTIONAL);
        QCOMPARE(api.last().method, QStringLiteral("binaryGet"));
        QCOMPARE(api.last().arguments, QVariantList{requested});
    }

    void siteBaseUrlIsASetting() {
        setSiteBaseUrl(QStringLiteral("http://other:81"));
        QCOMPARE(siteBaseUrl(), QStringLiteral("http://other:81"));
        QCOMPARE(LoadImage(QStringLiteral("/p.png")).link(), QStringLiteral("http://other:81/p.png"));
    }

    void loadImageDecodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << pictureBytes("PNG") << false << QSize(3, 2);
        QTest::newRow("jpeg") << pictureBytes("JPEG") << true << QSize(3, 2);
        // Qt reads GIF but does not write it: a 1 x 1 picture.
        static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                                  "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                                  "\x00\x02\x02D\x01\x00;";
        // The length is passed explicitly because the data has zero bytes, where a plain C string
        // would end. Subtracting 1 leaves out the terminator that the literal adds.
        QTest::newRow("gif") << QByteArray(gif, sizeof gif - 1) << false << QSize(1, 1);
    }
    void loadImageDecodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, warning);
        QFETCH(QSize, size);
        RecordingMiraboApi api;
        auto command = std::make_shared<LoadImage>(QStringLiteral("/a b.png"), LoadImageEvent::IMAGE_IN_BACKGROUND);
        CommandProbe probe(*command);
        answer(api, *command, reply(200, bytes, warning));
        auto* event = probe.causeAs<LoadImageEvent>();
        QVERIFY(event);
        // The type given to the constructor replaces the default, binaryImage, so listeners can
        // tell background pictures apart.
        QCOMPARE(event->type(), QStringLiteral("backgroundImage"));
        QVERIFY(event->bubbles());
        const ImageData data = event->imageData();
        QCOMPARE(data.link, QStringLiteral("https://site.example/a%20b.png"));
        QCOMPARE(data.warning, warning);
        QCOMPARE(data.bitmapData.size(), size);
        // The decoded picture has this format whatever the source was; pictureBytes starts from
        // RGB32, which has no alpha channel.
        QCOMPARE(data.bitmapData.format(), QImage::Format_ARGB32);
        QCOMPARE(event->bitmapData().size(), size);
    }

    void loadImageFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("faultCode");
        // An error status is not decoded at all, even when the body is a picture.
        QTest::newRow("403 with a picture") << 403 << pictureBytes("PNG") << QString();
        QTest::newRow("not a picture") << 200 << QByteArray("<html>nope</html>") << RpcFault::DECODE_FAILED;
        // Sixty bytes hold the PNG signature and header chunk (8 + 25 bytes) but not the whole 40
        // x 40 picture. A recognised format and size are therefore not enough; the pixel data must
        // be complete.
        QTest::newRow("truncated png") << 200 << pictureBytes("PNG", {40, 40}).left(60) << RpcFault::DECODE_FAILED;
        QTest::newRow("svg is not taken")
            << 200 << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>")
            << RpcFault::DECODE_FAILED;
        QTest::newRow("empty body") << 200 << QByteArray() << RpcFault::DECODE_FAILED;
    }
    void loadImageFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, faultCode);
        RecordingMiraboApi api;
        auto command = std::make_shared<LoadImage>(QStringLiteral("https://h/a.png"));
        CommandProbe probe(*command);
        answer(api, *command, reply(status, body));
        // A failed decode must replace the normal result, not follow it, so exactly one outcome is
        // allowed.
        QCOMPARE(probe.outcomes.size(), size_t(1));
        auto* fault = probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        // A decode failure keeps the reply's status, 200, so the status by itself does not show
        // that the load failed; the fault code does.
        QCOMPARE(fault->statusCode(), status);
        QCOMPARE(fault->fault().faultCode, faultCode);
        QVERIFY(fault->bubbles());
    }

    void linkSetAfterConstructionIsDelivered() {
        // A command rebuilt with its default constructor gets its link through the property.
        RecordingMiraboApi api;
        auto command = std::make_shared<BinaryDataCommand>();
        // This path skips the encoding done by the other constructor. The link here has nothing to
        // encode and must reach both request and result unchanged.
        command->setProperty("link", QStringLiteral("https://h/b.mp3"));
        CommandProbe probe(*command);
        answer(api, *command, reply(200, "x"));
        QCOMPARE(api.last().arguments, QVariantList{QStringLiteral("https://h/b.mp3")});
        QCOMPARE(probe.result().value<BinaryData>().link, QStringLiteral("https://h/b.mp3"));
    }
};

// QImage works without a GUI application object, so the guiless main is enough even for the
// picture tests.
QTEST_GUILESS_MAIN(TestBinaryDownloads)
#include "tst_binarydownloads.moc"
