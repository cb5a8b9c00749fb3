#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace testsupport {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the server saw it.
struct RecordedRequest {
    QByteArray method;
    QString path;          // without the query
    QUrlQuery query;
    HeaderList headers;    // names as sent
    QByteArray body;
    QUrlQuery form() const;                          // the body read as a form
    QByteArray header(const QByteArray& name) const; // case-insensitive, first match
    bool hasHeader(const QByteArray& name) const;
};

// What the server answers to one request.
struct ScriptedReply {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    bool gzip = false;   // compress the body and say so in Content-Encoding
    int delayMs = 0;     // wait before answering
    bool drop = false;   // close the connection before any status line
    bool chunked = false; // send the body in chunks, with no Content-Length
    qint64 announcedLength = -1; // the Content-Length to send instead of the body's (a lie)
    QByteArray raw;       // sent as it is instead of a formatted reply
    qint64 fillBytes = 0; // after `raw`, this many `fill` bytes, written as the peer takes them
    char fill = 'a';
    bool closeAfter = false; // close the connection once everything is written

    static ScriptedReply json(const QByteArray& body, int status = 200);
    static ScriptedReply dropped();
    // Exactly these bytes on the wire (a status line, headers and body of any shape).
    static ScriptedReply rawBytes(const QByteArray& bytes);
    ScriptedReply& withHeader(const QByteArray& name, const QByteArray& value);
    ScriptedReply& gzipped();
    ScriptedReply& delayed(int ms);
    ScriptedReply& inChunks();
    ScriptedReply& announcing(qint64 length);
    ScriptedReply& thenFilled(qint64 count, char byte = 'a');
    ScriptedReply& thenClosed();
};

// A scripted HTTP or HTTPS server in the test's own event loop. Replies are taken, in order,
// from the queue of the request's path, then from the common queue, then from the handler;
// with none of them the answer is 404.
class ScriptedHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Scheme { Http, Https };
    // The certificate an HTTPS server shows, for 127.0.0.1 and localhost (OtherName: for another
    // name only), trusted once its caFile() is added. Expired is signed by a valid CA of its own,
    // the others are self-signed.
    enum class Certificate { Valid, OtherName, Expired };
    explicit ScriptedHttpServer(Scheme scheme = Scheme::Http, QObject* parent = nullptr);
    ScriptedHttpServer(Scheme scheme, Certificate certificate, QObject* parent = nullptr);
    ~ScriptedHttpServer() override;

    bool listen();
    quint16 port() const;
    QString baseUrl() const; // e.g. "http://127.0.0.1:40123"

    void enqueue(const ScriptedReply& reply);
    void enqueue(const QString& path, const ScriptedReply& reply);
    void setHandler(std::function<ScriptedReply(const RecordedRequest&)> handler);

    const QList<RecordedRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Connections accepted since the server was made.
    int connectionCount() const { return m_accepted; }
    // Waits in the event loop until `count` requests arrived or the time is up.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // The CA that signs the HTTPS certificate (a self-signed one made for this test run).
    static QList<QSslCertificate> caCertificates();
    static QString caFile();
    static QString caFile(Certificate certificate);

    static QByteArray gzip(const QByteArray& data);

signals:
    void requestReceived();

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(const std::shared_ptr<Connection>& c);
    void answer(const std::shared_ptr<Connection>& c, const RecordedRequest& request);
    ScriptedReply nextReply(const RecordedRequest& request);

    Scheme m_scheme;
    QTcpServer* m_server = nullptr;
    std::deque<ScriptedReply> m_common;
    QHash<QString, std::deque<ScriptedReply>> m_byPath;
    std::function<ScriptedReply(const RecordedRequest&)> m_handler;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<Connection>> m_connections;
    int m_accepted = 0;
};

} // namespace testsupport
