#include "platform/net/BoundedHttpReply.h"

#include "platform/net/BoundedNetworkAccessManager.h"
#include "platform/net/HttpConnectionPool.h"

#include <QSslSocket>

#include <algorithm>
#include <cstring>

namespace platform::net {

namespace {

constexpr qint64 kMaxHead = BoundedNetworkAccessManager::MAX_HEAD_BYTES;
constexpr int kMaxFields = BoundedNetworkAccessManager::MAX_HEAD_FIELDS;
// At most this much is taken from the connection ahead of the parser, and the socket's own
// buffer holds at most kSocketBuffer: memory stays bounded whatever the server sends.
constexpr qint64 kInputChunk = 64 * 1024;
constexpr qint64 kSocketBuffer = 256 * 1024;

int defaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; }

// A TLS connection is reused only by requests that trust the same certificates.
QString keyFor(const QUrl& url, size_t trustTag) {
    const QString scheme = url.scheme().toLower();
    QString key = HttpConnectionPool::keyOf(scheme, url.host(), url.port(defaultPort(scheme)));
    if (scheme == QLatin1String("https"))
        key += QLatin1Char('#') + QString::number(trustTag, 16);
    return key;
}

bool hasLineBreak(const QByteArray& text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// The codes Qt's own client gives for an error status.
QNetworkReply::NetworkError errorForStatus(int status) {
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default:
        break;
    }
    if (status >= 400 && status <= 499)
        return QNetworkReply::UnknownContentError;
    if (status >= 500)
        return QNetworkReply::UnknownServerError;
    return QNetworkReply::NoError;
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError: return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::NetworkError: return QNetworkReply::TemporaryNetworkFailureError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}

bool tokenListHas(const QByteArray& list, const char* token) {
    for (const QByteArray& part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

BoundedHttpReply::BoundedHttpReply(HttpConnectionPool* pool, const QNetworkRequest& request, Settings settings,
                                   QObject* parent)
    : QNetworkReply(parent), m_pool(pool), m_current(request), m_settings(std::move(settings)),
      m_sslConfiguration(request.sslConfiguration()), m_redirectsLeft(request.maximumRedirectsAllowed()) {
    m_trustTag = qHashRange(m_sslConfiguration.caCertificates().cbegin(), m_sslConfiguration.caCertificates().cend());
    setOperation(m_settings.operation);
    setRequest(request);
    setUrl(request.url());
    switch (m_settings.operation) {
    case QNetworkAccessManager::PostOperation: m_method = "POST"; break;
    case QNetworkAccessManager::HeadOperation: m_method = "HEAD"; break;
    default: m_method = "GET"; break;
    }
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &BoundedHttpReply::onTimeout);
    connect(this, &QNetworkReply::redirectAllowed, this, &BoundedHttpReply::onRedirectAllowed);
    if (m_settings.transferTimeoutMs > 0)
        m_idle.start(m_settings.transferTimeoutMs);
    start();
}

BoundedHttpReply::~BoundedHttpReply() {
    if (m_pool)
        m_pool->cancel(m_key, this);
    if (m_socket)
        releaseConnection(false, true);
}

void BoundedHttpReply::start() {
    const QUrl url = m_current.url();
    bool headersOk = true;
    for (const QByteArray& name : m_current.rawHeaderList())
        headersOk = headersOk && !name.isEmpty() && !hasLineBreak(name) && !name.contains(':')
                    && !hasLineBreak(m_current.rawHeader(name));
    if (!headersOk || url.host().isEmpty()) {
        // Told after the request call has returned, as every fault is.
        QMetaObject::invokeMethod(
            this,
            [this, headersOk] {
                if (!headersOk)
                    fail(QNetworkReply::ProtocolInvalidOperationError, QStringLiteral("A request header holds a line break"));
                else
                    fail(QNetworkReply::HostNotFoundError,
                         QStringLiteral("No host in %1").arg(this->url().toString(QUrl::RemoveUserInfo)));
            },
            Qt::QueuedConnection);
        return;
    }
    m_key = keyFor(url, m_trustTag);
    m_phase = Phase::Waiting;
    if (m_pool)
        m_pool->request(m_key, this);
}

void BoundedHttpReply::takeConnection(QSslSocket* socket, bool reused) {
    m_socket = socket;
    m_reused = reused;
    m_peerClosed = false;
    socket->setParent(this);
    socket->setReadBufferSize(kSocketBuffer);
    connect(socket, &QAbstractSocket::readyRead, this, &BoundedHttpReply::process);
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        m_peerClosed = true;
        process();
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, &BoundedHttpReply::onSocketError);
    connect(socket, &QAbstractSocket::bytesWritten, this, &BoundedHttpReply::onBytesWritten);
    connect(socket, &QSslSocket::sslErrors, this, &BoundedHttpReply::onSslErrors);
    connect(socket, &QSslSocket::encrypted, this, [this] {
        if (m_settings.transferTimeoutMs > 0)
            m_idle.start(m_settings.transferTimeoutMs);
        emit encrypted();
    });
    connect(socket, &QAbstractSocket::connected, this, [this] {
        if (m_settings.transferTimeoutMs > 0)
            m_idle.start(m_settings.transferTimeoutMs);
    });
    // Connected and written from the event loop: no fault is told inside the request call.
    QMetaObject::invokeMethod(
        this,
        [this, socket, reused] {
            if (m_socket != socket || m_done)
                return;
            const QUrl url = m_current.url();
            if (!reused) {
                if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
                    QSslConfiguration configuration = m_sslConfiguration;
                    // Certificates are always checked, host name included, whatever the request carries.
                    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
                    socket->setSslConfiguration(configuration);
                    socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
                } else {
                    socket->connectToHost(url.host(), quint16(url.port(80)));
                }
            }
            if (m_socket == socket && !m_done)
                writeRequest();
        },
        Qt::QueuedConnection);
}

void BoundedHttpReply::writeRequest() {
    const QUrl url = m_current.url();
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    const QString scheme = url.scheme().toLower();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(defaultPort(scheme));
    if (port != defaultPort(scheme))
        host += ':' + QByteArray::number(port);

    QByteArray head = m_method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    const QList<QByteArray> names = m_current.rawHeaderList();
    auto has = [&names](const char* name) {
        for (const QByteArray& n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QByteArray& name : names) {
        if (name.compare("Host", Qt::CaseInsensitive) == 0 || name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        head += name + ": " + m_current.rawHeader(name) + "\r\n";
    }
    const bool post = m_method == "POST";
    if (post && !has("Content-Type"))
        head += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (post || !m_settings.body.isEmpty())
        head += "Content-Length: " + QByteArray::number(m_settings.body.size()) + "\r\n";
    if (!has("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    const auto cacheLoad = QNetworkRequest::CacheLoadControl(
        m_current.attribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork).toInt());
    if (cacheLoad == QNetworkRequest::AlwaysNetwork && !has("Cache-Control"))
        head += "Cache-Control: no-cache\r\nPragma: no-cache\r\n";
    if (!has("Connection"))
        head += "Connection: keep-alive\r\n";
    head += "\r\n";
    m_requestHeadBytes = head.size();
    m_written = 0;
    m_phase = Phase::Head;
    m_socket->write(head + m_settings.body);
}

void BoundedHttpReply::onBytesWritten(qint64 bytes) {
    if (m_done)
        return;
    if (m_settings.transferTimeoutMs > 0)
        m_idle.start(m_settings.transferTimeoutMs);
    m_written += bytes;
    const qint64 total = m_settings.body.size();
    if (total > 0) {
        const qint64 sent = qBound<qint64>(0, m_written - m_requestHeadBytes, total);
        emit uploadProgress(sent, total);
    }
}

bool BoundedHttpReply::bufferFull() const {
    return !m_discardBody && m_readBufferSize > 0 && buffered() >= m_readBufferSize;
}

void BoundedHttpReply::processLater() {
    if (m_processQueued)
        return;
    m_processQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_processQueued = false;
            process();
        },
        Qt::QueuedConnection);
}

void BoundedHttpReply::process() {
    QPointer<BoundedHttpReply> self(this);
    while (self && !m_done && m_socket && m_phase != Phase::Waiting) {
        const bool paused = m_phase == Phase::Body && bufferFull();
        bool filled = false;
        if (!paused && m_in.size() < kInputChunk && m_socket->bytesAvailable() > 0) {
            m_in += m_socket->read(kInputChunk - m_in.size());
            m_sawBytes = true;
            filled = true;
            if (m_settings.transferTimeoutMs > 0)
                m_idle.start(m_settings.transferTimeoutMs);
        }
        const Step step = parse();
        if (step == Step::Stop)
            return;
        if (step == Step::NeedMore && !filled) {
            if (m_phase == Phase::Body && bufferFull())
                return; // the caller's read brings us back
            break;
        }
    }
    if (self && !m_done && m_socket && m_peerClosed && m_socket->bytesAvailable() == 0
        && !(m_phase == Phase::Body && bufferFull()))
        endOfStream();
}

BoundedHttpReply::Step BoundedHttpReply::parse() {
    switch (m_phase) {
    case Phase::Head: return parseHeadLine();
    case Phase::Body: return parseBody();
    default: return Step::Stop;
    }
}

BoundedHttpReply::Step BoundedHttpReply::nextLine(QByteArray& line, qint64& used, const char* what) {
    const qsizetype end = m_in.indexOf('\n');
    if (end < 0) {
        // The line still needs its end: at the bound already, it cannot fit.
        if (used + m_in.size() >= kMaxHead) {
            fail(QNetworkReply::ProtocolFailure,
                 QStringLiteral("The reply's %1 is longer than the %2 bytes taken").arg(QLatin1String(what)).arg(kMaxHead));
            return Step::Stop;
        }
        return Step::NeedMore;
    }
    used += end + 1;
    if (used > kMaxHead) {
        fail(QNetworkReply::ProtocolFailure,
             QStringLiteral("The reply's %1 is longer than the %2 bytes taken").arg(QLatin1String(what)).arg(kMaxHead));
        return Step::Stop;
    }
    line = m_in.left(end);
    m_in.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return Step::Progress;
}

BoundedHttpReply::Step BoundedHttpReply::parseHeadLine() {
    QByteArray line;
    const Step step = nextLine(line, m_headBytes, "head");
    if (step != Step::Progress)
        return step;
    if (!m_statusSeen) {
        // "HTTP/1.1 200 OK"
        const qsizetype space = line.indexOf(' ');
        const QByteArray version = line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        const QByteArray code = rest.left(3);
        bool ok = false;
        const int status = code.toInt(&ok);
        if (!version.startsWith("HTTP/1.") || code.size() != 3 || !ok || status < 100
            || (rest.size() > 3 && rest.at(3) != ' ')) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("The reply's status line is not HTTP/1.x"));
            return Step::Stop;
        }
        m_statusSeen = true;
        m_status = status;
        m_reason = rest.mid(4);
        m_http11 = version != "HTTP/1.0";
        return Step::Progress;
    }
    if (line.isEmpty())
        return headComplete();
    if (line.startsWith(' ') || line.startsWith('\t')) {
        // An old folded line continues the previous field.
        if (!m_headers.isEmpty())
            m_headers.last().second += ' ' + line.trimmed();
        return Step::Progress;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return Step::Progress; // not a field: passed over, as Qt's own client does
    if (++m_fields > kMaxFields) {
        fail(QNetworkReply::ProtocolFailure,
             QStringLiteral("The reply's head has more than %1 fields").arg(kMaxFields));
        return Step::Stop;
    }
    m_headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return Step::Progress;
}

BoundedHttpReply::Step BoundedHttpReply::headComplete() {
    if (m_status >= 100 && m_status < 200) {
        // An interim reply ("100 Continue"): the real one follows; all heads count against the bound.
        m_statusSeen = false;
        m_headers.clear();
        m_fields = 0;
        return Step::Progress;
    }
    QByteArray connection, transferEncoding, location;
    QList<QByteArray> lengths;
    for (const auto& [name, value] : m_headers) {
        if (name.compare("Connection", Qt::CaseInsensitive) == 0)
            connection += (connection.isEmpty() ? "" : ",") + value;
        else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            transferEncoding += (transferEncoding.isEmpty() ? "" : ",") + value;
        else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengths << value;
        else if (name.compare("Location", Qt::CaseInsensitive) == 0 && location.isEmpty())
            location = value;
    }
    const bool noBody = m_method == "HEAD" || m_status == 204 || m_status == 304;
    m_total = -1;
    if (noBody) {
        m_framing = Framing::None;
    } else if (!transferEncoding.isEmpty()) {
        const QList<QByteArray> codings = transferEncoding.split(',');
        m_framing = codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::Chunked
                                                                                          : Framing::UntilClose;
        m_chunk = Chunk::Size;
        m_lineBytes = 0;
    } else if (!lengths.isEmpty()) {
        bool ok = true;
        qint64 length = -1;
        for (const QByteArray& value : lengths) {
            bool one = false;
            const qint64 n = value.toLongLong(&one);
            ok = ok && one && n >= 0 && (length < 0 || n == length);
            length = n;
        }
        if (!ok) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("The reply's Content-Length is not valid"));
            return Step::Stop;
        }
        m_framing = Framing::Length;
        m_remaining = length;
        m_total = length;
    } else {
        m_framing = Framing::UntilClose;
    }
    m_keepAlive = m_framing != Framing::UntilClose
                  && (m_http11 ? !tokenListHas(connection, "close") : tokenListHas(connection, "keep-alive"));

    const bool redirect = isRedirectStatus(m_status) && !location.isEmpty();
    if (redirect && m_settings.redirectPolicy != QNetworkRequest::ManualRedirectPolicy) {
        // Followed once this reply's body has passed; that body is not the caller's.
        m_redirectTarget = m_current.url().resolved(QUrl::fromEncoded(location));
        m_discardBody = true;
    }
    // Every head is told, a redirect's too, as Qt's own client tells them; the next replaces it.
    for (const QByteArray& name : std::exchange(m_published, {}))
        setRawHeader(name, QByteArray());
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(m_reason));
    setAttribute(QNetworkRequest::ConnectionEncryptedAttribute,
                 m_current.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    setAttribute(QNetworkRequest::Http2WasUsedAttribute, false);
    setAttribute(QNetworkRequest::RedirectionTargetAttribute, redirect ? QVariant(QUrl::fromEncoded(location)) : QVariant());
    for (const auto& field : m_headers) {
        // Plain references: clang before 16 cannot capture a structured binding.
        const QByteArray& name = field.first;
        const QByteArray& value = field.second;
        // Repeated fields are joined as Qt's own client joins them.
        auto same = std::find_if(m_published.cbegin(), m_published.cend(),
                                 [&name](const QByteArray& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
        if (same == m_published.cend()) {
            m_published << name;
            setRawHeader(name, value);
        } else {
            const bool cookie = name.compare("Set-Cookie", Qt::CaseInsensitive) == 0;
            setRawHeader(*same, rawHeader(*same) + (cookie ? "\n" : ", ") + value);
        }
    }
    QPointer<BoundedHttpReply> self(this);
    emit metaDataChanged();
    if (!self || m_done)
        return Step::Stop;
    m_phase = Phase::Body;
    if (m_framing == Framing::None || (m_framing == Framing::Length && m_remaining == 0)) {
        complete();
        return Step::Stop;
    }
    return Step::Progress;
}

BoundedHttpReply::Step BoundedHttpReply::takeBody(qint64 limit) {
    qint64 n = qMin<qint64>(limit, m_in.size());
    if (!m_discardBody && m_readBufferSize > 0)
        n = qMin(n, m_readBufferSize - buffered());
    if (n <= 0)
        return Step::NeedMore;
    if (!m_discardBody)
        m_buffer.append(m_in.constData(), n);
    m_in.remove(0, n);
    m_remaining -= n;
    if (!m_discardBody) {
        m_received += n;
        QPointer<BoundedHttpReply> self(this);
        emit readyRead();
        if (!self || m_done)
            return Step::Stop;
        emit downloadProgress(m_received, m_total);
        if (!self || m_done)
            return Step::Stop;
    }
    return Step::Progress;
}

BoundedHttpReply::Step BoundedHttpReply::parseBody() {
    switch (m_framing) {
    case Framing::Length: {
        const Step step = takeBody(m_remaining);
        if (step == Step::Progress && m_remaining == 0) {
            complete();
            return Step::Stop;
        }
        return step;
    }
    case Framing::UntilClose: return takeBody(m_in.size());
    case Framing::Chunked: break;
    case Framing::None: return Step::Stop;
    }
    switch (m_chunk) {
    case Chunk::Size: {
        QByteArray line;
        const Step step = nextLine(line, m_lineBytes, "chunk-size line");
        if (step != Step::Progress)
            return step;
        m_lineBytes = 0;
        const qsizetype semicolon = line.indexOf(';');
        const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
        bool ok = false;
        const qint64 size = digits.toLongLong(&ok, 16);
        if (!ok || size < 0 || digits.size() > 15) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("The reply's chunk size is not valid"));
            return Step::Stop;
        }
        m_remaining = size;
        m_chunk = size == 0 ? Chunk::Trailers : Chunk::Data;
        m_fields = 0;
        return Step::Progress;
    }
    case Chunk::Data: {
        const Step step = takeBody(m_remaining);
        if (step == Step::Progress && m_remaining == 0)
            m_chunk = Chunk::DataEnd;
        return step;
    }
    case Chunk::DataEnd:
        if (m_in.startsWith("\r\n"))
            m_in.remove(0, 2);
        else if (m_in.startsWith('\n'))
            m_in.remove(0, 1);
        else if (m_in.size() < 2)
            return Step::NeedMore;
        else {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("The reply's chunk does not end where it says"));
            return Step::Stop;
        }
        m_chunk = Chunk::Size;
        return Step::Progress;
    case Chunk::Trailers: {
        QByteArray line;
        const Step step = nextLine(line, m_lineBytes, "trailer");
        if (step != Step::Progress)
            return step;
        if (line.isEmpty()) {
            complete();
            return Step::Stop;
        }
        if (++m_fields > kMaxFields) {
            fail(QNetworkReply::ProtocolFailure,
                 QStringLiteral("The reply's trailer has more than %1 fields").arg(kMaxFields));
            return Step::Stop;
        }
        return Step::Progress;
    }
    }
    return Step::Stop;
}

void BoundedHttpReply::endOfStream() {
    if ((m_phase == Phase::Head || m_phase == Phase::Waiting) && !m_sawBytes && m_reused && !m_retried) {
        // A kept-alive connection the server had closed meanwhile: once more on another.
        m_retried = true;
        releaseConnection(false);
        resetResponse();
        m_phase = Phase::Waiting;
        if (m_pool)
            m_pool->request(m_key, this);
        return;
    }
    if (m_phase == Phase::Body && m_framing == Framing::UntilClose && m_in.isEmpty()) {
        complete();
        return;
    }
    fail(QNetworkReply::RemoteHostClosedError,
         m_phase == Phase::Body ? QStringLiteral("Connection closed before the whole reply body arrived")
                                : QStringLiteral("Connection closed"));
}

void BoundedHttpReply::onSocketError(QAbstractSocket::SocketError error) {
    if (m_done || !m_socket)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError) {
        m_peerClosed = true;
        process();
        return;
    }
    if ((m_phase == Phase::Head || m_phase == Phase::Waiting) && !m_sawBytes && m_reused && !m_retried) {
        m_peerClosed = true;
        endOfStream();
        return;
    }
    fail(errorForSocket(error), m_socket->errorString());
}

void BoundedHttpReply::onSslErrors(const QList<QSslError>& errors) {
    QPointer<BoundedHttpReply> self(this);
    emit sslErrors(errors);
    if (!self || m_done || !m_socket)
        return;
    bool ignore = m_ignoreAllSsl;
    if (!ignore && !m_ignoredSsl.isEmpty()) {
        ignore = true;
        for (const QSslError& e : errors)
            ignore = ignore && m_ignoredSsl.contains(e);
    }
    if (ignore) {
        // Never handed to another request.
        m_sslIgnored = true;
        m_socket->ignoreSslErrors();
    }
}

void BoundedHttpReply::onTimeout() {
    if (m_done)
        return;
    // As Qt's own transfer time-out: the transfer is cancelled.
    QNetworkReply::close();
    fail(QNetworkReply::OperationCanceledError,
         QStringLiteral("Operation canceled: nothing arrived within %1 ms").arg(m_settings.transferTimeoutMs));
}

void BoundedHttpReply::complete() {
    const bool reusable = m_keepAlive && m_in.isEmpty() && !m_sslIgnored && !m_peerClosed && m_socket
                          && m_socket->bytesAvailable() == 0;
    releaseConnection(reusable);
    m_phase = Phase::Done;
    if (m_redirectTarget.isValid()) {
        startRedirect();
        return;
    }
    finishWithStatus();
}

void BoundedHttpReply::finishWithStatus() {
    const NetworkError error = errorForStatus(m_status);
    if (error != NoError) {
        const QString text = QStringLiteral("Error transferring %1 - server replied: %2")
                                 .arg(url().toString(QUrl::RemoveUserInfo), QString::fromLatin1(m_reason));
        m_done = true;
        m_idle.stop();
        setError(error, text);
        QPointer<BoundedHttpReply> self(this);
        emit errorOccurred(error);
        if (!self)
            return;
    }
    finish();
}

void BoundedHttpReply::startRedirect() {
    const QUrl target = std::exchange(m_redirectTarget, QUrl());
    if (m_redirectsLeft <= 0) {
        fail(QNetworkReply::TooManyRedirectsError, QStringLiteral("Too many redirects"));
        return;
    }
    --m_redirectsLeft;
    const QUrl from = m_current.url();
    const QString scheme = target.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("Redirect to an unsupported scheme: %1").arg(scheme));
        return;
    }
    const bool lessSafe = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                          && scheme == QLatin1String("http");
    const bool sameOrigin = from.scheme().compare(scheme, Qt::CaseInsensitive) == 0
                            && from.host().compare(target.host(), Qt::CaseInsensitive) == 0
                            && from.port(defaultPort(from.scheme().toLower())) == target.port(defaultPort(scheme));
    switch (m_settings.redirectPolicy) {
    case QNetworkRequest::NoLessSafeRedirectPolicy:
        if (lessSafe) {
            fail(QNetworkReply::InsecureRedirectError, QStringLiteral("Insecure redirect"));
            return;
        }
        break;
    case QNetworkRequest::SameOriginRedirectPolicy:
        if (!sameOrigin) {
            fail(QNetworkReply::InsecureRedirectError, QStringLiteral("Insecure redirect"));
            return;
        }
        break;
    case QNetworkRequest::UserVerifiedRedirectPolicy: {
        // Waits for redirectAllowed(); the caller may also abort.
        m_awaitingVerdict = true;
        m_redirectTarget = target;
        emit redirected(target);
        return;
    }
    default:
        break;
    }
    QPointer<BoundedHttpReply> self(this);
    emit redirected(target);
    if (!self || m_done)
        return;
    followRedirect(target);
}

void BoundedHttpReply::onRedirectAllowed() {
    if (!m_awaitingVerdict || m_done)
        return;
    m_awaitingVerdict = false;
    followRedirect(std::exchange(m_redirectTarget, QUrl()));
}

void BoundedHttpReply::followRedirect(const QUrl& target) {
    // As browsers do: a 303, and a 301 or 302 after a POST, go on as GET without the body.
    if ((m_status == 303 && m_method != "HEAD") || ((m_status == 301 || m_status == 302) && m_method == "POST")) {
        m_method = "GET";
        m_settings.body.clear();
        m_current.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        m_current.setRawHeader("Content-Type", QByteArray());
    }
    m_current.setUrl(target);
    setUrl(target);
    resetResponse();
    m_retried = false;
    m_key = keyFor(target, m_trustTag);
    m_phase = Phase::Waiting;
    if (m_pool)
        m_pool->request(m_key, this);
    else
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

void BoundedHttpReply::resetResponse() {
    m_in.clear();
    m_sawBytes = false;
    m_headBytes = 0;
    m_fields = 0;
    m_statusSeen = false;
    m_status = 0;
    m_reason.clear();
    m_headers.clear();
    m_framing = Framing::None;
    m_remaining = 0;
    m_lineBytes = 0;
    m_keepAlive = false;
    m_discardBody = false;
    m_total = -1;
}

void BoundedHttpReply::releaseConnection(bool reusable, bool dying) {
    if (!m_socket)
        return;
    QSslSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    if (m_pool) {
        m_pool->release(m_key, socket, reusable);
    } else {
        socket->abort();
        // Without the manager's pool: deleted with this reply (a child), or once its signal is over.
        if (!dying)
            socket->deleteLater();
    }
}

void BoundedHttpReply::fail(NetworkError code, const QString& text) {
    if (m_done)
        return;
    m_done = true;
    m_awaitingVerdict = false;
    m_idle.stop();
    releaseConnection(false);
    if (m_pool)
        m_pool->cancel(m_key, this);
    m_phase = Phase::Done;
    setError(code, text);
    QPointer<BoundedHttpReply> self(this);
    emit errorOccurred(code);
    if (!self)
        return;
    finish();
}

void BoundedHttpReply::finish() {
    m_done = true;
    m_phase = Phase::Done;
    m_idle.stop();
    setFinished(true);
    QPointer<BoundedHttpReply> self(this);
    if (error() == NoError) {
        emit downloadProgress(m_received, m_received);
        if (!self)
            return;
    }
    emit readChannelFinished();
    if (!self)
        return;
    emit finished();
}

void BoundedHttpReply::abort() {
    if (isFinished())
        return;
    QNetworkReply::close();
    fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
}

void BoundedHttpReply::close() {
    if (isFinished()) {
        QNetworkReply::close();
        return;
    }
    abort();
}

qint64 BoundedHttpReply::bytesAvailable() const { return QNetworkReply::bytesAvailable() + buffered(); }

qint64 BoundedHttpReply::readData(char* data, qint64 maxSize) {
    const qint64 n = qMin<qint64>(maxSize, buffered());
    if (n <= 0)
        return m_done ? -1 : 0;
    std::memcpy(data, m_buffer.constData() + m_readAt, size_t(n));
    m_readAt += n;
    // Read from the front, compacted now and then: small reads of a large body stay linear.
    if (m_readAt == m_buffer.size()) {
        m_buffer.clear();
        m_readAt = 0;
    } else if (m_readAt > kInputChunk && m_readAt * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_readAt);
        m_readAt = 0;
    }
    if (!m_done && m_phase == Phase::Body && m_readBufferSize > 0)
        processLater(); // room again: the connection is read on
    return n;
}

void BoundedHttpReply::setReadBufferSize(qint64 size) {
    QNetworkReply::setReadBufferSize(size);
    m_readBufferSize = qMax<qint64>(0, size);
    if (!m_done && m_phase == Phase::Body)
        processLater();
}

void BoundedHttpReply::ignoreSslErrors() { m_ignoreAllSsl = true; }

void BoundedHttpReply::ignoreSslErrorsImplementation(const QList<QSslError>& errors) { m_ignoredSsl = errors; }

void BoundedHttpReply::sslConfigurationImplementation(QSslConfiguration& configuration) const {
    configuration = m_socket ? m_socket->sslConfiguration() : m_sslConfiguration;
}

void BoundedHttpReply::setSslConfigurationImplementation(const QSslConfiguration& configuration) {
    m_sslConfiguration = configuration;
}

} // namespace platform::net
