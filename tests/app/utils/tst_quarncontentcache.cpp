// The list picture loader over a scripted HTTP server: memory entries in least recently used
// order, the limit, shared loads, failures, the response cache, and the optional queue.
#include "app/utils/QuarnContentCache.h"

#include "app/utils/ContextUtils.h"
#include "client/api/call/LoadImage.h"
#include "client/api/ResponseCache.h"
#include "client/model/BinaryData.h"
#include "client/model/ModelTypes.h"
#include "support/ScriptedHttpServer.h"
#include "support/ShellFixture.h"

#include <QtTest>

#include <QBuffer>
#include <QNetworkAccessManager>

using namespace app;
using namespace testsupport;

namespace {

// PNG is lossless, so the tests can compare a decoded pixel with the fill colour exactly.
QByteArray png(QColor colour, int size = 8) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the event loop in slices of up to 10 ms so that the load can make progress. The result
// tells whether it ended, not whether it succeeded: a failed load is done too, and false means the
// time ran out.
bool waitDone(const PictureLoadPtr& load, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!load->isDone() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return load->isDone();
}

} // namespace

// Each test gets a fresh shell context, server, network manager and loader. The tests watch the
// loader from three sides: the entries in its memory cache, the response cache in the shell's
// context, and the number of requests that reached the server.
class TestQuarnContentCache : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellFixture> shell;
    std::unique_ptr<ScriptedHttpServer> server;
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<QuarnContentCache> loader;

    QString url(const QString& path) const { return server->baseUrl() + path; }
    // Counts repeated requests for the same path, which is how a test tells a shared load from a
    // second one.
    int requestsFor(const QString& path) const {
        int n = 0;
        for (const auto& r : server->requests())
            n += r.path == path;
        return n;
    }

private slots:
    void init() {
        client::registerModelTypes();
        shell = std::make_unique<ShellFixture>();
        server = std::make_unique<ScriptedHttpServer>();
        QVERIFY(server->listen());
        // Any path under /img/ gives a red picture, held back for 300 ms if it contains "slow", so
        // that a test can act while the load is under way. /broken gives text that cannot be
        // decoded, and the rest is 404.
        server->setHandler([](const RecordedRequest& r) {
            ScriptedReply reply;
            if (r.path.startsWith("/img/")) {
                reply.body = png(Qt::red);
                reply.headers << qMakePair(QByteArray("Content-Type"), QByteArray("image/png"));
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
    // Takes things down in the reverse order of init(). The loader was handed a plain pointer to
    // the manager, so it goes first.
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
        // The load has only been started here; the picture arrives through the event loop later.
        QVERIFY(!request.complete);
        QVERIFY(waitDone(request.load));
        QCOMPARE(request.load->state(), PictureLoad::State::Finished);
        QCOMPARE(request.load->picture().size(), QSize(8, 8));
        QCOMPARE(request.load->picture().pixelColor(3, 3), QColor(Qt::red));

        // The response cache is keyed by a LoadImage call for the address, so an equal call made
        // here finds what the loader stored.
        auto cache = ContextUtils::cache(*shell->context);
        client::LoadImage key(address);
        QVERIFY(cache->contains(key));
        const client::ImageData stored = cache->get(key).value<client::ImageData>();
        QCOMPARE(stored.bitmapData.pixelColor(3, 3), QColor(Qt::red));
        QCOMPARE(stored.link, key.link());
        QVERIFY(stored.warning);

        // Asked again: the finished entry, no second request.
        ContentRequest again = loader->load(address);
        QVERIFY(again.shared);
        QVERIFY(again.complete);
        // The very same load object is handed out again, not a copy of its result.
        QCOMPARE(again.load, request.load);
        QCOMPARE(requestsFor("/img/a.png"), 1);
    }

    void addressStillLoadingIsShared() {
        ContentRequest first = loader->load(url("/img/slow.png"));
        ContentRequest second = loader->load(url("/img/slow.png"));
        QCOMPARE(second.load, first.load);
        QVERIFY(second.shared);
        // An entry can be shared before it is complete; the second caller then waits on the same
        // load as the first.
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
        // The row with an empty path stands for an address that is no usable URL, so that load
        // fails without the server.
        const QString address = path.isEmpty() ? QStringLiteral("::nothing") : url(path);
        ContentRequest request = loader->load(address);
        // The spy is attached after load() has returned. Even an unusable address must therefore
        // report its failure later, from the event loop; a signal sent inside load() would be
        // missed and the count would be 0.
        QSignalSpy failed(request.load.get(), &PictureLoad::failed);
        QVERIFY(waitDone(request.load));
        QCOMPARE(request.load->state(), PictureLoad::State::Failed);
        QCOMPARE(failed.size(), 1);
        // A failed entry has to leave the memory cache, or later requests would share the failure
        // instead of trying again.
        QVERIFY(!loader->getCacheEntry(address));
        QVERIFY(!ContextUtils::cache(*shell->context)->contains(client::LoadImage(address)));
        // The next request tries again.
        ContentRequest again = loader->load(address);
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
        // Exactly 100 entries still fit; it takes one more to evict.
        QCOMPARE(loader->numCacheEntries(), 100);
        // Touching the oldest makes the second oldest the least recently used.
        QVERIFY(loader->load(url("/img/0.png")).shared);
        // Most recent first, the order is now 0, 99, 98 down to 1. Adding 100 puts it in front and
        // drops 1, which leaves 2 at the end.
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

    void changingTheLimitTrimsAtOnce() {
        for (int i = 0; i < 5; ++i)
            loader->addCacheEntry(QString::number(i), {});
        loader->setMaxCacheEntries(2);
        // Entries 0 to 4 were added in turn, so the two most recent are kept, newest first.
        QCOMPARE(loader->cacheKeys(), (QStringList{"4", "3"}));
        // Zero means no limit, not an empty cache: the 2 entries kept and the 145 added below make
        // 147.
        loader->setMaxCacheEntries(0);
        for (int i = 5; i < 150; ++i)
            loader->addCacheEntry(QString::number(i), {});
        QCOMPARE(loader->numCacheEntries(), 147);
    }

    void evictedLoadIsNotStored() {
        loader->setMaxCacheEntries(1);
        ContentRequest slow = loader->load(url("/img/slow.png"));
        // With room for one entry, this pushes out the slow one while its reply is pending. The
        // caller's load still finishes, but an address that has lost its entry is not written to
        // the response cache.
        loader->load(url("/img/other.png"));
        QVERIFY(waitDone(slow.load));
        QCOMPARE(slow.load->state(), PictureLoad::State::Finished);
        QVERIFY(!ContextUtils::cache(*shell->context)->contains(client::LoadImage(url("/img/slow.png"))));
    }

    void untrustedAndUncachedLoadsAreNeverShared() {
        // The second member of the value is the untrusted flag. The entry has no load to hand out,
        // and the loads below must neither be shared through it nor clear its flag.
        loader->addCacheEntry(url("/img/u.png"), QuarnContentCache::Value{nullptr, true});
        ContentRequest a = loader->load(url("/img/u.png"));
        ContentRequest b = loader->load(url("/img/u.png"));
        QVERIFY(a.load != b.load);
        QVERIFY(!a.shared && !b.shared);
        QVERIFY(waitDone(a.load) && waitDone(b.load));
        QVERIFY(loader->getCacheEntry(url("/img/u.png"))->untrusted);

        loader->setEnableCaching(false);
        ContentRequest c = loader->load(url("/img/c.png"));
        ContentRequest d = loader->load(url("/img/c.png"));
        QVERIFY(c.load != d.load);
        // The one entry is the untrusted one added above; with caching off the last two loads
        // leave none.
        QCOMPARE(loader->numCacheEntries(), 1);
    }

    void queueHoldsLoadsToTheActiveLimit() {
        loader->setEnableQueueing(true);
        QCOMPARE(loader->maxActiveRequests(), 2);
        auto a = loader->load(url("/img/slow1.png")).load;
        auto b = loader->load(url("/img/slow2.png")).load;
        auto c = loader->load(url("/img/slow3.png")).load;
        // The first two loads take both places at once, and the third waits in the queue.
        QCOMPARE(loader->runningAddresses().size(), 2);
        QCOMPARE(loader->waitingAddresses(), QStringList{url("/img/slow3.png")});
        QVERIFY(waitDone(a));
        // The third load can only end if finishing an earlier one frees a place and starts it.
        QVERIFY(waitDone(c));
        QVERIFY(waitDone(b));
        QVERIFY(loader->runningAddresses().isEmpty());
    }

    void prioritizedGroupGoesFirst() {
        loader->setEnableQueueing(true);
        // These two fill both places, so the four loads below all wait, in the order a1, b1, a2,
        // b2. The slow paths keep every load pending while the lists are compared.
        loader->load(url("/img/slowA0.png"), "a");
        loader->load(url("/img/slowA00.png"), "a");
        for (const QString name : {"a1", "b1", "a2", "b2"})
            loader->load(url(QStringLiteral("/img/slow%1.png").arg(name)), name.left(1));
        QCOMPARE(loader->runningAddresses(), (QStringList{url("/img/slowA0.png"), url("/img/slowA00.png")}));
        // Running loads of other groups lose their places and go back to the front one after the
        // other, so slowA00 ends up ahead of slowA0. Waiting loads of b move before all of a, and
        // slowb1 starts; the second place stays free for now.
        loader->prioritize("b");
        // The running loads of a are put back ahead of the waiting ones of a; b starts.
        QCOMPARE(loader->runningAddresses(), QStringList{url("/img/slowb1.png")});
        QCOMPARE(loader->waitingAddresses(),
                 (QStringList{url("/img/slowb2.png"), url("/img/slowA00.png"), url("/img/slowA0.png"),
                              url("/img/slowa1.png"), url("/img/slowa2.png")}));
        // A new load of the priority group goes behind the last one of the group, and the free
        // place starts the next one.
        loader->load(url("/img/slowb3.png"), "b");
        QCOMPARE(loader->runningAddresses(), (QStringList{url("/img/slowb1.png"), url("/img/slowb2.png")}));
        QCOMPARE(loader->waitingAddresses().mid(0, 2), (QStringList{url("/img/slowb3.png"), url("/img/slowA00.png")}));

        // Clears running loads as well as waiting ones, and their memory entries go with them.
        loader->removeAllQueueEntries();
        QVERIFY(loader->waitingAddresses().isEmpty());
        QVERIFY(loader->runningAddresses().isEmpty());
        QCOMPARE(loader->numCacheEntries(), 0);
    }
};

QTEST_MAIN(TestQuarnContentCache)
#include "tst_quarncontentcache.moc"
