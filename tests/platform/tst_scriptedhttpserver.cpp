// The scripted server is the peer of the transport tests; these checks keep it honest.
#include "support/ScriptedHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QtTest>

using namespace testsupport;

// Each test starts a server of its own, scripts its answers before the first request, and talks to
// it through a real QNetworkAccessManager. Both the reply the client sees and the request the
// server recorded are checked.
class TestScriptedHttpServer : public QObject {
    Q_OBJECT

    QNetworkReply* get(QNetworkAccessManager& nam, const QUrl& url, const QSslConfiguration* ssl = nullptr) {
        QNetworkRequest req(url);
        // Setting this header by hand turns off Qt's own unpacking, which the gzip check on "/c"
        // depends on.
        req.setRawHeader("Accept-Encoding", "gzip");
        // Looked up later as "x-test", which shows that the recorded headers are found whatever
        // their case.
        req.setRawHeader("X-Test", "1");
        if (ssl)
            req.setSslConfiguration(*ssl);
        // Callers put the reply in a unique_ptr declared after the manager, so the reply is
        // destroyed before the manager that is its parent.
        return nam.get(req);
    }
    // Waits at most five seconds and returns false on a timeout. The isFinished test comes first
    // because a reply that is already done will not emit finished again, and waiting for it would
    // use up the whole time.
    static bool finish(QNetworkReply* reply) {
        QSignalSpy spy(reply, &QNetworkReply::finished);
        return reply->isFinished() || spy.wait(5000);
    }

private slots:
    void scriptedRepliesInOrder() {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // Queued first but bound to "/b", so the request for "/a" must skip it and take the 201
        // reply. Unbound replies are handed out in the order they were queued: the 201 to "/a",
        // the gzipped one to "/c".
        server.enqueue("/b", ScriptedReply::json("{\"b\":1}"));
        server.enqueue(ScriptedReply::json("{\"first\":1}", 201).withHeader("ETag", "\"e1\""));
        server.enqueue(ScriptedReply::json("{\"x\":1}").gzipped());
        QNetworkAccessManager nam;

        // "%C5%BC" is the UTF-8 form of "ż"; the recorded query must decode back to that letter.
        std::unique_ptr<QNetworkReply> r1(get(nam, QUrl(server.baseUrl() + "/a?x=1&y=%C5%BC")));
        QVERIFY(finish(r1.get()));
        QCOMPARE(r1->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(r1->rawHeader("ETag"), QByteArray("\"e1\""));
        QCOMPARE(r1->readAll(), QByteArray("{\"first\":1}"));

        std::unique_ptr<QNetworkReply> r2(get(nam, QUrl(server.baseUrl() + "/b")));
        QVERIFY(finish(r2.get()));
        QCOMPARE(r2->readAll(), QByteArray("{\"b\":1}"));

        // A gzip body arrives packed when the client set Accept-Encoding itself.
        std::unique_ptr<QNetworkReply> r3(get(nam, QUrl(server.baseUrl() + "/c")));
        QVERIFY(finish(r3.get()));
        QCOMPARE(r3->readAll(), ScriptedHttpServer::gzip("{\"x\":1}"));

        // By now all three scripted replies are used up, so the server answers 404 and does not
        // leave the client waiting.
        std::unique_ptr<QNetworkReply> r4(get(nam, QUrl(server.baseUrl() + "/d")));
        QVERIFY(finish(r4.get()));
        QCOMPARE(r4->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

        // The request that got the 404 is recorded as well, hence four.
        QCOMPARE(server.requests().size(), 4);
        const RecordedRequest& first = server.requests().at(0);
        QCOMPARE(first.method, QByteArray("GET"));
        // The path is recorded without the query string, which is kept apart in query.
        QCOMPARE(first.path, QString("/a"));
        QCOMPARE(first.query.queryItemValue("y", QUrl::FullyDecoded), QString::fromUtf8("ż"));
        QCOMPARE(first.header("x-test"), QByteArray("1"));
    }

    void postFormIsRecorded() {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json("{}"));
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(server.baseUrl() + "/p"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // "%26" is an escaped "&". The form must be split into fields before it is decoded; the
        // other way round the password would end at "kot".
        std::unique_ptr<QNetworkReply> r(nam.post(req, "login=ala&password=kot%26pies"));
        QVERIFY(finish(r.get()));
        QCOMPARE(server.requests().at(0).method, QByteArray("POST"));
        QCOMPARE(server.requests().at(0).form().queryItemValue("password", QUrl::FullyDecoded), QString("kot&pies"));
    }

    void droppedConnectionHasNoStatus() {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The client retries a connection closed before any reply, so every attempt is dropped.
        server.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> r(get(nam, QUrl(server.baseUrl() + "/x")));
        QVERIFY(finish(r.get()));
        QVERIFY(r->error() != QNetworkReply::NoError);
        // No status at all tells a broken connection from an HTTP error: the 404 above also
        // finished with an answer, but it carried a valid status.
        QVERIFY(!r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    }

    void delayedReplyArrivesLater() {
        ScriptedHttpServer server;
        QVERIFY(server.listen());
        // The 300 ms leave room to look at the reply between the arrival of the request and the
        // answer.
        server.enqueue(ScriptedReply::json("{}").delayed(300));
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> r(get(nam, QUrl(server.baseUrl() + "/x")));
        // Returns once the server has the request. The next check therefore means "asked but not
        // yet answered", not "not yet sent".
        QVERIFY(server.waitForRequests(1));
        QVERIFY(!r->isFinished());
        QVERIFY(finish(r.get()));
        QCOMPARE(r->error(), QNetworkReply::NoError);
    }

    void httpsWithTestCa() {
        ScriptedHttpServer server(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server.listen());
        server.enqueue(ScriptedReply::json("{\"ok\":true}"));
        server.enqueue(ScriptedReply::json("{\"ok\":true}"));
        // A manager keeps its connections per host with the TLS settings they were made with,
        // so the refused attempt uses a manager of its own.
        QNetworkAccessManager nam, otherNam;

        // Without the test CA the certificate is refused.
        std::unique_ptr<QNetworkReply> refused(get(otherNam, QUrl(server.baseUrl() + "/s")));
        QVERIFY(finish(refused.get()));
        // The failure must come from the handshake itself; a refused connection or a timeout would
        // give another error code.
        QCOMPARE(refused->error(), QNetworkReply::SslHandshakeFailedError);

        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Adds the test CA to a local copy of the default configuration, which is passed with this
        // one request. The process-wide default stays as it was.
        ssl.addCaCertificates(ScriptedHttpServer::caCertificates());
        std::unique_ptr<QNetworkReply> ok(get(nam, QUrl(server.baseUrl() + "/s"), &ssl));
        // Only prints the reasons to help with a failing run. It does not ignore the errors, so a
        // bad certificate still fails the reply and the check below.
        connect(ok.get(), &QNetworkReply::sslErrors, this, [](const QList<QSslError>& errors) {
            for (const auto& e : errors)
                qWarning() << e.errorString();
        });
        QVERIFY(finish(ok.get()));
        QCOMPARE(ok->error(), QNetworkReply::NoError);
        QCOMPARE(ok->readAll(), QByteArray("{\"ok\":true}"));
    }
};

QTEST_GUILESS_MAIN(TestScriptedHttpServer)
#include "tst_scriptedhttpserver.moc"
