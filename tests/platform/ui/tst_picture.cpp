/*
 * Checks how a Picture obtains, replaces and places its image. ScriptedLoader stands in for the
 * content loader and holds every request until the test answers it, which makes overlapping loads
 * repeatable. Files on disk take the Picture's own path without that loader and need the event
 * loop to run before they arrive. Placement is a static calculation, tested from a table without
 * any widget.
 */
#include "platform/ui/Picture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::ui;

namespace {

// Answers only when told; records what was asked and cancelled.
class ScriptedLoader : public ContentLoader {
public:
    struct Request {
        QString source;
        Done done;
    };
    // Requests wait here by ticket until answer() or cancel() removes them.
    QMap<quint64, Request> pending;
    QList<quint64> cancelled;
    // Tickets count up from 1 for each loader, so tests can name them by number: the first
    // setSource gets 1, the second 2.
    quint64 next = 1;
    quint64 load(const QString& source, Done done) override {
        pending.insert(next, {source, std::move(done)});
        return next++;
    }
    void cancel(quint64 ticket) override {
        cancelled << ticket;
        pending.remove(ticket);
    }
    void answer(quint64 ticket, const QImage& image) {
        // Taken out of the map before the callback runs, so the callback may start or cancel loads
        // without disturbing it. The ticket must still be pending, as otherwise there is no
        // callback to call.
        const Request r = pending.take(ticket);
        r.done(image);
    }
};

QImage filled(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::red);
    return img;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void aNewerSourceCancelsTheOlderOne() {
        auto loader = std::make_shared<ScriptedLoader>();
        Picture picture;
        picture.setContentLoader(loader);
        QSignalSpy ready(&picture, &Picture::ready);
        QSignalSpy failed(&picture, &Picture::failed);
        picture.setSource("a.png");
        picture.setSource("b.png");
        QCOMPARE(loader->cancelled, (QList<quint64>{1}));
        QVERIFY(picture.isLoading());
        loader->answer(2, filled(40, 20));
        QVERIFY(!picture.isLoading());
        QCOMPARE(picture.image().size(), QSize(40, 20));
        QCOMPARE(ready.count(), 1);
        picture.setSource("missing.png");
        // A null image is how a loader reports failure; the picture must then drop the earlier
        // 40x20 image as well.
        loader->answer(3, QImage());
        QCOMPARE(failed.count(), 1);
        QVERIFY(picture.image().isNull());
    }

    void aPictureGoneCancelsItsLoad() {
        auto loader = std::make_shared<ScriptedLoader>();
        auto picture = std::make_unique<Picture>();
        picture->setContentLoader(loader);
        picture->setSource("a.png");
        // The test keeps its own share of the loader, so the cancel list can be read after the
        // picture is destroyed.
        picture.reset();
        QCOMPARE(loader->cancelled, (QList<quint64>{1}));
    }

    void filesAndResourcesArriveAfterTheCall() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.png");
        QVERIFY(filled(30, 10).save(path));
        Picture picture;
        QSignalSpy ready(&picture, &Picture::ready);
        picture.setSource(path);
        QCOMPARE(ready.count(), 0);   // never inside setSource
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(picture.sizeHint(), QSize(30, 10));
        // Replaced before it arrived: the first never shows.
        picture.setSource(path);
        picture.setImage(filled(5, 5));
        // Gives a late arrival of the replaced file time to show up. The ready count staying at 1
        // also shows that setImage() does not emit the signal.
        QTest::qWait(20);
        QCOMPARE(picture.image().size(), QSize(5, 5));
        QCOMPARE(ready.count(), 1);
    }

    void placement_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRectF>("rect");
        // Fit uses the smaller of the two ratios. In the 100x100 box, 200x100 scales by 0.5 to
        // 100x50, and the spare 50 px of height is split into 25 above and below.
        QTest::newRow("fit wide") << QSize(200, 100) << int(Picture::ScaleMode::Fit) << QRectF(0, 25, 100, 50);
        // Scaled by 0.5 to 25x100, leaving (100 - 25) / 2 = 37.5 on each side, hence QRectF and
        // not whole pixels.
        QTest::newRow("fit tall") << QSize(50, 200) << int(Picture::ScaleMode::Fit) << QRectF(37.5, 0, 25, 100);
        // Fill uses the larger ratio, here 1, so the image hangs over by 50 px on the left and
        // right.
        QTest::newRow("fill wide") << QSize(200, 100) << int(Picture::ScaleMode::Fill) << QRectF(-50, 0, 200, 100);
        // Unscaled and centred: (100 - 20) / 2 = 40 and (100 - 10) / 2 = 45.
        QTest::newRow("none") << QSize(20, 10) << int(Picture::ScaleMode::None) << QRectF(40, 45, 20, 10);
    }
    void placement() {
        QFETCH(QSize, image);
        QFETCH(int, mode);
        QFETCH(QRectF, rect);
        QCOMPARE(Picture::placement(image, QSize(100, 100), Picture::ScaleMode(mode)), rect);
    }
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
