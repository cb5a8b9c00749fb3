// Our own HTTP/1.1 replies behind the network access manager, against servers of the test's own:
// the bounded head, the body framings, connection reuse, redirects and TLS.
#include "platform/net/BoundedNetworkAccessManager.h"
#include "support/PeakMemory.h"
#include "support/ScriptedHttpServer.h"

#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QtTest>

#include <memory>

using platform::net::BoundedNetworkAccessManager;
using testsupport::peakMemoryKiB;
using testsupport::RecordedRequest;
using testsupport::ScriptedHttpServer;
using testsupport::ScriptedReply;

// Lets a scripted reply travel in a QVariant, which addColumn and QFETCH need. The macro has to
// stand at global scope, outside the anonymous namespace, and ahead of the first table that uses
// the type.
Q_DECLARE_METATYPE(testsupport::ScriptedReply)

namespace {

// What a reply told, in order.
struct Watch {
    // The names in the order they came, with a run of the same name folded into one entry by
    // note(). The plain word without the underscore is a macro in Qt's headers and would not
    // compile as a name.
    QStringList signals_;
    // Gathered piece by piece at each readyRead, with whatever is left taken at finished. It stays
    // empty when the watch was made with read = false.
    QByteArray body;
    QList<QSslError> sslErrors;
    // The lambdas write into this object, but the connections end only with the reply, so the
    // watch has to outlive the reply's last signal and must not be copied. Attach it right after
    // the request, before the event loop runs, or early signals are missed.
    explicit Watch(QNetworkReply* reply, bool read = true) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { note("metaDataChanged"); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply, read] {
            note("readyRead");
            if (read)
                body += reply->readAll();
        });
        QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [this] { note("errorOccurred"); });
        QObject::connect(reply, &QNetworkReply::encrypted, reply, [this] { note("encrypted"); });
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this](const QList<QSslError>& e) {
            note("sslErrors");
            sslErrors += e;
        });
        // Bytes may arrive with the end and no readyRead after them, so the rest is taken here. An
        // aborted reply may already be closed, and a closed device has nothing to read.
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, read] {
            note("finished");
            if (read && reply->isOpen())
                body += reply->readAll();
        });
    }
    // How many readyRead signals come depends on how the network cuts up the bytes. Folding
    // repeats makes the order comparable: readyRead, readyRead, finished is kept as readyRead,
    // finished.
    void note(const QString& s) {
        if (signals_.isEmpty() || signals_.last() != s)
            signals_ << s;
    }
    int count(const QString& s) const { return int(signals_.count(s)); }
};

// A server's reply with this head and body on the wire.
QByteArray wire(const QByteArray& head, const QByteArray& body = {}) { return head + "\r\n" + body; }

} // namespace

// Each case, and each row of a table, gets a new manager and a new server from init(), so no
// kept-alive connection, queued reply or recorded request carries over. Connection counts can
// therefore be compared with exact numbers.
class TestBoundedHttpReply : public QObject {
    Q_OBJECT

    std::unique_ptr<BoundedNetworkAccessManager> manager;
    std::unique_ptr<ScriptedHttpServer> server;

    // The path is appended to the base URL as it is, so it has to begin with a slash. An operation
    // other than HEAD is sent as a GET. The transfer timeout makes a stalled exchange end with an
    // error, and the caller deletes the reply.
    QNetworkReply* get(const QString& path, QNetworkAccessManager::Operation op = QNetworkAccessManager::GetOperation) {
        QNetworkRequest request(QUrl(server->baseUrl() + path));
        request.setTransferTimeout(10000);
        if (op == QNetworkAccessManager::HeadOperation)
            return manager->head(request);
        return manager->get(request);
    }

    // Runs the event loop until the reply is finished and gives false when the time is up. It asks
    // for the state instead of waiting for the signal, so a reply that has already ended returns
    // at once.
    static bool finish(QNetworkReply* reply, int ms = 10000) {
        return QTest::qWaitFor([reply] { return reply->isFinished(); }, ms);
    }

private slots:
    // QtTest calls this before every test function and every data row; a failed check here keeps
    // the case from running.
    void init() {
        manager = std::make_unique<BoundedNetworkAccessManager>();
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->listen());
    }
    // Called after failed cases too. The manager goes while its server still exists, so it is not
    // left to react to a server that vanishes.
    void cleanup() {
        manager.reset();
        server.reset();
    }

    // What one reply on the wire ends in: the error, the status, the body the caller reads.
    void framing_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("head");
        QTest::addColumn<int>("error");
        // 0 stands for a reply that never had a valid head: the status attribute is then unset,
        // and an unset variant turns into 0.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorText"); // a part of errorString(), for faults

        const int none = QNetworkReply::NoError;
        const int protocol = QNetworkReply::ProtocolFailure;
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
        // The 300 short fields come to 3207 bytes with the status line, far below the 65536 byte
        // limit, so only the limit on the number of fields can refuse them.
        QByteArray manyFields = ok;
        for (int i = 0; i < 300; ++i)
            manyFields += "X-F" + QByteArray::number(i) + ": v\r\n";
        // The opposite case: 200 fields are under the 256 allowed, but with some 410 bytes each
        // they add up to 81907 bytes. No single line is long, so the limit has to count the head
        // as a whole.
        QByteArray largeFields = ok;
        for (int i = 0; i < 200; ++i)
            largeFields += "X-F" + QByteArray::number(i) + ": " + QByteArray(400, 'v') + "\r\n";

        // The line does end and the status line before it was good, yet the expected status is 0:
        // a refused head gives the caller nothing of itself.
        QTest::newRow("1 MB header line")
            << ScriptedReply::rawBytes(ok + "X-Big: " + QByteArray(1 << 20, 'a') + "\r\n\r\n{}") << false << protocol
            << 0 << QByteArray() << "65536 bytes";
        // A gigabyte is on offer after the field name. The limit has to act while the bytes come
        // in, since waiting for the end of the line would mean holding all of them.
        QTest::newRow("endless header line")
            << ScriptedReply::rawBytes(ok + "X-Big: ").thenFilled(qint64(1) << 30) << false << protocol << 0
            << QByteArray() << "65536 bytes";
        QTest::newRow("endless status line")
            << ScriptedReply::rawBytes("HTTP/1.1 200 ").thenFilled(qint64(1) << 30) << false << protocol << 0
            << QByteArray() << "65536 bytes";
        QTest::newRow("300 small fields") << ScriptedReply::rawBytes(wire(manyFields, "ok")) << false << protocol << 0
                                          << QByteArray() << "256 fields";
        QTest::newRow("80 KiB of fields") << ScriptedReply::rawBytes(wire(largeFields, "ok")) << false << protocol
                                          << 0 << QByteArray() << "65536 bytes";
        // The head is properly ended by an empty line before the server closes, so the fault is
        // the status line and the error is a protocol failure, not a closed connection.
        QTest::newRow("not HTTP") << ScriptedReply::rawBytes("SSH-2.0-x\r\n\r\n").thenClosed() << false << protocol
                                  << 0 << QByteArray() << "status line";
        QTest::newRow("Content-Length")
            << ScriptedReply::rawBytes(wire(ok + "Content-Length: 5\r\n", "hello")) << false << none << 200
            << QByteArray("hello") << QString();
        // The first chunk gives the 5 bytes of "hello". The second has an extension after its
        // size, which is skipped, and gives the 6 bytes of " world". Size 0 ends the body, and the
        // trailer is read without reaching it.
        QTest::newRow("chunked")
            << ScriptedReply::rawBytes(chunked + "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << none << 200 << QByteArray("hello world") << QString();
        // The filler is a valid hex digit, so the size line never becomes malformed and only its
        // length can stop it. The status and the "hello" delivered before the fault stay with the
        // caller.
        QTest::newRow("endless chunk-size line")
            << ScriptedReply::rawBytes(chunked + "5\r\nhello\r\n").thenFilled(qint64(1) << 30, '0') << false << protocol
            << 200 << QByteArray("hello") << "65536 bytes";
        // Size 0 completes the body, but the reply is not over until the trailer ends. The trailer
        // is bounded like the head, and running over turns a reply with status 200 into a failure.
        QTest::newRow("endless trailer")
            << ScriptedReply::rawBytes(chunked + "0\r\nX-T: ").thenFilled(qint64(1) << 30) << false << protocol << 200
            << QByteArray() << "65536 bytes";
        // Size 2 takes "he". Where the line break after the chunk has to be comes "ll", so the
        // reply fails there and the caller keeps just the two bytes.
        QTest::newRow("chunk longer than it says")
            << ScriptedReply::rawBytes(chunked + "2\r\nhello\r\n0\r\n\r\n") << false << protocol << 200 << QByteArray("he")
            << "chunk";
        // With neither a length nor chunks, the close is the regular end of the body and no error.
        // In the next two rows the framing promised more, so the same close is one.
        QTest::newRow("body up to the close")
            << ScriptedReply::rawBytes(wire(ok, "until the end")).thenClosed() << false << none << 200
            << QByteArray("until the end") << QString();
        QTest::newRow("lying Content-Length")
            << ScriptedReply::rawBytes(wire(ok + "Content-Length: 100\r\n", "short")).thenClosed() << false
            << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray("short") << "before the whole";
        // The size is hexadecimal: "a" promises 10 bytes, and 5 of them arrive before the close.
        QTest::newRow("chunked, closed early")
            << ScriptedReply::rawBytes(chunked + "a\r\nhello").thenClosed() << false
            << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray("hello") << "before the whole";
        // The status line had arrived whole, but a head counts only once its empty line is there,
        // so the status stays 0.
        QTest::newRow("closed within the head")
            << ScriptedReply::rawBytes(ok + "Content-Le").thenClosed() << false
            << int(QNetworkReply::RemoteHostClosedError) << 0 << QByteArray() << "closed";
        // The server neither names a length nor closes. A client that took this for a body up to
        // the close would wait until the transfer timeout, so the status alone has to end the
        // reply.
        QTest::newRow("204 has no body")
            << ScriptedReply::rawBytes(wire("HTTP/1.1 204 No Content\r\n")) << false << none << 204 << QByteArray()
            << QString();
        // The length tells what a GET would have brought. Waiting for those 1000 bytes would end
        // in the timeout, as none follow.
        QTest::newRow("HEAD has no body")
            << ScriptedReply::rawBytes(wire(ok + "Content-Length: 1000\r\n")) << true << none << 200 << QByteArray()
            << QString();
        // The interim head is dropped and the next one read from the same bytes; the caller sees
        // status 200 only.
        QTest::newRow("100 Continue first")
            << ScriptedReply::rawBytes("HTTP/1.1 100 Continue\r\n\r\n" + wire(ok + "Content-Length: 2\r\n", "ok"))
            << false << none << 200 << QByteArray("ok") << QString();
        QTest::newRow("404 keeps its body")
            << ScriptedReply::rawBytes(wire("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n", "gone")) << false
            << int(QNetworkReply::ContentNotFoundError) << 404 << QByteArray("gone") << "Not Found";
        QTest::newRow("503") << ScriptedReply::json("{}", 503) << false << int(QNetworkReply::ServiceUnavailableError)
                             << 503 << QByteArray("{}") << QString();
        QTest::newRow("409") << ScriptedReply::json("{}", 409) << false << int(QNetworkReply::ContentConflictError)
                             << 409 << QByteArray("{}") << QString();
        // Qt has no error of its own for this status, so it falls to the general one for content
        // errors.
        QTest::newRow("422") << ScriptedReply::json("{}", 422) << false << int(QNetworkReply::UnknownContentError)
                             << 422 << QByteArray("{}") << QString();
    }
    void framing() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, head);
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorText);
        server->enqueue(reply);
        // Taken before the request starts, so that the check below measures what this row adds and
        // not what the process had used already.
        const qint64 before = peakMemoryKiB();
        QNetworkReply* r = get("/x", head ? QNetworkAccessManager::HeadOperation : QNetworkAccessManager::GetOperation);
        // No event has been handled since the request was made, so the watch sees the reply's
        // signals from the first.
        Watch watch(r);
        QVERIFY(finish(r));
        qInfo("peak memory %lld KiB before, %lld KiB after", before, peakMemoryKiB());
        QCOMPARE(int(r->error()), error);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(watch.body, body);
        QCOMPARE(watch.count("finished"), 1);
        QCOMPARE(watch.signals_.last(), QString("finished"));
        if (error != QNetworkReply::NoError) {
            QVERIFY2(r->errorString().contains(errorText), qPrintable(r->errorString()));
            // The entry before the last: the error is told directly ahead of finished, after any
            // head and body the caller could still use.
            QCOMPARE(watch.signals_.value(watch.signals_.size() - 2), QString("errorOccurred"));
        }
        // An accepted head is told before anything else, also when the body fails later. A row
        // with status 0 must not announce a head at all.
        if (status > 0)
            QCOMPARE(watch.signals_.first(), QString("metaDataChanged"));
        else
            QVERIFY(!watch.signals_.contains("metaDataChanged"));
        // Whatever came, memory stays far below the gigabyte some rows offer.
        QVERIFY2(peakMemoryKiB() < before + 200 * 1024, qPrintable(QString::number(peakMemoryKiB())));
        // The reply goes while the watch its lambdas write to still exists.
        delete r;
    }

    void headersAndAttributes() {
        server->enqueue(ScriptedReply::rawBytes(wire("HTTP/1.1 201 Made Here\r\nContent-Type: text/plain\r\n"
                                                     "X-Twice: a\r\nX-Twice: b\r\nETag: \"v1\"\r\nContent-Length: 2\r\n",
                                                     "ok")));
        QNetworkReply* r = get("/h");
        QVERIFY(finish(r));
        QCOMPARE(r->error(), QNetworkReply::NoError);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), QString("Made Here"));
        QCOMPARE(r->attribute(QNetworkRequest::ConnectionEncryptedAttribute).toBool(), false);
        QCOMPARE(r->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/plain"));
        QCOMPARE(r->header(QNetworkRequest::ContentLengthHeader).toLongLong(), 2);
        // A field sent twice is joined into one value, in the order of the wire, with a comma and
        // a space.
        QCOMPARE(r->rawHeader("X-Twice"), QByteArray("a, b"));
        bool etag = false;
        // QByteArray compares with regard to case, so this also checks that the name keeps the
        // server's spelling and the value its quotes.
        for (const auto& [name, value] : r->rawHeaderPairs())
            etag = etag || (name == "ETag" && value == "\"v1\"");
        QVERIFY(etag);
        QCOMPARE(r->readAll(), QByteArray("ok"));
        delete r;
    }

    // What goes on the wire: no compression asked for on our own, the caller's headers, the body.
    void requestOnTheWire() {
        server->enqueue(ScriptedReply::json("{}"));
        QNetworkRequest request(QUrl(server->baseUrl() + "/api/p?q=a%20b"));
        // Set by the caller, so it is sent unchanged. The second request below sets none and must
        // go out without the field.
        request.setRawHeader("Accept-Encoding", "gzip");
        request.setRawHeader("Authorization", "+dev");
        // No header is set for this; the attribute alone has to turn into the Cache-Control field
        // checked below.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        QNetworkReply* r = manager->post(request, QByteArray("a=1&b=2"));
        QVERIFY(finish(r));
        QCOMPARE(r->error(), QNetworkReply::NoError);
        QCOMPARE(r->readAll(), QByteArray("{}"));
        const RecordedRequest& seen = server->requests().at(0);
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QString("/api/p"));
        QCOMPARE(seen.query.queryItemValue("q"), QString("a b"));
        QCOMPARE(seen.header("Host"), ("127.0.0.1:" + QString::number(server->port())).toUtf8());
        QCOMPARE(seen.header("Accept-Encoding"), QByteArray("gzip"));
        QCOMPARE(seen.header("Authorization"), QByteArray("+dev"));
        // The caller named no type for the body, so this is the default for a POST.
        QCOMPARE(seen.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(seen.header("Content-Length"), QByteArray("7"));
        QCOMPARE(seen.header("Connection"), QByteArray("keep-alive"));
        QCOMPARE(seen.header("Cache-Control"), QByteArray("no-cache"));
        QCOMPARE(seen.body, QByteArray("a=1&b=2"));
        delete r;

        // Makes the next request number 0 again. The reference taken above must not be used from
        // here on.
        server->clearRequests();
        server->enqueue(ScriptedReply::json("{}"));
        r = get("/plain");
        QVERIFY(finish(r));
        QVERIFY(!server->requests().at(0).hasHeader("Accept-Encoding"));
        QVERIFY(!server->requests().at(0).hasHeader("Cookie"));
        delete r;
    }

    // A request header that would end the head early is never sent.
    void headerWithALineBreakIsRefused() {
        QNetworkRequest request(QUrl(server->baseUrl() + "/x"));
        request.setRawHeader("X-Evil", "a\r\nX-Injected: 1");
        QNetworkReply* r = manager->get(request);
        // The refusal comes through the event loop and not inside get(), so that a caller has time
        // to connect to the reply's signals.
        QVERIFY(!r->isFinished());
        QVERIFY(finish(r));
        QCOMPARE(r->error(), QNetworkReply::ProtocolInvalidOperationError);
        // Gives a request that was sent after all the time to arrive; without the wait the empty
        // list would prove little.
        QTest::qWait(50);
        QVERIFY(server->requests().isEmpty());
        delete r;
    }

    // Two requests one after the other share one connection; a "Connection: close" or a body read
    // to the close does not.
    void keepAlive_data() {
        QTest::addColumn<ScriptedReply>("first");
        // The connections the server has seen after both requests: 1 when the second reused the
        // first's, 2 when it had to open its own.
        QTest::addColumn<int>("connections");
        QTest::newRow("kept alive") << ScriptedReply::json("{}") << 1;
        QTest::newRow("chunked, kept alive") << ScriptedReply::json("{}").inChunks() << 1;
        // The 50 bytes never come. The client must neither wait for them nor take the next reply's
        // first bytes as this one's body.
        QTest::newRow("HEAD's length is no body")
            << ScriptedReply::rawBytes(wire("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n")) << 1;
        QTest::newRow("Connection: close")
            << ScriptedReply::rawBytes(wire("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n", "{}"))
            << 2;
        // This version closes after each reply unless told otherwise, so a length alone does not
        // keep the connection.
        QTest::newRow("HTTP/1.0") << ScriptedReply::rawBytes(wire("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n", "{}"))
                                  << 2;
        QTest::newRow("an error status") << ScriptedReply::json("{}", 500) << 1;
    }
    void keepAlive() {
        QFETCH(ScriptedReply, first);
        QFETCH(int, connections);
        server->enqueue(first);
        server->enqueue(ScriptedReply::json("{\"second\":1}"));
        // The row's name decides the method. Renamed so that it no longer begins with HEAD, that
        // row would send a GET and wait for a body of 50 bytes.
        const bool head = QByteArray(QTest::currentDataTag()).startsWith("HEAD");
        QNetworkReply* r1 = get("/1", head ? QNetworkAccessManager::HeadOperation : QNetworkAccessManager::GetOperation);
        QVERIFY(finish(r1));
        QVERIFY(r1->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0);
        r1->readAll();
        // The first reply is finished but not deleted yet, so in the rows that expect one
        // connection it has to be given back at the end of the reply, not with its deletion.
        QNetworkReply* r2 = get("/2");
        QVERIFY(finish(r2));
        QCOMPARE(r2->error(), QNetworkReply::NoError);
        QCOMPARE(r2->readAll(), QByteArray("{\"second\":1}"));
        QCOMPARE(server->connectionCount(), connections);
        delete r1;
        delete r2;
    }

    // A kept-alive connection the server has closed meanwhile is not the request's fault.
    void closedKeptAliveConnectionIsRetried() {
        server->enqueue(ScriptedReply::json("{}"));
        QNetworkReply* r1 = get("/1");
        QVERIFY(finish(r1));
        delete r1;
        server.reset(); // closes its side of the kept-alive connection; the port is gone too
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->listen());
        server->enqueue(ScriptedReply::json("{\"again\":1}"));
        QNetworkReply* r2 = get("/2");
        QVERIFY(finish(r2));
        QCOMPARE(r2->error(), QNetworkReply::NoError);
        QCOMPARE(r2->readAll(), QByteArray("{\"again\":1}"));
        delete r2;
    }

    // At most six connections to one host; the other requests wait for one and all get through.
    void connectionsPerHostAreBounded() {
        // The delay keeps the first connections busy while the other requests queue up. Answering
        // with the path lets each reply be matched to its own request.
        server->setHandler([](const RecordedRequest& r) { return ScriptedReply::json(r.path.toUtf8()).delayed(100); });
        QList<QNetworkReply*> replies;
        for (int i = 0; i < 10; ++i)
            replies << get("/r" + QString::number(i));
        // Six requests have to be at the server together before the count of open connections says
        // anything about the limit.
        QTRY_VERIFY(server->requests().size() >= 6);
        QVERIFY2(manager->openConnections() <= BoundedNetworkAccessManager::MAX_CONNECTIONS_PER_HOST,
                 qPrintable(QString::number(manager->openConnections())));
        for (int i = 0; i < 10; ++i) {
            QVERIFY(finish(replies[i]));
            QCOMPARE(replies[i]->readAll(), ("/r" + QString::number(i)).toUtf8());
        }
        // Exactly the limit: the six were all opened, and the four requests that waited went out
        // on them instead of on new ones.
        QCOMPARE(server->connectionCount(), BoundedNetworkAccessManager::MAX_CONNECTIONS_PER_HOST);
        qDeleteAll(replies);
    }

    // With a read buffer set, only that much of the body is held until the caller reads.
    void readBufferBoundsTheBody() {
        const qint64 size = 8 << 20;
        server->enqueue(ScriptedReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size)
                                                + "\r\n\r\n")
                            .thenFilled(size, 'b'));
        QNetworkReply* r = get("/big");
        // Set before the event loop runs, so no byte of the body has come in unbounded.
        r->setReadBufferSize(64 * 1024);
        // Time for the server to send far more than the buffer takes: the body has 8388608 bytes,
        // the buffer 65536.
        QTest::qWait(300);
        QVERIFY2(r->bytesAvailable() <= 64 * 1024, qPrintable(QString::number(r->bytesAvailable())));
        QVERIFY(!r->isFinished());
        qint64 total = 0;
        // Connected before the first read below, because that read makes room and starts the
        // transfer again. The three places that add to the total together must give the exact
        // size, so nothing is lost or read twice.
        QObject::connect(r, &QNetworkReply::readyRead, r, [&] { total += r->readAll().size(); });
        total += r->readAll().size();
        QVERIFY(finish(r));
        total += r->readAll().size();
        QCOMPARE(r->error(), QNetworkReply::NoError);
        QCOMPARE(total, size);
        delete r;
    }

    void abortEndsAtOnce() {
        server->enqueue(ScriptedReply::json("{}").delayed(2000));
        QNetworkReply* r = get("/slow");
        Watch watch(r);
        // The request has to be with the server first, so that the abort meets an exchange under
        // way and not one still waiting to start.
        QVERIFY(server->waitForRequests(1));
        r->abort();
        // No event loop runs between the abort and this check: the reply ends inside the call, and
        // its signals come there too.
        QVERIFY(r->isFinished());
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(watch.signals_, (QStringList{"errorOccurred", "finished"}));
        r->abort();
        QCOMPARE(watch.count("finished"), 1);
        // Deleted later while the server still answers: nothing reaches it any more.
        r->deleteLater();
        // Also runs the deferred deletion, while the watch still exists.
        QTest::qWait(100);
    }

    void deletedMidTransfer() {
        server->enqueue(ScriptedReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n")
                            .thenFilled(100000000));
        QNetworkReply* r = get("/endless");
        QTRY_VERIFY(r->bytesAvailable() > 0);
        // Without arguments this drops every connection from the reply's signals, whoever made it,
        // so the abort has to clean up without relying on them.
        r->disconnect();
        r->abort();
        r->deleteLater();
        QTest::qWait(50);
        server->enqueue(ScriptedReply::json("{}"));
        QNetworkReply* next = get("/next");
        QVERIFY(finish(next));
        QCOMPARE(next->error(), QNetworkReply::NoError);
        // Reuse would give 1, and the rest of the large body would be read as the head of the next
        // reply.
        QCOMPARE(server->connectionCount(), 2); // the unread body's connection is not reused
        delete next;
    }

    void transferTimeout() {
        server->enqueue(ScriptedReply::json("{}").delayed(3000));
        QNetworkRequest request(QUrl(server->baseUrl() + "/slow"));
        request.setTransferTimeout(200);
        QNetworkReply* r = manager->get(request);
        // The server answers after 3000 ms and the wait ends at 2500, so a reply finished by now
        // can only have been ended by its 200 ms timeout.
        QVERIFY(finish(r, 2500));
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        delete r;

        // The manager's, when the request has none.
        manager->setTransferTimeout(200);
        server->enqueue(ScriptedReply::json("{}").delayed(3000));
        r = manager->get(QNetworkRequest(QUrl(server->baseUrl() + "/slow")));
        QVERIFY(finish(r, 2500));
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        delete r;
    }

    void redirects_data() {
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("toHttps"); // the redirecting server is https, the target http
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status");
        QTest::newRow("followed") << int(QNetworkRequest::NoLessSafeRedirectPolicy) << false
                                  << int(QNetworkReply::NoError) << 200;
        QTest::newRow("manual") << int(QNetworkRequest::ManualRedirectPolicy) << false << int(QNetworkReply::NoError)
                                << 302;
        // Both servers have the same host, but another port is another origin. The redirect is
        // refused, and the status stays that of the redirecting reply.
        QTest::newRow("same origin, other port") << int(QNetworkRequest::SameOriginRedirectPolicy) << false
                                                 << int(QNetworkReply::InsecureRedirectError) << 302;
        QTest::newRow("https to http") << int(QNetworkRequest::NoLessSafeRedirectPolicy) << true
                                       << int(QNetworkReply::InsecureRedirectError) << 302;
        QTest::newRow("user verified") << int(QNetworkRequest::UserVerifiedRedirectPolicy) << false
                                       << int(QNetworkReply::NoError) << 200;
    }
    void redirects() {
        QFETCH(int, policy);
        QFETCH(bool, toHttps);
        QFETCH(int, error);
        QFETCH(int, status);
        // A server of its own, so that its list of requests shows whether the redirect was
        // followed.
        ScriptedHttpServer target;
        QVERIFY(target.listen());
        target.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{\"there\":1}"); });
        std::unique_ptr<ScriptedHttpServer> https;
        ScriptedHttpServer* from = server.get();
        if (toHttps) {
            https = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
            QVERIFY(https->listen());
            from = https.get();
        }
        from->enqueue(ScriptedReply::json("moved", 302).withHeader("Location", (target.baseUrl() + "/t").toUtf8()));
        QNetworkRequest request(QUrl(from->baseUrl() + "/r"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
        // Without the test CA the handshake would fail first and the step down to http would never
        // be tried.
        if (toHttps) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(ScriptedHttpServer::caCertificates());
            request.setSslConfiguration(tls);
        }
        QNetworkReply* r = manager->get(request);
        QList<QUrl> told;
        QStringList order; // as Qt's own client: the redirect's head, the redirect, the next head
        connect(r, &QNetworkReply::metaDataChanged, r, [&order, r] {
            order << "head " + r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
        });
        // Under the user verified policy the reply stops here until redirectAllowed is emitted;
        // the other policies decide without the caller.
        connect(r, &QNetworkReply::redirected, r, [&told, &order, r, policy](const QUrl& url) {
            order << "redirected";
            told << url;
            if (policy == QNetworkRequest::UserVerifiedRedirectPolicy)
                emit r->redirectAllowed();
        });
        QVERIFY(finish(r));
        QCOMPARE(int(r->error()), error);
        QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        if (status == 200) {
            QCOMPARE(r->readAll(), QByteArray("{\"there\":1}"));
            QCOMPARE(told, QList<QUrl>{QUrl(target.baseUrl() + "/t")});
            // After a followed redirect the reply answers for the target: its address, its body
            // and, below, only its header fields.
            QCOMPARE(r->url(), QUrl(target.baseUrl() + "/t"));
            QCOMPARE(order, (QStringList{"head 302", "redirected", "head 200"}));
            QVERIFY(!r->hasRawHeader("Location"));
        } else {
            // Not followed, whether refused or left to the caller, means that the target was never
            // contacted.
            QVERIFY(target.requests().isEmpty());
        }
        if (policy == QNetworkRequest::ManualRedirectPolicy)
            QCOMPARE(r->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl(), QUrl(target.baseUrl() + "/t"));
        delete r;
    }

    void userVerifiedRedirectRefused() {
        server->enqueue(ScriptedReply::json("", 302).withHeader("Location", "/elsewhere"));
        QNetworkRequest request(QUrl(server->baseUrl() + "/r"));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* r = manager->get(request);
        // The abort comes from inside the reply's own signal, so the reply must cope with being
        // ended while it is still emitting.
        connect(r, &QNetworkReply::redirected, r, [r] { r->abort(); });
        QVERIFY(finish(r));
        QCOMPARE(r->error(), QNetworkReply::OperationCanceledError);
        QTest::qWait(50);
        QCOMPARE(server->requests().size(), 1);
        delete r;
    }

    void tooManyRedirects() {
        server->setHandler([](const RecordedRequest&) { return ScriptedReply::json("", 302).withHeader("Location", "/loop"); });
        QNetworkRequest request(QUrl(server->baseUrl() + "/loop"));
        request.setMaximumRedirectsAllowed(3);
        QNetworkReply* r = manager->get(request);
        QVERIFY(finish(r));
        QCOMPARE(r->error(), QNetworkReply::TooManyRedirectsError);
        // The first request and the 3 redirects allowed make 4; the fourth answer asks for one
        // more, and that one is not sent.
        QCOMPARE(server->requests().size(), 4);
        delete r;
    }

    // With the test CA the exchange is encrypted; without it the certificate is refused and the
    // reasons reach the caller.
    void tls_data() {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("test CA") << true;
        QTest::newRow("untrusted CA") << false;
    }
    void tls() {
        QFETCH(bool, trusted);
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https);
        QVERIFY(https.listen());
        https.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{\"tls\":1}"); });
        QNetworkRequest request(QUrl(https.baseUrl() + "/s"));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (trusted)
            tls.addCaCertificates(ScriptedHttpServer::caCertificates());
        // Were it obeyed, the row without the CA would succeed instead of failing in the
        // handshake.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone); // asked for, never granted
        request.setSslConfiguration(tls);
        QNetworkReply* r = manager->get(request);
        Watch watch(r);
        QVERIFY(finish(r));
        if (trusted) {
            QCOMPARE(r->error(), QNetworkReply::NoError);
            QCOMPARE(watch.body, QByteArray("{\"tls\":1}"));
            QCOMPARE(r->attribute(QNetworkRequest::ConnectionEncryptedAttribute).toBool(), true);
            QVERIFY(watch.signals_.contains("encrypted"));
            QVERIFY(watch.sslErrors.isEmpty());
        } else {
            QCOMPARE(r->error(), QNetworkReply::SslHandshakeFailedError);
            QVERIFY(!watch.sslErrors.isEmpty());
            QVERIFY(!watch.signals_.contains("encrypted"));
            // The certificate is judged before any HTTP is sent, so the refused server never sees
            // the request or its headers.
            QVERIFY(https.requests().isEmpty());
        }
        delete r;
    }

    // A kept-alive TLS connection serves only requests that trust what it was checked against.
    void tlsConnectionIsKeptPerTrust() {
        ScriptedHttpServer https(ScriptedHttpServer::Scheme::Https);
        QVERIFY(https.listen());
        https.setHandler([](const RecordedRequest&) { return ScriptedReply::json("{}"); });
        QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        trusting.addCaCertificates(ScriptedHttpServer::caCertificates());
        // The order matters: the first opens the connection, the second may reuse it, and the
        // third must not. If connections were kept by host and port alone, the third would ride on
        // the trusted one and succeed.
        const QList<QSslConfiguration> configurations{trusting, trusting, QSslConfiguration::defaultConfiguration()};
        QList<int> errors;
        for (const QSslConfiguration& tls : configurations) {
            QNetworkRequest request(QUrl(https.baseUrl() + "/s"));
            request.setSslConfiguration(tls);
            QNetworkReply* r = manager->get(request);
            QVERIFY(finish(r));
            errors << int(r->error());
            delete r;
        }
        QCOMPARE(errors, (QList<int>{QNetworkReply::NoError, QNetworkReply::NoError,
                                     QNetworkReply::SslHandshakeFailedError}));
        // The server counts the connections whose handshake it completed: the refused one is not.
        QCOMPARE(https.connectionCount(), 1);
        // The third request failed in its own handshake, so it reached the server neither on the
        // old connection nor on a new one.
        QCOMPARE(https.requests().size(), 2);
    }

    // Another scheme is Qt's own business.
    void otherSchemesGoToQt() {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("local");
        // Closing writes the buffered text out; the file itself stays until the object goes at the
        // end of the case.
        file.close();
        QNetworkReply* r = manager->get(QNetworkRequest(QUrl::fromLocalFile(file.fileName())));
        QVERIFY(finish(r));
        QCOMPARE(r->readAll(), QByteArray("local"));
        delete r;
    }
};

// Runs with a QCoreApplication: the cases need an event loop but no display.
QTEST_GUILESS_MAIN(TestBoundedHttpReply)
#include "tst_boundedhttpreply.moc"
