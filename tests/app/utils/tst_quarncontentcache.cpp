// The list picture loader over a scripted HTTP server: memory entries in least recently used
// order, the limit, shared loads, failures, the response cache, and the optional queue.
#include "app/utils/QuarnContentCache.h"

#include "app/utils/ContextUtils.h"
#include "client/api/call/LoadImage.h"
#include "client/api/ResponseCache.h"
#include "client/model/BinaryData.h"
#include "client/model/ModelTypes.h"
#include "support/PeakMemory.h"
#include "support/ScriptedHttpServer.h"
#include "support/ShellFixture.h"

#include <QtTest>

#include <QBuffer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace app;
using namespace testsupport;

namespace {

// Encodes one flat colour as PNG. PNG loses nothing, so the tests can compare a decoded pixel with
// the exact colour they asked for.
QByteArray png(QColor colour, int size = 8) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Encodes a gradient as JPEG at quality 80. The result is lossy, so tests that use it compare
// sizes and never pixels.
QByteArray jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, Qt::red);
    g.setColorAt(1, Qt::blue);
    p.fillRect(image.rect(), g);
    // Painting is ended here so that the image is finished before it is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// The process's peak resident memory so far, in bytes.
qint64 peakResidentBytes() { return testsupport::peakMemoryKiB() * 1024; }

// A server of the test's own for bodies the scripted one cannot send: endless or huge ones,
// written as the client takes them (so that the server itself holds little), and trickles.
class StreamingServer : public QObject {
public:
    // Huge announces its length, HugeUnannounced leaves the client to find out by counting, and
    // Trickle announces 1000 bytes but sends them one at a time.
    enum class Mode { Huge, HugeUnannounced, Trickle };
    Mode mode = Mode::Huge;
    qint64 hugeBytes = qint64(200) * 1024 * 1024;
    // Counts the bytes handed to sockets, not those the client took, and sums them over all
    // connections of this server.
    qint64 sent = 0;
    // The port is chosen by the system, so url() gives a usable address only after this has
    // succeeded.
    bool listen() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop
            // until none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path); }

private:
    // Collects the request head, answers once according to mode, and from then on lets signals of
    // the socket drive the body. Nothing here blocks, because the client under test runs in the
    // same event loop.
    void serve(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // A request head may arrive in several pieces, so they are gathered per socket until
            // the blank line that ends it.
            m_heads[socket] += socket->readAll();
            // readyRead can fire again after the answer has begun; the property keeps a second
            // head out of the body.
            if (!m_heads[socket].contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n";
            if (mode == Mode::Huge)
                head += "Content-Length: " + QByteArray::number(hugeBytes) + "\r\n";
            if (mode == Mode::Trickle)
                head += "Content-Length: 1000\r\n";
            socket->write(head + "\r\n");
            if (mode == Mode::Trickle) {
                // The timer is a child of the socket and goes with it, so no tick can write to a
                // deleted socket.
                auto* timer = new QTimer(socket);
                connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                timer->start(5000);
                // The first byte goes out at once, so the reply has visibly begun and only its end
                // is missing.
                socket->write("\xff");
                return;
            }
            // Tops up the socket's write buffer. From an empty buffer four chunks of 64 KiB reach
            // the 256 KiB mark and the loop stops. The bound matters because server and client
            // share one process: 200 MiB buffered here would show up in the peak memory that the
            // test measures.
            auto more = [this, socket] {
                static const QByteArray chunk(64 * 1024, '\xff');
                while (socket->bytesToWrite() < 256 * 1024 && sent < hugeBytes) {
                    socket->write(chunk);
                    sent += chunk.size();
                }
            };
            // Each time the client has taken some bytes the buffer is filled again, so the sending
            // keeps pace with the reading and stops when the client stops.
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        });
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_heads;
};

// Runs the event loop until the load is done or the time is up. A plain sleep would not do, since
// network replies and timers on this thread need the loop to make progress. A load that is already
// done returns at once.
bool waitDone(const PictureLoadPtr& load, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!load->isDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The state is read again, so a load that finished in the last round counts even if the
    // deadline has passed by then.
    return load->isDone();
}

} // namespace

// Each test function, and each data row, gets a fresh shell, server, manager and loader from
// init(), so cache entries and request counts never carry over.
class TestQuarnContentCache : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<ScriptedHttpServer> server;
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<QuarnContentCache> loader;

    QString url(const QString& path) const { return server->baseUrl() + path; }
    // Counts recorded requests whose path matches exactly. The sharing tests use it to show that a
    // second load() did not reach the network.
    int requestsFor(const QString& path) const {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.path == path;
        return n;
    }

private slots:
    // The shell comes first because the tests reach the response cache through its context, and
    // the loader gets its network manager before any test can call load().
    void init() {
        client::registerModelTypes();
        shell = std::make_unique<ShellFixture>();
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->listen());
        // The default script: anything under /img/ is a red picture, /broken is a body that cannot
        // be decoded, and the rest is a 404. A test may replace the handler or enqueue a reply for
        // one path.
        server->setHandler([](const RecordedRequest& r) {
            ScriptedReply reply;
            if (r.path.startsWith("/img/")) {
                reply.body = png(Qt::red);
                reply.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/png"));
                // The word is matched anywhere in the path, so slow1 and slowA0 are delayed as
                // well. The 300 ms keep such loads in flight while a test looks at shared, running
                // and waiting ones.
                if (r.path.contains("slow"))
                    reply.delayMs = 300;
            } else if (r.path == "/broken") {
                reply.body = "<html>not a picture</html>";
            } else {
                reply.status = 404;
            }
            return reply;
        });
        manager = std::make_unique<QNetworkAccessManager>();
        loader = std::make_unique<QuarnContentCache>();
        loader->setNetworkAccessManager(manager.get());
    }
    // Takes things down in the reverse order of init(): the loader was given a plain pointer to
    // the manager, so it has to go first.
    void cleanup() {
        loader.reset();
        manager.reset();
        server.reset();
        shell.reset();
    }

    void loadedPictureIsDecodedAndStoredInTheResponseCache() {
        const QString address = url("/img/a.png");
        ContentRequest request = loader->load(address);
        QVERIFY(!request.shared);
        // No events have run since load(), so the reply cannot have been handled yet.
        QVERIFY(!request.complete);
        QVERIFY(waitDone(request.load));
        QCOMPARE(request.load->state(), PictureLoad::State::Finished);
        QCOMPARE(request.load->picture().size(), QSize(8, 8));
        QCOMPARE(request.load->picture().pixelColor(3, 3), QColor(Qt::red));

        auto cache = ContextUtils::cache(*shell->context);
        // The response cache is keyed by the call, so a LoadImage built from the same address
        // finds what the loader stored.
        client::LoadImage key(address);
        QVERIFY(cache->contains(key));
        const client::ImageData stored = cache->get(key).value<client::ImageData>();
        QCOMPARE(stored.bitmapData.pixelColor(3, 3), QColor(Qt::red));
        QCOMPARE(stored.link, key.link());
        QVERIFY(stored.warning);

        // Asked again: the finished entry, no second request.
        ContentRequest again = loader->load(address);
        // The two flags are independent: shared says the load object existed before, complete says
        // it has already ended. An address still loading gives the first without the second.
        QVERIFY(again.shared);
        QVERIFY(again.complete);
        QCOMPARE(again.load, request.load);
        QCOMPARE(requestsFor("/img/a.png"), 1);
    }

    // A big photo is decoded at the size the row shows it; the response cache keeps it as it
    // came, so that the flashcard face shows it sharp.
    void bigPictureIsDecodedAtTheRowsSize() {
        const QByteArray photo = jpeg(QSize(3000, 4000));
        // The path is outside /img/, so the default handler would answer 404; the enqueued reply
        // serves it instead.
        server->enqueue("/photo.jpg", ScriptedReply{200, {{"Content-Type", "image/jpeg"}}, photo});
        ContentRequest request = loader->load(url("/photo.jpg"), {}, QSize(80, 100));
        QVERIFY(waitDone(request.load, 20000));
        QCOMPARE(request.load->state(), PictureLoad::State::Finished);
        // The picture is fitted into 80 x 100 with its proportions kept. The factors are 80/3000 =
        // 0.0267 and 100/4000 = 0.025; the smaller one wins and gives 75 x 100.
        QCOMPARE(request.load->picture().size(), QSize(75, 100));
        // The memory budget is charged with the scaled pixels, not with the 12 million of the
        // original.
        QCOMPARE(loader->cacheBytes(), request.load->picture().sizeInBytes());
        const client::ImageData stored =
            ContextUtils::cache(*shell->context)->get(client::LoadImage(url("/photo.jpg"))).value<client::ImageData>();
        QCOMPARE(stored.bitmapData.size(), QSize(3000, 4000));
    }

    // Decoded pixels are bounded by bytes, the least recently used picture going first.
    void memoryIsBoundedByBytes() {
        // Room for exactly three pictures: 64 x 64 pixels of 4 bytes are 16384 bytes, so three
        // take 49152 and a fourth would need 65536.
        loader->setMaxCacheBytes(3 * 64 * 64 * 4);
        server->setHandler([](const RecordedRequest&) {
            return ScriptedReply{200, {{"Content-Type", "image/png"}}, png(Qt::green, 64)};
        });
        // Each load is awaited before the next starts, so the order of use is certain and picture
        // 0 is the oldest when the limit is passed.
        for (int i = 0; i < 4; ++i)
            QVERIFY(waitDone(loader->load(url(QStringLiteral("/img/%1.png").arg(i))).load));
        QCOMPARE(loader->cacheKeys(), (QStringList{url("/img/3.png"), url("/img/2.png"), url("/img/1.png")}));
        QCOMPARE(loader->cacheBytes(), 3 * 64 * 64 * 4);
    }

    // A picture body over 10 MiB ends with the size fault, announced or not, and the client holds
    // no more than the limit while it reads.
    void hugePictureEndsWithTheSizeFault_data() {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("without Content-Length") << false;
    }
    void hugePictureEndsWithTheSizeFault() {
        QFETCH(bool, announced);
        StreamingServer huge;
        huge.mode = announced ? StreamingServer::Mode::Huge : StreamingServer::Mode::HugeUnannounced;
        QVERIFY(huge.listen());
        // The peak only ever rises, so without a reset the high mark of an earlier test could hide
        // growth in this one.
        testsupport::resetPeakMemory();
        const qint64 before = peakResidentBytes();
        ContentRequest request = loader->load(huge.url("/huge.jpg"));
        QVERIFY(waitDone(request.load, 60000));
        QCOMPARE(request.load->state(), PictureLoad::State::Failed);
        QVERIFY(request.load->tooLarge());
        QVERIFY2(request.load->errorText().contains(QString::number(QuarnContentCache::MAX_PICTURE_BYTES)),
                 qPrintable(request.load->errorText()));
        // A failed load must not stay as an entry, or later requests would share the failure.
        QVERIFY(!loader->getCacheEntry(huge.url("/huge.jpg")));
        const qint64 peak = peakResidentBytes();
        qInfo("200 MB picture %s Content-Length: server sent %lld bytes; peak memory %lld MB before, %lld MB after",
              announced ? "with" : "without", huge.sent, before >> 20, peak >> 20);
        // A measure of 0 means there is no figure to compare, and the check is left out. The 48
        // MiB leave ample room above the size limit for a picture body, yet are far below the 200
        // MiB offered.
        if (before > 0)
            QVERIFY2(peak - before < 48 * 1024 * 1024, qPrintable(QStringLiteral("grew %1 bytes").arg(peak - before)));
        // The client must break off early; reading to the end and rejecting afterwards would fail
        // here.
        QVERIFY(huge.sent < huge.hugeBytes);
    }

    // The 20 s are a deadline for the whole load: a byte every 5 s does not keep it running.
    void tricklingServerEndsAtTheDeadline() {
        // One byte every 5 s would need about 83 minutes for the announced 1000. A timeout that
        // restarts with every byte would never end this load.
        StreamingServer trickle;
        trickle.mode = StreamingServer::Mode::Trickle;
        QVERIFY(trickle.listen());
        QElapsedTimer clock;
        clock.start();
        ContentRequest request = loader->load(trickle.url("/slow.jpg"));
        // The wait is twice the loader's own deadline, so a failure of waitDone means the deadline
        // did not work.
        QVERIFY(waitDone(request.load, 40000));
        const qint64 took = clock.elapsed();
        QCOMPARE(request.load->state(), PictureLoad::State::Failed);
        QVERIFY(request.load->errorText().contains(QString::number(QuarnContentCache::LOAD_TIMEOUT_MS)));
        // Checks that the load did not end early for another reason; 50 ms are allowed for timer
        // inaccuracy.
        QVERIFY2(took >= QuarnContentCache::LOAD_TIMEOUT_MS - 50, qPrintable(QString::number(took)));
        qInfo("trickling load ended after %lld ms", took);
    }

    // Asks twice before any event runs, so the first load is certainly unfinished. Both callers
    // then hold the same object, and waiting for one is enough.
    void addressStillLoadingIsShared() {
        ContentRequest first = loader->load(url("/img/slow.png"));
        ContentRequest second = loader->load(url("/img/slow.png"));
        QCOMPARE(second.load, first.load);
        QVERIFY(second.shared);
        QVERIFY(!second.complete);
        QVERIFY(waitDone(first.load));
        QCOMPARE(requestsFor("/img/slow.png"), 1);
    }

    void failuresLeaveNothingBehind_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("not found") << "/missing.png";
        QTest::newRow("not a picture") << "/broken";
        QTest::newRow("no address") << "";
    }
    void failuresLeaveNothingBehind() {
        QFETCH(QString, path);
        // The empty row stands for an address that is not a usable URL and so never reaches the
        // server.
        const QString address = path.isEmpty() ? QStringLiteral("::nothing") : url(path);
        ContentRequest request = loader->load(address);
        // The spy is attached after load() has returned. Counting one signal therefore also shows
        // that failures are reported later from the event loop, even for the bad address, so
        // callers have time to connect.
        QSignalSpy failed(request.load.get(), &PictureLoad::failed);
        QVERIFY(waitDone(request.load));
        QCOMPARE(request.load->state(), PictureLoad::State::Failed);
        QCOMPARE(failed.size(), 1);
        QVERIFY(!loader->getCacheEntry(address));
        QVERIFY(!ContextUtils::cache(*shell->context)->contains(client::LoadImage(address)));
        // The next request tries again.
        ContentRequest again = loader->load(address);
        // The request above still holds the first load, so a different pointer really means a new
        // object.
        QVERIFY(again.load != request.load);
        QVERIFY(!again.shared);
        QVERIFY(waitDone(again.load));
    }

    void leastRecentlyUsedGoesFirstAtTheLimit() {
        QCOMPARE(loader->maxCacheEntries(), 100);
        std::vector<PictureLoadPtr> loads;
        for (int i = 0; i < 100; ++i)
            loads.push_back(loader->load(url(QStringLiteral("/img/%1.png").arg(i))).load);
        for (auto& l : loads)
            QVERIFY(waitDone(l));
        QCOMPARE(loader->numCacheEntries(), 100);
        // Touching the oldest makes the second oldest the least recently used.
        QVERIFY(loader->load(url("/img/0.png")).shared);
        // The new entry counts at once, before its reply arrives. It is the 101st, so 1.png is
        // dropped; the order is then 100, 0, 99 and so on down to 2.
        loader->load(url("/img/100.png"));
        QCOMPARE(loader->numCacheEntries(), 100);
        QVERIFY(loader->getCacheEntry(url("/img/0.png")));
        QVERIFY(!loader->getCacheEntry(url("/img/1.png")));
        QCOMPARE(loader->cacheKeys().first(), url("/img/100.png"));
        QCOMPARE(loader->cacheKeys().last(), url("/img/2.png"));
        // The evicted address loads anew.
        ContentRequest evicted = loader->load(url("/img/1.png"));
        QVERIFY(!evicted.shared);
        QVERIFY(waitDone(evicted.load));
        // One request from the first round and one after the eviction.
        QCOMPARE(requestsFor("/img/1.png"), 2);
    }

    // Entries with an empty value are enough here, because this limit counts entries and not
    // pixels.
    void changingTheLimitTrimsAtOnce() {
        for (int i = 0; i < 5; ++i)
            loader->addCacheEntry(QString::number(i), {});
        loader->setMaxCacheEntries(2);
        QCOMPARE(loader->cacheKeys(), (QStringList{"4", "3"}));
        // Zero means no limit: the 2 entries left and 145 new ones make 147, which is also above
        // the default of 100.
        loader->setMaxCacheEntries(0);
        for (int i = 5; i < 150; ++i)
            loader->addCacheEntry(QString::number(i), {});
        QCOMPARE(loader->numCacheEntries(), 147);
    }

    void evictedLoadIsNotStored() {
        loader->setMaxCacheEntries(1);
        ContentRequest slow = loader->load(url("/img/slow.png"));
        // With room for one entry this pushes out slow.png while its reply is still delayed.
        loader->load(url("/img/other.png"));
        QVERIFY(waitDone(slow.load));
        // Eviction does not cancel the load: whoever holds it still gets the picture, but it is
        // not written to the response cache.
        QCOMPARE(slow.load->state(), PictureLoad::State::Finished);
        QVERIFY(!ContextUtils::cache(*shell->context)->contains(client::LoadImage(url("/img/slow.png"))));
    }

    void untrustedAndUncachedLoadsAreNeverShared() {
        // The entry is placed by hand with its untrusted flag set, and each load of that address
        // must then get an object of its own.
        loader->addCacheEntry(url("/img/u.png"), QuarnContentCache::Value{nullptr, true});
        ContentRequest a = loader->load(url("/img/u.png"));
        ContentRequest b = loader->load(url("/img/u.png"));
        QVERIFY(a.load != b.load);
        QVERIFY(!a.shared && !b.shared);
        QVERIFY(waitDone(a.load) && waitDone(b.load));
        // The flag survives two successful loads, so they did not replace the entry.
        QVERIFY(loader->getCacheEntry(url("/img/u.png"))->untrusted);

        loader->setEnableCaching(false);
        ContentRequest c = loader->load(url("/img/c.png"));
        ContentRequest d = loader->load(url("/img/c.png"));
        QVERIFY(c.load != d.load);
        // The one entry is the one added by hand; with caching off neither c nor d left any.
        QCOMPARE(loader->numCacheEntries(), 1);
    }

    void queueHoldsLoadsToTheActiveLimit() {
        loader->setEnableQueueing(true);
        QCOMPARE(loader->maxActiveRequests(), 2);
        auto a = loader->load(url("/img/slow1.png")).load;
        auto b = loader->load(url("/img/slow2.png")).load;
        auto c = loader->load(url("/img/slow3.png")).load;
        QCOMPARE(loader->runningAddresses().size(), 2);
        QCOMPARE(loader->waitingAddresses(), QStringList{url("/img/slow3.png")});
        QVERIFY(waitDone(a));
        // The third load can only finish once a place has become free, so this shows that the
        // queue moves on by itself.
        QVERIFY(waitDone(c));
        QVERIFY(waitDone(b));
        QVERIFY(loader->runningAddresses().isEmpty());
    }

    void prioritizedGroupGoesFirst() {
        loader->setEnableQueueing(true);
        // Two loads of group a fill both places, so the four that follow have to wait in the order
        // they are asked for.
        loader->load(url("/img/slowA0.png"), "a");
        loader->load(url("/img/slowA00.png"), "a");
        for (const QString name : {"a1", "b1", "a2", "b2"})
            loader->load(url(QStringLiteral("/img/slow%1.png").arg(name)), name.left(1));
        QCOMPARE(loader->runningAddresses(), (QStringList{url("/img/slowA0.png"), url("/img/slowA00.png")}));
        loader->prioritize("b");
        // The running loads of a are put back, in their order, ahead of the waiting ones of a; b
        // starts.
        QCOMPARE(loader->runningAddresses(), QStringList{url("/img/slowb1.png")});
        QCOMPARE(loader->waitingAddresses(),
                 (QStringList{url("/img/slowb2.png"), url("/img/slowA0.png"), url("/img/slowA00.png"),
                              url("/img/slowa1.png"), url("/img/slowa2.png")}));
        // A new load of the priority group goes behind the last one of the group, and the free
        // place starts the next one.
        loader->load(url("/img/slowb3.png"), "b");
        QCOMPARE(loader->runningAddresses(), (QStringList{url("/img/slowb1.png"), url("/img/slowb2.png")}));
        QCOMPARE(loader->waitingAddresses().mid(0, 2), (QStringList{url("/img/slowb3.png"), url("/img/slowA0.png")}));

        loader->removeAllQueueEntries();
        QVERIFY(loader->waitingAddresses().isEmpty());
        QVERIFY(loader->runningAddresses().isEmpty());
        // Clearing the queue also drops the cache entries of the unfinished loads; otherwise a
        // later request would share a load that never ends.
        QCOMPARE(loader->numCacheEntries(), 0);
    }
};

QTEST_MAIN(TestQuarnContentCache)
#include "tst_quarncontentcache.moc"
