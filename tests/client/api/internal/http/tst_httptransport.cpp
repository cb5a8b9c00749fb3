/*
 * Runs the HTTP client against a scripted local server and checks both what reaches the wire and
 * what comes back as a result or a fault. A test queues a reply or installs a handler, builds a
 * service, sends it through sendAndRecord() and pumps events in waitFor() until the shared Outcome
 * is filled. Most tests share one server, so a handler set on it is taken off again at the end.
 * The order of the tests matters too: the unknown certificate has to be tried before the test
 * certificates are added.
 */
#include "client/api/internal/http/HttpService.h"
#include "client/api/internal/http/MessageResponders.h"
#include "client/api/NetworkAccess.h"
#include "client/api/internal/http/ServiceUtil.h"
#include "platform/events/UncaughtError.h"
#include "support/ScriptedHttpServer.h"

#include <QtTest>

#include <optional>

using namespace client;
using namespace testsupport;

// bodyLimit_data has a column of this type, and test data columns are stored through Qt's
// meta-type system.
Q_DECLARE_METATYPE(testsupport::ScriptedReply)

namespace {

// What one request ended in.
struct Outcome {
    std::optional<RpcResultEvent> result;
    std::optional<RpcFaultEvent> fault;
    QStringList order; // who was told, in order
    // Looks at what the service's own responders stored. Those on the token just add to order, and
    // as they are told first, order is complete once this turns true.
    bool done() const { return result || fault; }
};

std::shared_ptr<HttpService> service(const QString& method, const QString& url, RequestParameters params = {},
                                     ServiceKind kind = ServiceKind::Gzip) {
    // The endpoint takes the URL before the method, the reverse of this helper's arguments. The
    // nullopt stands where redirects() passes its token, so these requests go out without one.
    return ServiceUtil::prepareService({url, method}, params, std::nullopt, {}, kind);
}

// Sends and records; the outcome must not arrive inside send().
std::shared_ptr<Outcome> sendAndRecord(const std::shared_ptr<HttpService>& s) {
    // Each responder holds its own copy of the pointer, so a reply that arrives after a test has
    // returned still writes to a live object.
    auto outcome = std::make_shared<Outcome>();
    s->addResponder({[outcome](RpcResultEvent e) {
                         outcome->order << "listener";
                         outcome->result = e;
                     },
                     [outcome](RpcFaultEvent e) {
                         outcome->order << "listener";
                         outcome->fault = e;
                     }});
    // Responders can still join the token after send() because the outcome is delivered later,
    // from the event loop.
    const auto token = s->send();
    token->addResponder({[outcome](RpcResultEvent) { outcome->order << "token"; },
                         [outcome](RpcFaultEvent) { outcome->order << "token"; }});
    // This just logs. The check that can fail a test is in
    // unbuildableRequestFailsLaterWithoutSending, which looks at done() right after sending.
    if (outcome->done())
        qWarning("outcome delivered inside send()");
    return outcome;
}

// Returns as soon as an outcome is there, or false once the deadline has passed. Replies come
// through the event loop, so waiting has to pump it; the 20 ms cap lets the deadline be looked at
// even while events keep coming.
bool waitFor(const std::shared_ptr<Outcome>& outcome, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!outcome->done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return outcome->done();
}

} // namespace

class TestHttpTransport : public QObject {
    Q_OBJECT

    ScriptedHttpServer server;

private slots:
    void initTestCase() { QVERIFY(server.listen()); }
    // Runs before each data row as well, so requests().at(0) is the first request of the current
    // row.
    void init() { server.clearRequests(); }

    // Before the test CA is added: the certificate is refused, with the security fault.
    void unknownCertificateIsASecurityFault_data() {
        // Qt Test runs the slots in the order they are declared, which keeps this one ahead of
        // httpsWithTheCaFile. Moved below it, the certificate would be accepted.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::newRow("json") << int(ServiceKind::Gzip) << HttpMessageResponder::FAULT_SECURITY;
        // The binary kind reports the same refusal under the general request code, so the reason
        // has to be read from rootCause, which is the same for both kinds.
        QTest::newRow("binary") << int(ServiceKind::Binary) << HttpMessageResponder::FAULT_REQUEST;
    }
    void unknownCertificateIsASecurityFault() {
        QFETCH(int, kind);
        QFETCH(QString, code);
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https);
        QVERIFY(https.listen());
        https.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        auto outcome = sendAndRecord(service("GET", https.baseUrl() + "/s", {}, ServiceKind(kind)));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->fault.faultCode, code);
        QCOMPARE(outcome->fault->statusCode, 0);
        // The handshake fails before any HTTP is spoken, hence no recorded request here and no
        // status above.
        QVERIFY(https.requests().isEmpty());
        QCOMPARE(outcome->fault->fault.rootCause, QString("unknown issuer"));
        QVERIFY2(outcome->fault->fault.message().contains("unknown issuer"), qPrintable(outcome->fault->fault.message()));
    }

    void httpsWithTheCaFile() {
        QString error;
        // The return value is the number of certificates added. They stay in force for the tests
        // that follow.
        QCOMPARE(addCaCertificatesFromFile(ScriptedHttpServer::caFile(), &error), 1);
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https);
        QVERIFY(https.listen());
        https.enqueue(ScriptedReply::json("{\"ok\":1}"));
        auto outcome = sendAndRecord(service("GET", https.baseUrl() + "/s"));
        QVERIFY(waitFor(outcome));
        QVERIFY2(outcome->result, outcome->fault ? qPrintable(outcome->fault->fault.faultDetail) : "");
        QCOMPARE(outcome->result->body, QByteArray("{\"ok\":1}"));
    }

    // Each certificate below is trusted, so that exactly one check refuses it; the fault says which.
    void tlsRefusalNamesItsReason_data() {
        QTest::addColumn<int>("certificate");
        QTest::addColumn<QString>("reason");
        QTest::newRow("name mismatch") << int(ScriptedHttpServer::Certificate::OtherName) << "name mismatch";
        QTest::newRow("expired") << int(ScriptedHttpServer::Certificate::Expired) << "expired";
    }
    void tlsRefusalNamesItsReason() {
        QFETCH(int, certificate);
        QFETCH(QString, reason);
        const auto which = ScriptedHttpServer::Certificate(certificate);
        QCOMPARE(addCaCertificatesFromFile(ScriptedHttpServer::caFile(which)), 1);
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https, which);
        QVERIFY(https.listen());
        https.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        auto outcome = sendAndRecord(service("GET", https.baseUrl() + "/s"));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_SECURITY);
        // rootCause holds the bare reason, such as "expired", while faultDetail wraps it in a
        // sentence that also names the destination.
        QCOMPARE(outcome->fault->fault.rootCause, reason);
        QVERIFY2(outcome->fault->fault.faultDetail.startsWith("Certificate refused: " + reason + ". Destination: "),
                 qPrintable(outcome->fault->fault.faultDetail));
        QVERIFY(https.requests().isEmpty());
    }

    void caFileWithoutCertificates() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("no certificate here");
        // Closing writes the text out, but the file stays on disk until the QTemporaryFile object
        // is destroyed, so it can be read by name below.
        file.close();
        QString error;
        QCOMPARE(addCaCertificatesFromFile(file.fileName(), &error), 0);
        QVERIFY(!error.isEmpty());
        // A file that can't be opened gives 0, just like one without certificates.
        QCOMPARE(addCaCertificatesFromFile("/nonexistent/ca.pem", &error), 0);
    }

    void headersOnTheWire() {
        server.enqueue(ScriptedReply::json("{}"));
        auto s = ServiceUtil::prepareService({server.baseUrl() + "/api/sets", "GET"}, {}, std::nullopt, {},
                                             ServiceKind::Gzip);
        auto outcome = sendAndRecord(s);
        QVERIFY(waitFor(outcome));
        const RecordedRequest& r = server.requests().at(0);
        // Without a token the header is still sent, and carries the device part alone.
        QCOMPARE(r.header("Authorization"), QByteArray("+device_id"));
        // Qt unpacks gzip replies itself as long as the caller leaves Accept-Encoding alone.
        // Asking for it explicitly goes together with the packed body that
        // gzipBodyIsHandedOnPacked expects.
        QCOMPARE(r.header("Accept-Encoding"), QByteArray("gzip"));
        QCOMPARE(r.header("Accept"), ServiceUtil::acceptHeader(server.baseUrl() + "/api/sets").toUtf8());
        QCOMPARE(r.header("Connection").toLower(), QByteArray("keep-alive"));
        QVERIFY(!r.hasHeader("If-None-Match"));
        QVERIFY(!r.hasHeader("Cookie"));
    }

    void gzipBodyIsHandedOnPacked() {
        server.enqueue(ScriptedReply::json("{\"x\":1}").gzipped());
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/g"));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->result);
        QCOMPARE(outcome->result->body, ScriptedHttpServer::gzip("{\"x\":1}"));
        // 0x1f is the first byte of the gzip signature, so the body has not been unpacked on the
        // way.
        QCOMPARE(quint8(outcome->result->body.at(0)), quint8(0x1f));
    }

    void getParametersAreTheQuery() {
        server.enqueue(ScriptedReply::json("{}"));
        // The values hold characters that have a meaning in a query. Left unescaped, "a+b & c=d"
        // would break at the & into two items, the second named " c".
        const RequestParameters params{{"query", "a+b & c=d"}, {"limit", "0"}, {"lang", QString::fromUtf8("żółw")}};
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/api/search", params));
        QVERIFY(waitFor(outcome));
        const RecordedRequest& r = server.requests().at(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, QString("/api/search"));
        QCOMPARE(r.query.queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"query", "a+b & c=d"}, {"limit", "0"}, {"lang", QString::fromUtf8("żółw")}}));
        QVERIFY(r.body.isEmpty());
    }

    void getWithoutParametersHasNoQuery() {
        server.enqueue(ScriptedReply::json("{}"));
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/api/sets/5"));
        QVERIFY(waitFor(outcome));
        QVERIFY(server.requests().at(0).query.isEmpty());
    }

    void postParametersAreAFormBody() {
        server.enqueue(ScriptedReply::json("{}"));
        // In a form body a bare + stands for a space, so Base64 text such as "ab+/cd==" survives
        // only if it is escaped.
        const RequestParameters params{{"content", "ab+/cd=="}, {"name", "x y&z"}};
        auto outcome = sendAndRecord(service("POST", server.baseUrl() + "/api/ocr", params));
        QVERIFY(waitFor(outcome));
        const RecordedRequest& r = server.requests().at(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QVERIFY(r.query.isEmpty());
        QCOMPARE(r.form().queryItems(QUrl::FullyDecoded), params);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    // HTTP header names ignore case, but here just the exact spelling "ETag" is picked up. A
    // server that sends "etag" counts as having sent none.
    void etagCapture_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("etag");
        QTest::newRow("ETag") << QByteArray("ETag") << QVariant(QString("\"v1\""));
        QTest::newRow("etag") << QByteArray("etag") << QVariant();
        QTest::newRow("Etag") << QByteArray("Etag") << QVariant();
    }
    void etagCapture() {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, etag);
        server.enqueue(ScriptedReply::json("{}").withHeader(name, "\"v1\""));
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/e"));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->result);
        QCOMPARE(outcome->result->statusCode, 200);
        QCOMPARE(outcome->result->headers.value("ETag"), etag);
        // value() gives an invalid QVariant both for a missing key and for an empty entry, so
        // contains() is needed to show that no key was stored.
        QCOMPARE(outcome->result->headers.contains("ETag"), etag.isValid());
    }

    // Name and value must both match exactly: "199 - limit" contains the word but does not count.
    void warningCapture_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("warning");
        QTest::newRow("limit") << QByteArray("Warning") << QByteArray("limit") << true;
        QTest::newRow("other value") << QByteArray("Warning") << QByteArray("199 - limit") << false;
        QTest::newRow("lower-case name") << QByteArray("warning") << QByteArray("limit") << false;
        QTest::newRow("none") << QByteArray("X-Other") << QByteArray("limit") << false;
    }
    void warningCapture() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, warning);
        server.enqueue(ScriptedReply::json("PNG").withHeader(name, value));
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/pic.png", {}, ServiceKind::Binary));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->result);
        QCOMPARE(outcome->result->body, QByteArray("PNG"));
        // The entry is a flag, not the header's text. It must be there even when false, because an
        // invalid QVariant does not equal QVariant(false).
        QCOMPARE(outcome->result->headers.value("Warning"), QVariant(warning));
    }

    // Error statuses reach the responder with their status and body, as a result.
    void errorStatusKeepsStatusAndBody_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("400") << 400;
        QTest::newRow("401") << 401;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void errorStatusKeepsStatusAndBody() {
        QFETCH(int, status);
        // The status travels beside the body, so a receiver has to look at statusCode itself: a
        // 500 comes through the same responder as a 200.
        server.enqueue(ScriptedReply::json("{\"error\":\"invalid_user\"}", status));
        auto outcome = sendAndRecord(service("POST", server.baseUrl() + "/api/auth/tokens", {{"login", "a"}}));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->result);
        QCOMPARE(outcome->result->statusCode, status);
        QCOMPARE(outcome->result->body, QByteArray("{\"error\":\"invalid_user\"}"));
    }

    void droppedConnectionHasStatusZero_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("json") << int(ServiceKind::Gzip);
        QTest::newRow("binary") << int(ServiceKind::Binary);
    }
    void droppedConnectionHasStatusZero() {
        QFETCH(int, kind);
        ScriptedHttpServer dropping;
        QVERIFY(dropping.listen());
        // A handler and not one queued reply, so that a further attempt by the network stack is
        // dropped as well. The separate server keeps it away from the other tests.
        dropping.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
        auto outcome = sendAndRecord(service("GET", dropping.baseUrl() + "/x", {}, ServiceKind(kind)));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->statusCode, 0);
        QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_REQUEST);
        QVERIFY(outcome->fault->fault.faultDetail.endsWith(". URL: " + dropping.baseUrl() + "/x"));
        // Binary requests carry the Warning entry on a fault too, while the JSON kind has none, so
        // its presence tells nothing about a limit.
        QCOMPARE(outcome->fault->headers.contains("Warning"), kind == int(ServiceKind::Binary));
    }

    void connectionRefused() {
        quint16 port;
        {
            // The server closes its port at the end of this scope, which leaves an address where
            // nobody listens.
            ScriptedHttpServer closed;
            QVERIFY(closed.listen());
            port = closed.port();
        }
        auto outcome = sendAndRecord(service("GET", QString("http://127.0.0.1:%1/x").arg(port)));
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->statusCode, 0);
        QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_REQUEST);
    }

    void noReplyInTimeIsATimeOut() {
        server.enqueue(ScriptedReply::json("{}").delayed(3000));
        auto s = service("GET", server.baseUrl() + "/slow");
        // The limit of 200 ms lies far below the reply's 3000 ms, and the wait of 2500 ms ends
        // before that reply is due. A fault seen in time can therefore come only from the
        // time-out.
        s->requestTimeoutMs = 200;
        auto outcome = sendAndRecord(s);
        QVERIFY(waitFor(outcome, 2500));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_TIMEOUT);
        QCOMPARE(outcome->fault->statusCode, 0);
        // Nothing more arrives after the time-out.
        outcome->fault.reset();
        // With the fault cleared, done() turns true again only if a second outcome is delivered.
        QTest::qWait(100);
        QVERIFY(!outcome->done());
    }

    void unbuildableRequestFailsLaterWithoutSending_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("method");
        QTest::newRow("placeholder left as link") << "{0}" << "GET";
        QTest::newRow("no scheme") << "picture.jpg" << "GET";
        QTest::newRow("other scheme") << "file:///etc/passwd" << "GET";
        // The null URL is replaced in the test by the running server's address, so that the method
        // is the one thing wrong with this request.
        QTest::newRow("other method") << QString() << "DELETE";
    }
    void unbuildableRequestFailsLaterWithoutSending() {
        QFETCH(QString, url);
        QFETCH(QString, method);
        if (url.isNull())
            url = server.baseUrl() + "/x";
        auto outcome = sendAndRecord(service(method, url));
        // Even a request that can't be built must fail through the event loop. A fault raised
        // inside send() would come before the caller could add responders to the token.
        QVERIFY(!outcome->done());
        QVERIFY(waitFor(outcome));
        QVERIFY(outcome->fault);
        QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_MESSAGE);
        // Gives a stray request time to arrive before the list is checked.
        QTest::qWait(50);
        QVERIFY(server.requests().isEmpty());
    }

    // Redirects are followed, but a token never goes along to another host.
    void redirects_data() {
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("sameHost");
        QTest::addColumn<bool>("followed");
        QTest::newRow("token, same host") << true << true << true;
        QTest::newRow("token, other host") << true << false << false;
        QTest::newRow("no token, other host") << false << false << true;
    }
    void redirects() {
        QFETCH(bool, withToken);
        QFETCH(bool, sameHost);
        QFETCH(bool, followed);
        ScriptedHttpServer elsewhere;
        QVERIFY(elsewhere.listen());
        elsewhere.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{\"moved\":1}"); });
        // Another port is another origin; "localhost" is another host name for the same machine.
        const QString target = (sameHost ? elsewhere.baseUrl() : elsewhere.baseUrl().replace("127.0.0.1", "localhost")) + "/x";
        server.enqueue(ScriptedReply::json("", 302).withHeader("Location", target.toUtf8()));
        std::optional<AuthToken> token;
        if (withToken)
            token = AuthToken("TOK", QDateTime::currentDateTime().addDays(1));
        auto s = ServiceUtil::prepareService({server.baseUrl() + "/moved", "GET"}, {}, token, {}, ServiceKind::Binary);
        auto outcome = sendAndRecord(s);
        QVERIFY(waitFor(outcome));
        if (followed) {
            QVERIFY(outcome->result);
            QCOMPARE(outcome->result->body, QByteArray("{\"moved\":1}"));
            QCOMPARE(elsewhere.requests().size(), 1);
        } else {
            QVERIFY(outcome->fault);
            QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_REQUEST);
            // The other host must not be contacted at all; asking it without the token would fail
            // here too.
            QVERIFY(elsewhere.requests().isEmpty());
        }
    }

    // A redirect that leads nowhere is a fault, not an empty result.
    void redirectWithoutAnEndIsAFault_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("to itself") << "/loop";
        QTest::newRow("ping-pong") << "/ping";
        QTest::newRow("no target") << "/nowhere";
    }
    void redirectWithoutAnEndIsAFault() {
        QFETCH(QString, path);
        server.setHandler([this](const RecordedRequest& r) {
            const QByteArray base = server.baseUrl().toUtf8();
            if (r.path == "/loop")
                return ScriptedReply::json("", 302).withHeader("Location", base + "/loop");
            // /ping and /pong send each other on, one with an absolute address and the other with
            // a bare path, so both forms of Location are followed. Paths not named here get a 302
            // without any target.
            if (r.path == "/ping")
                return ScriptedReply::json("", 307).withHeader("Location", base + "/pong");
            if (r.path == "/pong")
                return ScriptedReply::json("", 301).withHeader("Location", "/ping");
            return ScriptedReply::json("", 302);
        });
        for (const ServiceKind kind : {ServiceKind::Gzip, ServiceKind::Binary}) {
            // Both kinds use the same server, so the count below has to start from zero for each.
            server.clearRequests();
            auto outcome = sendAndRecord(service("GET", server.baseUrl() + path, {}, kind));
            QVERIFY(waitFor(outcome));
            QVERIFY2(outcome->fault, outcome->result ? qPrintable(QString::number(outcome->result->statusCode)) : "");
            QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_REQUEST);
            // The fault names the address first asked for, not the one where the chain was given
            // up, which for /ping could be /pong.
            QVERIFY(outcome->fault->fault.faultDetail.endsWith("URL: " + server.baseUrl() + path));
            // It ends: nothing more is asked after the fault. The network stack may ask a redirect's
            // target on each of its six connections to the host, but not without end.
            QTest::qWait(200);
            const qsizetype settled = server.requests().size();
            QTest::qWait(300);
            QCOMPARE(server.requests().size(), settled);
            // For each connection, one first request plus the redirects allowed after it.
            QVERIFY2(settled <= 6 * (HttpMessageResponder::MAX_REDIRECTS + 1), qPrintable(QString::number(settled)));
        }
        // Later tests queue their replies on this server, so the handler must not stay.
        server.setHandler({});
    }

    // Every body is bounded by its kind: refused on the announced length before it is read, or
    // as soon as more has arrived than the kind takes.
    void bodyLimit_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("accepted");
        // Has to equal the bodyLimit set in the test, 102400 bytes: a body of exactly that size
        // passes and one byte more is refused.
        const qint64 limit = 100 * 1024;
        QTest::newRow("at the limit") << ScriptedReply::json(QByteArray(limit, 'a')) << true;
        // A chunked reply announces no length, so the limit can act only on the bytes as they
        // arrive.
        QTest::newRow("at the limit, in chunks") << ScriptedReply::json(QByteArray(limit, 'a')).inChunks() << true;
        QTest::newRow("announced beyond") << ScriptedReply::json(QByteArray(limit + 1, 'a')) << false;
        // The real body is two bytes long, so the refusal rests on the announced length of 2^40
        // alone.
        QTest::newRow("a terabyte announced") << ScriptedReply::json("{}").announcing(qint64(1) << 40) << false;
        QTest::newRow("beyond, in chunks") << ScriptedReply::json(QByteArray(3 * limit, 'a')).inChunks() << false;
        QTest::newRow("error status beyond") << ScriptedReply::json(QByteArray(limit + 1, 'a'), 500) << false;
        // The limit counts bytes as they come over the wire. 819200 equal letters pack to far less
        // than 102400 bytes, so this body is accepted although it would be eight times too large
        // unpacked.
        QTest::newRow("packed, beyond") << ScriptedReply::json(QByteArray(8 * limit, 'a')).gzipped() << true;
    }
    void bodyLimit() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, accepted);
        for (const ServiceKind kind : {ServiceKind::Gzip, ServiceKind::Binary}) {
            server.enqueue(reply);
            auto s = service("GET", server.baseUrl() + "/big", {}, kind);
            s->bodyLimit = 100 * 1024;
            auto outcome = sendAndRecord(s);
            QVERIFY(waitFor(outcome));
            if (accepted) {
                QVERIFY2(outcome->result, qPrintable(outcome->fault->fault.faultDetail));
                // A packed reply is handed on packed, so it is compared with the packed form.
                QCOMPARE(outcome->result->body, reply.gzip ? ScriptedHttpServer::gzip(reply.body) : reply.body);
            } else {
                QVERIFY(outcome->fault);
                QCOMPARE(outcome->fault->fault.faultCode, HttpMessageResponder::FAULT_TOO_LARGE);
                // The status was known before the body was refused and is kept, for example 500 in
                // the error row, while no part of the body is handed on.
                QCOMPARE(outcome->fault->statusCode, reply.status);
                QVERIFY(outcome->fault->fault.content.toByteArray().isEmpty());
                QVERIFY2(outcome->fault->fault.faultDetail.contains(HttpService::nameOf(s->bodyKind)),
                         qPrintable(outcome->fault->fault.faultDetail));
            }
        }
    }

    void tokenRespondersComeFirst() {
        server.enqueue(ScriptedReply::json("{}"));
        auto outcome = sendAndRecord(service("GET", server.baseUrl() + "/o"));
        QVERIFY(waitFor(outcome));
        // The listener was added before send() and the token's responder after it, yet the token's
        // is told first.
        QCOMPARE(outcome->order, QStringList({"token", "listener"}));
    }

    void aThrowingReceiverDoesNotEscape() {
        server.enqueue(ScriptedReply::json("{}"));
        auto s = service("GET", server.baseUrl() + "/t");
        bool secondTold = false;
        // The first receiver throws on purpose. The second must still be told, and the exception
        // must end up in the handler set below.
        s->addResponder({[](RpcResultEvent) { throw std::runtime_error("bad reply"); }, {}});
        s->addResponder({[&](RpcResultEvent) { secondTold = true; }, {}});
        std::exception_ptr caught;
        platform::setUncaughtErrorHandler([&](std::exception_ptr e) { caught = e; });
        s->send();
        QTRY_VERIFY(secondTold);
        // The handler refers to the local variable caught, so it has to be taken off before this
        // function returns.
        platform::setUncaughtErrorHandler({});
        QVERIFY(caught);
    }

    void serviceIsSentOnce() {
        server.enqueue(ScriptedReply::json("{}"));
        auto s = service("GET", server.baseUrl() + "/once");
        auto outcome = sendAndRecord(s);
        // The second send() throws at once, in the caller, and leaves the first request alone: its
        // outcome still arrives.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, s->send());
        QVERIFY(waitFor(outcome));
    }

    // A request still pending when the network manager goes (at the end of the application) goes
    // with it: the service it kept alive is freed, and nothing is delivered.
    void pendingRequestGoesWithTheManager() {
        server.enqueue(ScriptedReply::json("{}").delayed(2000));
        auto s = service("GET", server.baseUrl() + "/pending");
        // A weak pointer watches the service without keeping it alive. The recorded responders
        // hold just the outcome, so they don't keep it alive either.
        const std::weak_ptr<HttpService> alive = s;
        auto outcome = sendAndRecord(s);
        s.reset();
        // Waits until the server has the request, so that it is really under way when the manager
        // is deleted. From then on the pending request alone holds the service.
        QVERIFY(server.waitForRequests(1));
        QVERIFY(!alive.expired());
        // manyRequestsInFlight sends again after this, so the accessor has to supply a new manager
        // once the old one is gone.
        delete apiNetworkAccessManager();
        QVERIFY(alive.expired());
        QTest::qWait(100);
        QVERIFY(!outcome->done());
    }

    void manyRequestsInFlight() {
        server.setHandler([](const RecordedRequest& r) {
            // Only /m0 is held back, by 200 ms, so the first request is answered after others.
            // Each body repeats its path, which shows that no reply reached the wrong outcome.
            return ScriptedReply::json(r.path.toUtf8()).delayed(r.path.endsWith('0') ? 200 : 0);
        });
        QList<std::shared_ptr<Outcome>> outcomes;
        // Eight is more than the six connections the network stack opens to one host, so some
        // requests have to wait for a free one.
        for (int i = 0; i < 8; ++i)
            outcomes << sendAndRecord(service("GET", server.baseUrl() + "/m" + QString::number(i)));
        for (int i = 0; i < 8; ++i) {
            QVERIFY(waitFor(outcomes[i]));
            QVERIFY(outcomes[i]->result);
            QCOMPARE(outcomes[i]->result->body, ("/m" + QString::number(i)).toUtf8());
        }
        server.setHandler({});
    }
};

// Network and event loop need no window system, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHttpTransport)
#include "tst_httptransport.moc"
