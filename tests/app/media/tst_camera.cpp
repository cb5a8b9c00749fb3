// The camera and the photo library: one photo as JPEG bytes at the camera's quality, and a toast
// of its own for every failure (cancel, device error, unreadable file, not a JPEG).
#include "app/events/QuizEvent.h"
#include "app/media/Camera.h"
#include "app/media/MediaPopup.h"
#include "app/media/PhotoLibraryPicker.h"
#include "app/utils/Locale.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/List.h"
#include "app/media/JpegTestData.h"
#include "support/LogRecorder.h"
#include "support/RecordingNativeUtil.h"
#include "support/ScreenInput.h"

#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

using namespace app;
using namespace testsupport;

Q_DECLARE_METATYPE(MediaSource::Kind)

namespace {

// A platform object that answers as the test tells it, from the event loop.
class FakeSource : public MediaSource {
public:
    enum class Answer { Pick, Cancel, Fail, Nothing };
    // The camera creates its source through the factory, so a test has no hold on the object. The
    // answer and the file are therefore static and must be set before the source is opened.
    static inline Answer answer = Answer::Pick;
    static inline QString file;
    static inline QList<Kind> made;

    // Each new source leaves its kind here, which lets tests count the sources and see whether the
    // camera or the library was asked for.
    explicit FakeSource(Kind kind) { made << kind; }
    void open(QWidget*) override {
        // The answer comes after open() has returned, as from a real device. With this as the
        // context the timer is dropped when the source is destroyed first, and the answer is read
        // when the timer fires.
        QTimer::singleShot(0, this, [this] {
            switch (answer) {
            case Answer::Pick: emit picked(file); break;
            case Answer::Cancel: emit canceled(); break;
            case Answer::Fail: emit failed(3, QStringLiteral("camera busy")); break;
            case Answer::Nothing: break;
            }
        });
    }
};

QImage testPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    // Tiles of changing hue and brightness give the encoder something to work on. With one flat
    // colour the files for quality 20 and 90 would hardly differ in size.
    for (int y = 0; y < size.height(); y += 40)
        for (int x = 0; x < size.width(); x += 40)
            p.fillRect(x, y, 40, 40, QColor::fromHsv((x + y) % 360, 200, 100 + (x * 7 + y) % 150));
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Hund - dog"));
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The preview box of a row of the picker shows a picture (not the grey box of one not decoded).
bool previewShown(platform::ui::List* list, int row) {
    // grab() paints the row, so each call also makes the list ask for what the row needs.
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QImage shot = list->viewport()->grab(r).toImage();
    const int pad = r.height() / 10;
    // The middle of the square preview box at the left of the row: with a height of 100 the margin
    // is 10, the box 80 wide, and the pixel is at 50, 50.
    const QRgb at = shot.pixel(pad + (r.height() - 2 * pad) / 2, r.height() / 2);
    return at != qRgb(0xE6, 0xE6, 0xE6);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The pictures saved here are for looking at; no test compares them. The folder is made below the
// working directory when it is missing.
QString galleryDir() {
    const QString dir = QDir::current().filePath("gallery/edit");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

// init() runs before every test and cleanup() after it. Most tests drive the camera through pick()
// with the fake source; those of the real picker remove the fake factory first.
class TestCamera : public QObject {
    Q_OBJECT

    std::shared_ptr<testsupport::RecordingNativeUtil> native;
    // One folder serves the whole run and is not emptied between tests, so each test uses file
    // names of its own.
    QTemporaryDir dir;
    QList<QByteArray> delivered;

    // Runs one pick through a camera at the quality and collects what it delivers.
    void pick(Camera& camera, FakeSource::Answer answer, const QString& file = {}) {
        FakeSource::answer = answer;
        FakeSource::file = file;
        // The listener must end with the handle: tests pick twice with one camera and count two
        // deliveries, which a listener left over from the first pick would raise.
        auto handle = camera.addEventListener(QuizEvent::CAMERA_EVENT, [this](platform::Event& e) {
            delivered << static_cast<QuizEvent&>(e).data().toByteArray();
        });
        camera.cameraRoll();
        // Runs the event loop, where the timer of the fake source fires. Without it no answer
        // would arrive before the checks.
        QTest::qWait(20);
    }

private slots:
    void init() {
        // A new recorder for each test, so its toasts start empty and comparing the whole list
        // proves that there was one toast and no more.
        native = std::make_shared<testsupport::RecordingNativeUtil>();
        NativeUtilFactory::setInstance(native);
        Camera::setSourceFactory([](MediaSource::Kind kind) { return std::make_unique<FakeSource>(kind); });
        FakeSource::made.clear();
        delivered.clear();
    }
    void cleanup() {
        // These settings are static and outlive the test. They are taken back here because
        // cleanup() also runs after a failed test, and the next one would otherwise inherit them.
        Camera::setSourceFactory({});
        Camera::setCameraSupportedOverride(std::nullopt);
        PhotoLibraryPicker::setPicturesFolder({});
        NativeUtilFactory::setInstance(nullptr);
    }

    void failuresEndInTheirToast_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("content"); // written to the picked file; "missing": no file
        QTest::addColumn<QString>("toastKey");
        QTest::addColumn<QString>("logStart");
        // An empty logStart means that no error may be logged. A cancel or a file of the wrong
        // type is the user's doing and ends in a toast alone; a device error or an unreadable file
        // is logged as well.
        QTest::newRow("cancel") << int(FakeSource::Answer::Cancel) << QByteArray() << "camera_canceled" << "";
        QTest::newRow("device error") << int(FakeSource::Answer::Fail) << QByteArray() << "camera_error"
                                      << "onCameraError: 3 camera busy";
        QTest::newRow("missing file") << int(FakeSource::Answer::Pick) << QByteArray("missing") << "camera_error"
                                      << "onMediaPromiseLoadError: ";
        // The bytes begin like a JPEG, so the file passes as the right type and fails when it is
        // decoded. Other first bytes would lead to the file type toast.
        QTest::newRow("broken JPEG") << int(FakeSource::Answer::Pick) << QByteArray("\xFF\xD8\xFF\xE0 garbage")
                                     << "camera_error" << "onMediaPromiseLoadError: ";
        QTest::newRow("PNG") << int(FakeSource::Answer::Pick) << encoded(testPicture({200, 120}), "png")
                             << "camera_filetype_error" << "";
        QTest::newRow("BMP") << int(FakeSource::Answer::Pick) << encoded(testPicture({200, 120}), "bmp")
                             << "camera_filetype_error" << "";
        // The name does not decide: the content is a PNG.
        QTest::newRow("PNG named .jpg") << int(FakeSource::Answer::Pick)
                                        << encoded(testPicture({200, 120}), "png") << "camera_filetype_error" << "";
    }
    void failuresEndInTheirToast() {
        QFETCH(int, answer);
        QFETCH(QByteArray, content);
        QFETCH(QString, toastKey);
        QFETCH(QString, logStart);
        // Every row gets a .jpg name from its tag, also the PNG and BMP ones, so the answer has to
        // come from the content. For "missing" the path is passed on but no file is written.
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(QTest::currentDataTag()));
        if (!content.isEmpty() && content != "missing")
            writeFile(path, content);
        testsupport::LogRecorder log({Camera::LOG_CATEGORY});
        Camera camera(20);
        pick(camera, FakeSource::Answer(answer), path);
        QVERIFY(delivered.isEmpty());
        QCOMPARE(native->toasts, QStringList{Locale::getString(toastKey)});
        QVERIFY(native->longToasts.isEmpty());
        const QStringList errors = log.messages(platform::LogLevel::Error);
        if (logStart.isEmpty()) {
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().startsWith(logStart), qPrintable(errors.first()));
        }
    }

    void aLargeJpegKeepsItsSizeAtTheGivenQuality() {
        const QImage picture = testPicture({2400, 1600});
        const QString path = dir.filePath(QStringLiteral("large.jpg"));
        writeFile(path, encoded(picture, "jpeg", 95));

        Camera low(20);
        pick(low, FakeSource::Answer::Pick, path);
        Camera high(90);
        pick(high, FakeSource::Answer::Pick, path);
        QCOMPARE(delivered.size(), 2);
        QVERIFY(native->toasts.isEmpty());
        for (const QByteArray& jpeg : delivered) {
            QVERIFY(jpeg.startsWith("\xFF\xD8"));
            QImage back = QImage::fromData(jpeg, "JPEG");
            QCOMPARE(back.size(), picture.size());
        }
        // Equal pictures at quality 20 and 90: the first must take less than half the bytes of the
        // second, which shows that the number given to the camera reaches the encoder.
        QVERIFY2(delivered[0].size() * 2 < delivered[1].size(),
                 qPrintable(QStringLiteral("%1 vs %2").arg(delivered[0].size()).arg(delivered[1].size())));
    }

    // The photo's description travels in its comment and reaches the service unchanged.
    void commentsOfTheOriginalAreKept() {
        const QByteArray text("Hund - dog\nKatze - cat");
        const QString path = dir.filePath(QStringLiteral("comment.jpg"));
        writeFile(path, withComment(encoded(testPicture({320, 200}), "jpeg"), text));
        Camera camera(20);
        pick(camera, FakeSource::Answer::Pick, path);
        QCOMPARE(delivered.size(), 1);
        // Exactly one comment with its line break intact: the encoder may neither lose it, split
        // it nor add one of its own.
        QCOMPARE(comments(delivered.first()), QList<QByteArray>{text});
        QVERIFY(!QImage::fromData(delivered.first(), "JPEG").isNull());

        const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
        writeFile(plain, encoded(testPicture({320, 200}), "jpeg"));
        // The same camera again with a photo that has no comment. The text of the first photo must
        // not be carried over.
        pick(camera, FakeSource::Answer::Pick, plain);
        QCOMPARE(delivered.size(), 2);
        QVERIFY(comments(delivered.last()).isEmpty());
    }

    // A photo taken with the phone turned reaches the service upright: its EXIF orientation is
    // applied before it is encoded again, and the comment stays.
    void aTurnedPhotoIsDeliveredUpright() {
        QImage stored(600, 400, QImage::Format_RGB32);
        stored.fill(Qt::white);
        QPainter(&stored).fillRect(0, 0, 150, 100, Qt::red); // the stored top-left corner
        const QString path = dir.filePath(QStringLiteral("turned.jpg"));
        // The orientation segment is put in last and so stands right after the start marker,
        // before the comment. Both have to be found in this order.
        writeFile(path, withOrientation(withComment(encoded(stored, "jpeg"), "Hund - dog"), 6));
        Camera camera(20);
        pick(camera, FakeSource::Answer::Pick, path);
        QCOMPARE(delivered.size(), 1);
        QVERIFY(native->toasts.isEmpty());
        QBuffer bytes(&delivered.first());
        QImageReader plain(&bytes);
        // With the automatic turn off, the reader shows the pixels as they are stored. Otherwise
        // an orientation left in the file would turn them and hide that the camera had not.
        plain.setAutoTransform(false);
        const QImage upright = plain.read();
        QCOMPARE(upright.size(), QSize(400, 600));
        // Orientation 6: the stored top-left corner is the top-right one as the photo was taken.
        QVERIFY(near(upright.pixel(390, 10), Qt::red));
        QVERIFY(near(upright.pixel(10, 10), Qt::white));
        QVERIFY(near(upright.pixel(390, 590), Qt::white));
        // Nothing asks a reader to turn it again.
        QBuffer again(&delivered.first());
        QImageReader turned(&again);
        turned.setAutoTransform(true);
        // The size would come back as 600 by 400 if the orientation were still in the file,
        // because the picture would be turned a second time.
        QCOMPARE(turned.read().size(), QSize(400, 600));
        QCOMPARE(comments(delivered.first()), QList<QByteArray>{"Hund - dog"});
    }

    // A 48-megapixel phone photo is above Qt's usual limit of 128 MiB for a decoded picture;
    // the camera reads it all the same, at its own size.
    void a48MegapixelPhotoIsAccepted() {
        const QString path = dir.filePath(QStringLiteral("48mpx.jpg"));
        {
            // Three bytes a pixel keep the page at 144 million bytes. The block around it frees
            // them before the camera decodes the photo.
            QImage page(8000, 6000, QImage::Format_RGB888);
            page.fill(QColor(250, 250, 245));
            QPainter p(&page);
            QFont font;
            font.setPixelSize(400);
            p.setFont(font);
            p.setPen(Qt::darkBlue);
            p.drawText(page.rect(), Qt::AlignCenter, QStringLiteral("Hund - dog"));
            p.end();
            writeFile(path, withComment(encoded(page, "jpeg", 60), "Hund - dog"));
        }
        const int limit = QImageReader::allocationLimit();
        // At 4 bytes a pixel the decoded photo takes 192 million bytes, against about 134 million
        // for 128 MiB. If the limit were higher, the test would pass without showing that the
        // camera raises it.
        QVERIFY(qint64(limit) * 1024 * 1024 < 8000LL * 6000 * 4); // Qt alone would refuse it
        Camera camera(20);
        pick(camera, FakeSource::Answer::Pick, path);
        QTRY_COMPARE(delivered.size(), 1);
        QVERIFY2(native->toasts.isEmpty(), qPrintable(native->toasts.join(',')));
        QBuffer bytes(&delivered.first());
        QImageReader back(&bytes);
        QCOMPARE(back.size(), QSize(8000, 6000));
        QCOMPARE(comments(delivered.first()), QList<QByteArray>{"Hund - dog"});
        // The reader's limit is back as it was.
        QCOMPARE(QImageReader::allocationLimit(), limit);
    }

    // Beyond 64 megapixels the photo is read at half its size (a quarter, ... until it fits).
    void aLargerPhotoIsReadScaledDown() {
        const QString path = dir.filePath(QStringLiteral("72mpx.jpg"));
        {
            // One byte a pixel keeps this page at 72 million bytes. Its 72 megapixels are above
            // 64, and half the width and height, 4500 by 4000, make 18, so one halving is enough.
            QImage page(9000, 8000, QImage::Format_Grayscale8);
            page.fill(240);
            QPainter(&page).fillRect(0, 0, 4500, 4000, Qt::black);
            writeFile(path, encoded(page, "jpeg", 50));
        }
        Camera camera(20);
        pick(camera, FakeSource::Answer::Pick, path);
        QTRY_COMPARE(delivered.size(), 1);
        QBuffer bytes(&delivered.first());
        QImageReader back(&bytes);
        QCOMPARE(back.size(), QSize(4500, 4000));
    }

    // A file above the bound is not read into memory whole: a toast says how large a file may be.
    void aFileAboveTheBoundIsRefusedWithAMessage() {
        const QString path = dir.filePath(QStringLiteral("huge.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(encoded(testPicture({320, 200}), "jpeg"));
            // The file begins as a valid JPEG and is stretched to one byte above the bound, so the
            // size is the reason for refusing it and not the content.
            QVERIFY(f.resize(Camera::MAX_FILE_BYTES + 1));
        }
        Camera camera(20);
        pick(camera, FakeSource::Answer::Pick, path);
        QVERIFY(delivered.isEmpty());
        QCOMPARE(native->toasts.size(), 1);
        // Checked apart from the full text below: if the message had no "{0}" to fill, both sides
        // there would be equal without naming a size.
        QVERIFY2(native->toasts.first().contains(QStringLiteral("64")), qPrintable(native->toasts.first()));
        QCOMPARE(native->toasts.first(), Locale::getString("camera_too_large").replace("{0}", "64"));
        QFile::remove(path);
    }

    // Hundreds of photos: a paint never decodes a file; the previews come from workers and the
    // rows show them as they arrive, also after a scroll to the end.
    void manyPhotosArePreviewedOffThePaintPath() {
        // An empty factory brings back the real library picker, which shows its popup inside the
        // window set below.
        Camera::setSourceFactory({});
        QTemporaryDir folder;
        const QByteArray photo = encoded(testPicture({800, 600}), "jpeg", 80);
        for (int i = 0; i < 300; ++i)
            writeFile(folder.filePath(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QChar('0'))), photo);
        PhotoLibraryPicker::setPicturesFolder(folder.path());
        QWidget window;
        window.resize(480, 800);
        window.show();
        Camera camera(20);
        camera.setWindow(&window);
        camera.cameraRoll();
        auto* popup = window.findChild<MediaPopup*>();
        QVERIFY(popup);
        auto* list = popup->findChild<platform::ui::List*>();
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 300);
        // Painted at once, before any worker could answer: grey boxes.
        QVERIFY(!previewShown(list, 0));
        QTRY_VERIFY(previewShown(list, 0));
        QTRY_VERIFY(previewShown(list, 3));
        list->scrollToBottom();
        // Grey again at the end of the list: rows that were out of sight have not been decoded
        // ahead, and scrolling does not wait for them.
        QVERIFY(!previewShown(list, 299));
        QTRY_VERIFY(previewShown(list, 299));
        window.grab().save(galleryDir() + "/photo_library_many.png");
        auto buttons = popup->findChildren<platform::ui::Button*>();
        testsupport::click(buttons.first());
        // The popup goes away through the event loop and not within the click, so its end has to
        // be waited for.
        QTRY_VERIFY(!window.findChild<MediaPopup*>());
    }

    void everyUseHasAFreshPlatformObject() {
        const QString path = dir.filePath(QStringLiteral("again.jpg"));
        writeFile(path, encoded(testPicture({100, 100}), "jpeg"));
        Camera camera(20);
        pick(camera, FakeSource::Answer::Cancel);
        pick(camera, FakeSource::Answer::Pick, path);
        pick(camera, FakeSource::Answer::Pick, path);
        // Three uses, three sources: a canceled or finished one is not opened again. The two
        // photos after the cancel show that it does not block the camera.
        QCOMPARE(FakeSource::made.size(), 3);
        QCOMPARE(delivered.size(), 2);
        QCOMPARE(native->toasts, QStringList{Locale::getString("camera_canceled")});
    }

    void withoutACameraOnlyTheLibraryOpens() {
        Camera::setCameraSupportedOverride(false);
        Camera camera(20);
        camera.startCapturing();
        // Without a camera startCapturing() does not even create a source, while the library works
        // as before.
        QVERIFY(FakeSource::made.isEmpty());
        camera.cameraRoll();
        QCOMPARE(FakeSource::made, QList<MediaSource::Kind>{MediaSource::Kind::Library});

        Camera::setCameraSupportedOverride(true);
        camera.startCapturing();
        QCOMPARE(FakeSource::made.last(), MediaSource::Kind::Camera);
    }

    void thisMachineHasNoCamera() {
        Camera::setCameraSupportedOverride(std::nullopt);
        QVERIFY(!Camera::isCameraSupported());
    }

    void libraryListsPictureFilesNewestFirst() {
        QTemporaryDir folder;
        writeFile(folder.filePath("old.jpg"), encoded(testPicture({60, 40}), "jpeg"));
        writeFile(folder.filePath("new.png"), encoded(testPicture({60, 40}), "png"));
        writeFile(folder.filePath("notes.txt"), "not a picture");
        QFile old(folder.filePath("old.jpg"));
        QVERIFY(old.open(QIODevice::ReadWrite));
        // Both files were written within moments of each other, so their order by time could not
        // be relied on. Three days back makes it certain. The file has to be open for its time to
        // be set.
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        old.close();
        QStringList names;
        for (const QFileInfo& f : PhotoLibraryPicker::pictureFiles(folder.path()))
            names << f.fileName();
        QCOMPARE(names, (QStringList{"new.png", "old.jpg"}));
        // A folder that does not exist gives an empty list and no error.
        QVERIFY(PhotoLibraryPicker::pictureFiles(folder.filePath("none")).isEmpty());
    }

    // The real picker in a phone-sized window: a tap on a row delivers that file, cancel cancels.
    void pickerInAWindow_data() {
        QTest::addColumn<int>("density");
        QTest::newRow("240") << 240;
        QTest::newRow("480") << 480;
    }
    void pickerInAWindow() {
        QFETCH(int, density);
        // The density holds as long as this object lives, so it must be made before the window and
        // stay until the end of the test.
        platform::ui::Density::Override dpi(density);
        Camera::setSourceFactory({});
        QTemporaryDir folder;
        writeFile(folder.filePath("lesson_page.jpg"), withComment(encoded(testPicture({640, 480}), "jpeg"), "a - b"));
        writeFile(folder.filePath("holiday.png"), encoded(testPicture({480, 640}), "png"));
        QFile png(folder.filePath("holiday.png"));
        QVERIFY(png.open(QIODevice::ReadWrite));
        // One day back makes the PNG the older file. The JPEG is therefore row 0 and the PNG row
        // 1, and the taps below rely on that.
        QVERIFY(png.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        png.close();
        PhotoLibraryPicker::setPicturesFolder(folder.path());

        QWidget window;
        window.resize(density == 240 ? QSize(480, 800) : QSize(1080, 1920));
        window.show();
        Camera camera(20);
        camera.setWindow(&window);
        auto handle = camera.addEventListener(QuizEvent::CAMERA_EVENT, [this](platform::Event& e) {
            delivered << static_cast<QuizEvent&>(e).data().toByteArray();
        });

        camera.cameraRoll();
        auto* popup = window.findChild<MediaPopup*>();
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->geometry(), window.rect());
        auto* list = popup->findChild<platform::ui::List*>();
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 2);
        QTRY_VERIFY(previewShown(list, 0) && previewShown(list, 1));
        window.grab().save(QStringLiteral("%1/photo_library_%2.png").arg(galleryDir()).arg(density));

        const QRect first = list->visualRect(list->model()->index(0, 0));
        testsupport::click(list->viewport(), first.center());
        QTRY_COMPARE(delivered.size(), 1);
        // The comment was put into lesson_page.jpg alone, so it proves that the tapped row led to
        // its own file.
        QCOMPARE(comments(delivered.first()), QList<QByteArray>{"a - b"});
        // The old popup must be gone before the library is opened again, or findChild() could
        // return it instead of the new one.
        QTRY_VERIFY(!window.findChild<MediaPopup*>());

        camera.cameraRoll();
        popup = window.findChild<MediaPopup*>();
        QVERIFY(popup);
        list = popup->findChild<platform::ui::List*>();
        const QRect second = list->visualRect(list->model()->index(1, 0));
        testsupport::click(list->viewport(), second.center());
        // The picker lists PNG files, but the camera takes JPEG only, so this tap ends in the file
        // type toast and the number of deliveries stays at 1.
        QTRY_COMPARE(native->toasts, QStringList{Locale::getString("camera_filetype_error")});
        QCOMPARE(delivered.size(), 1);
        QTRY_VERIFY(!window.findChild<MediaPopup*>());

        camera.cameraRoll();
        popup = window.findChild<MediaPopup*>();
        QVERIFY(popup);
        auto buttons = popup->findChildren<platform::ui::Button*>();
        QCOMPARE(buttons.size(), 1);
        testsupport::click(buttons.first());
        // Compared with the last toast, as the one about the file type is still in the list.
        QTRY_COMPARE(native->toasts.last(), Locale::getString("camera_canceled"));
        QTRY_VERIFY(!window.findChild<MediaPopup*>());
    }

    void emptyLibraryStillCancels() {
        Camera::setSourceFactory({});
        QTemporaryDir folder;
        PhotoLibraryPicker::setPicturesFolder(folder.path());
        QWidget window;
        window.resize(480, 800);
        window.show();
        Camera camera(20);
        camera.setWindow(&window);
        camera.cameraRoll();
        auto* popup = window.findChild<MediaPopup*>();
        QVERIFY(popup);
        // With no picture to show the popup has no list at all, but its button must still be
        // there, since it is the way out.
        QVERIFY(!popup->findChild<platform::ui::List*>());
        window.grab().save(galleryDir() + "/photo_library_empty.png");
        testsupport::click(popup->findChild<platform::ui::Button*>());
        QTRY_COMPARE(native->toasts, QStringList{Locale::getString("camera_canceled")});
    }
};

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
