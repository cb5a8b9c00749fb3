/*
 * Runs a small HTTP/1.1 server on Qt's event loop that records incoming requests and answers them
 * from a script. Bytes from a socket gather in a per-connection buffer, are cut into requests,
 * recorded and announced, and then matched to a reply that is sent at once or after a delay. A
 * reply goes out either as a formatted response or as raw bytes followed by a metered fill. For
 * HTTPS, the openssl command line makes the key and certificate on first use, and they are shared
 * for the rest of the process. Replies need a running event loop, and the port is known once
 * listen() has succeeded.
 */
#include "support/ScriptedHttpServer.h"

#include "platform/store/Compression.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>


namespace testsupport {

// QUrlQuery leaves a plus sign as it is, so a space sent as "+" reads back as "+".
QUrlQuery RecordedRequest::form() const { return QUrlQuery(QString::fromUtf8(body)); }

// An absent header and one sent with no value both give an empty result; hasHeader() tells them
// apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ScriptedReply ScriptedReply::json(const QByteArray& body, int status) {
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return r;
}

ScriptedReply ScriptedReply::dropped() {
    ScriptedReply r;
    r.drop = true;
    return r;
}

// Empty bytes with no fill do not count as a raw reply: answer() then sends the formatted one.
ScriptedReply ScriptedReply::rawBytes(const QByteArray& bytes) {
    ScriptedReply r;
    r.raw = bytes;
    return r;
}

// A count above zero is enough to make answer() take the raw path, where status, headers and body
// are not used.
ScriptedReply& ScriptedReply::thenFilled(qint64 count, char byte) {
    fillBytes = count;
    fill = byte;
    return *this;
}

// Read on the raw path alone; a formatted reply leaves the connection open.
ScriptedReply& ScriptedReply::thenClosed() {
    closeAfter = true;
    return *this;
}

ScriptedReply& ScriptedReply::withHeader(const QByteArray& name, const QByteArray& value) {
    headers.append(qMakePair(name, value));
    return *this;
}

ScriptedReply& ScriptedReply::gzipped() {
    gzip = true;
    return *this;
}

ScriptedReply& ScriptedReply::delayed(int ms) {
    delayMs = ms;
    return *this;
}

ScriptedReply& ScriptedReply::inChunks() {
    chunked = true;
    return *this;
}

// A negative length means the real size of the body. The value has no effect together with
// inChunks(), which sends no Content-Length.
ScriptedReply& ScriptedReply::announcing(qint64 length) {
    announcedLength = length;
    return *this;
}

QByteArray ScriptedHttpServer::gzip(const QByteArray& data) { return platform::gzipCompress(data); }

namespace {

// Blocks the caller for up to 60 seconds. An openssl that cannot be started, runs out of time or
// exits with a non-zero code gives false and a warning with its error output.
bool runOpenssl(const QStringList& arguments, const QString& workingDirectory = {}) {
    QProcess openssl;
    openssl.setWorkingDirectory(workingDirectory);
    openssl.start("openssl", arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning("openssl could not make a test certificate: %s", openssl.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A key and a certificate, made once per test process and kind, and the file of the CA that
// signs it (the certificate itself where it is self-signed).
struct TestCertificate {
    // Deletes its files when destroyed. The instances are function statics, so the paths given out
    // by caFile() last until the process ends.
    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;
    QString caPath;
    bool ok = false;

    // Any failed step returns early and leaves `ok` false, with the key and certificate still
    // null.
    explicit TestCertificate(ScriptedHttpServer::Certificate kind) {
        const QString keyPath = dir.filePath("key.pem");
        const QString certPath = dir.filePath("cert.pem");
        caPath = certPath;
        bool made = false;
        switch (kind) {
        case ScriptedHttpServer::Certificate::Valid:
            made = runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out", certPath,
                               "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                               "subjectAltName=IP:127.0.0.1,DNS:localhost"});
            break;
        case ScriptedHttpServer::Certificate::OtherName:
            made = runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out", certPath,
                               "-days", "2", "-subj", "/CN=other.invalid", "-addext",
                               "subjectAltName=DNS:other.invalid"});
            break;
        case ScriptedHttpServer::Certificate::Expired:
            made = makeExpired(keyPath, certPath);
            break;
        }
        if (!made)
            return;
        QFile kf(keyPath), cf(certPath);
        if (!kf.open(QIODevice::ReadOnly) || !cf.open(QIODevice::ReadOnly))
            return;
        key = QSslKey(kf.readAll(), QSsl::Rsa);
        certificate = QSslCertificate(cf.readAll());
        ok = !key.isNull() && !certificate.isNull();
    }

    // Signed by a CA of its own that is valid, so that only the dates are wrong. "req" takes no
    // dates in the past; "ca" does.
    bool makeExpired(const QString& keyPath, const QString& certPath) {
        // Replaces the path set by the constructor: a client has to trust the CA here, not the
        // server's certificate.
        caPath = dir.filePath("ca.pem");
        QFile config(dir.filePath("ca.cnf"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        // The file names in this configuration are relative, which is why the "ca" command below
        // runs inside `dir`.
        config.write("[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\n"
                     "default_md=sha256\npolicy=p\n[p]\ncommonName=supplied\n"
                     "[ext]\nsubjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
        config.close();
        // "openssl ca" expects its database and serial file to exist beforehand: the database may
        // be empty, the serial needs a first hexadecimal number.
        QFile index(dir.filePath("index.txt")), serial(dir.filePath("serial"));
        if (!index.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly))
            return false;
        serial.write("01\n");
        // Closing flushes the files, so that the openssl process finds their contents on disk.
        index.close();
        serial.close();
        const QString request = dir.filePath("request.csr");
        // The order matters, and && stops at the first failure: the CA's key and certificate, then
        // the server's key and request, then the signing that needs them both. The signed validity
        // lasts one day and lies wholly in the past.
        return runOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.filePath("ca-key.pem"),
                           "-out", caPath, "-days", "2", "-subj", "/CN=Scripted test CA", "-addext",
                           "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"})
               && runOpenssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", keyPath, "-out", request,
                              "-subj", "/CN=127.0.0.1"})
               && runOpenssl({"ca", "-batch", "-config", "ca.cnf", "-cert", "ca.pem", "-keyfile", "ca-key.pem", "-in", request,
                              "-out", certPath, "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
                              "-extensions", "ext"},
                             dir.path());
    }

    static TestCertificate& get(ScriptedHttpServer::Certificate kind = ScriptedHttpServer::Certificate::Valid) {
        static TestCertificate valid(ScriptedHttpServer::Certificate::Valid);
        if (kind == ScriptedHttpServer::Certificate::Valid)
            return valid;
        if (kind == ScriptedHttpServer::Certificate::OtherName) {
            static TestCertificate otherName(kind);
            return otherName;
        }
        // Valid and OtherName have returned by now, so this static is made with Expired.
        static TestCertificate expired(kind);
        return expired;
    }
};

} // namespace

QList<QSslCertificate> ScriptedHttpServer::caCertificates() { return {TestCertificate::get().certificate}; }

QString ScriptedHttpServer::caFile() { return TestCertificate::get().dir.filePath("cert.pem"); }

QString ScriptedHttpServer::caFile(Certificate certificate) { return TestCertificate::get(certificate).caPath; }

// Shared by the server's list and the lambdas on the socket and timers, so it can outlive the
// socket; the QPointer then reads as null, which is why users of `socket` test it first.
struct ScriptedHttpServer::Connection {
    QPointer<QTcpSocket> socket;
    QByteArray buffer;
    bool busy = false; // a delayed reply is pending; later requests wait behind it
};

ScriptedHttpServer::ScriptedHttpServer(Scheme scheme, QObject* parent)
    : ScriptedHttpServer(scheme, Certificate::Valid, parent) {}

ScriptedHttpServer::ScriptedHttpServer(Scheme scheme, Certificate certificate, QObject* parent)
    : QObject(parent), m_scheme(scheme) {
    if (m_scheme == Scheme::Https) {
        auto& cert = TestCertificate::get(certificate);
        auto* ssl = new QSslServer(this);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(cert.certificate);
        config.setPrivateKey(cert.key);
        // No certificate is asked of the client. The client's own check of the server's
        // certificate is unaffected.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(config);
        // Encrypted sockets are handed over through pendingConnectionAvailable.
        connect(ssl, &QSslServer::pendingConnectionAvailable, this, &ScriptedHttpServer::onNewConnection);
        m_server = ssl;
    } else {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &ScriptedHttpServer::onNewConnection);
    }
}

ScriptedHttpServer::~ScriptedHttpServer() {
    for (auto& c : m_connections)
        if (c->socket)
            c->socket->abort();
}

// Port 0 lets the system pick a free port, so servers in parallel tests do not collide. Read
// port() and baseUrl() after this.
bool ScriptedHttpServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 ScriptedHttpServer::port() const { return m_server->serverPort(); }

QString ScriptedHttpServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme == Scheme::Https ? "https" : "http").arg(port());
}

void ScriptedHttpServer::enqueue(const ScriptedReply& reply) { m_common.push_back(reply); }

// The path is compared without its query: a request for "/a?x=1" takes replies queued for "/a".
void ScriptedHttpServer::enqueue(const QString& path, const ScriptedReply& reply) { m_byPath[path].push_back(reply); }

void ScriptedHttpServer::setHandler(std::function<ScriptedReply(const RecordedRequest&)> handler) {
    m_handler = std::move(handler);
}

// Counts what requests() holds, not new arrivals: with two already recorded, a count of 3 waits
// for one more. Handlers and other slots run while it waits.
bool ScriptedHttpServer::waitForRequests(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (m_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_requests.size() >= count;
}

void ScriptedHttpServer::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        auto c = std::make_shared<Connection>();
        c->socket = socket;
        ++m_accepted;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onReadyRead(c); });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            m_connections.removeOne(c);
            if (c->socket)
                c->socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected would not be signalled again by
        // themselves.
        if (socket->bytesAvailable() > 0)
            onReadyRead(c);
    }
}

// Handles a request split over several reads as well as several requests in one read. Incomplete
// input stays in the buffer for the next call, and a pending delayed reply stops the loop so that
// answers keep the order of the requests.
void ScriptedHttpServer::onReadyRead(const std::shared_ptr<Connection>& c) {
    if (!c->socket)
        return;
    c->buffer += c->socket->readAll();
    while (!c->busy) {
        const int headerEnd = c->buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        const QByteArray target = start.value(1);
        const int q = target.indexOf('?');
        request.path = QString::fromUtf8(q < 0 ? target : target.left(q));
        if (q >= 0)
            request.query = QUrlQuery(QString::fromUtf8(target.mid(q + 1)));
        // Without a Content-Length the request is taken to have no body.
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append(qMakePair(name, value));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a Content-Length of 20,
        // the request ends at 124; if 120 bytes are here, it waits.
        const qsizetype total = headerEnd + 4 + length;
        if (c->buffer.size() < total)
            return;
        request.body = c->buffer.mid(headerEnd + 4, length);
        // Removed before answering, so that what answer() finds in the buffer belongs to later
        // requests.
        c->buffer.remove(0, total);
        // Recorded before the signal and the reply, so a slot or handler already finds this
        // request in requests().
        m_requests.append(request);
        emit requestReceived();
        answer(c, request);
    }
}

namespace {

// The raw bytes, then the fill in pieces as the peer takes them, so that a long reply never sits
// whole in this process's memory.
void sendRaw(QTcpSocket* socket, const ScriptedReply& reply) {
    socket->write(reply.raw);
    // Counted here: a TLS socket's bytesToWrite() does not count what waits to be encrypted, and
    // its bytesWritten() comes once the bytes are encrypted, not sent.
    auto* tls = qobject_cast<QSslSocket*>(socket);
    // Above 0: fill bytes still to write; 0: all handed to the socket; -1: the end has been dealt
    // with, so later signals do not close again.
    auto left = std::make_shared<qint64>(reply.fillBytes);
    auto pending = std::make_shared<qint64>(0);
    const bool close = reply.closeAfter;
    const char fill = reply.fill;
    auto more = [socket, tls, left, pending, close, fill] {
        constexpr qint64 piece = 64 * 1024;
        // For a fill of 150000 bytes the pieces are 65536, 65536 and 18928. A new piece is written
        // once less than 65536 bytes are pending, so under 128 KiB of fill is pending at a time.
        while (*left > 0 && *pending < piece && (!tls || tls->encryptedBytesToWrite() < piece)) {
            const qint64 n = qMin(piece, *left);
            socket->write(QByteArray(n, fill));
            *left -= n;
            *pending += n;
        }
        if (*left == 0) {
            *left = -1;
            // disconnectFromHost() lets data still waiting go out first, where abort() would
            // discard it.
            if (close)
                socket->disconnectFromHost();
        }
    };
    // The bytes of `raw` are reported here too but were not added to `pending`, hence the floor of
    // 0.
    if (reply.fillBytes > 0)
        QObject::connect(socket, &QIODevice::bytesWritten, socket, [more, pending](qint64 n) {
            *pending = qMax<qint64>(0, *pending - n);
            more();
        });
    // When the encrypted backlog stopped the loop, this signal resumes it as the backlog drains.
    if (reply.fillBytes > 0 && tls)
        QObject::connect(tls, &QSslSocket::encryptedBytesWritten, socket, more);
    // Starts the fill; with nothing to fill, it goes straight to the closing step.
    more();
}

} // namespace

ScriptedReply ScriptedHttpServer::nextReply(const RecordedRequest& request) {
    auto it = m_byPath.find(request.path);
    // A used-up path queue stays in the map, so finding the path is not enough.
    if (it != m_byPath.end() && !it->empty()) {
        ScriptedReply r = it->front();
        it->pop_front();
        return r;
    }
    if (!m_common.empty()) {
        ScriptedReply r = m_common.front();
        m_common.pop_front();
        return r;
    }
    if (m_handler)
        return m_handler(request);
    ScriptedReply r;
    r.status = 404;
    r.body = "not scripted";
    return r;
}

void ScriptedHttpServer::answer(const std::shared_ptr<Connection>& c, const RecordedRequest& request) {
    // Chosen on arrival, not when the delay ends, so queued replies go out in the order of the
    // requests.
    const ScriptedReply reply = nextReply(request);
    auto send = [this, c, reply] {
        // Cleared first, or the onReadyRead() scheduled below would parse nothing.
        c->busy = false;
        if (!c->socket)
            return;
        // Dropping wins over raw bytes and all formatting.
        if (reply.drop) {
            c->socket->abort();
            return;
        }
        if (!reply.raw.isEmpty() || reply.fillBytes > 0) {
            sendRaw(c->socket, reply);
            // Requests that arrived during a delay raise no further readyRead, so the buffer is
            // looked at again, from the event loop rather than by recursion.
            if (!c->buffer.isEmpty())
                QTimer::singleShot(0, this, [this, c] { onReadyRead(c); });
            return;
        }
        // Compressed before the head is written, so Content-Length and the chunk sizes count
        // compressed bytes.
        const QByteArray body = reply.gzip ? gzip(reply.body) : reply.body;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        for (const auto& h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        if (reply.gzip)
            out += "Content-Encoding: gzip\r\n";
        if (reply.chunked)
            out += "Transfer-Encoding: chunked\r\n";
        else
            out += "Content-Length: "
                   + QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : body.size()) + "\r\n";
        out += "Connection: keep-alive\r\n\r\n";
        if (reply.chunked) {
            constexpr qsizetype chunk = 64 * 1024;
            // A body of 150000 bytes gives chunks with the hexadecimal sizes 10000, 10000 and
            // 49f0. An empty body gives just the closing zero chunk.
            for (qsizetype at = 0; at < body.size(); at += chunk) {
                const QByteArray piece = body.mid(at, chunk);
                out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            out += body;
        }
        c->socket->write(out);
        if (!c->buffer.isEmpty())
            QTimer::singleShot(0, this, [this, c] { onReadyRead(c); });
    };
    if (reply.delayMs > 0) {
        // Makes the loop in onReadyRead() stop after this request; new bytes are still buffered.
        // The timer is bound to the server, so it does not fire once the server is gone.
        c->busy = true;
        QTimer::singleShot(reply.delayMs, this, send);
    } else {
        send();
    }
}

} // namespace testsupport
