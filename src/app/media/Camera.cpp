#include "app/media/Camera.h"

#include "app/events/QuizEvent.h"
#include "app/media/CameraCapture.h"
#include "app/media/PhotoLibraryPicker.h"
#include "app/utils/Locale.h"
#include "app/utils/NativeUtilService.h"
#include "platform/logging/Log.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMimeDatabase>
#include <QWidget>

namespace app {

namespace {

// While this holds no function, start() makes a CameraCapture or a PhotoLibraryPicker by itself.
Camera::SourceFactory& sourceFactory() {
    static Camera::SourceFactory factory;
    return factory;
}

std::optional<bool>& supportedOverride() {
    static std::optional<bool> value;
    return value;
}

platform::LoggerPtr log() { return platform::Log::getLogger(Camera::LOG_CATEGORY); }

void toast(const char* key) {
    if (auto* native = NativeUtilFactory::instance())
        native->toast(Locale::getString(QString::fromLatin1(key)));
}

// The header segments of a JPEG, up to the start of the picture data: [start, end) of each, with
// its marker. Empty when the bytes are not a well-formed JPEG head.
struct Segment {
    // Offset of the 0xFF before the marker, so copying from start to end takes the marker and the
    // length along.
    qsizetype start;
    qsizetype end;
    uchar marker;
};

// Walks the head marker by marker and stops at the scan (0xDA) or the end marker (0xD9), whose
// offset goes to dataStart. On a malformed head dataStart stays untouched, which lets a caller
// tell a broken file from a sound head without segments: both return an empty list.
QList<Segment> headerSegments(const QByteArray& jpeg, qsizetype* dataStart) {
    QList<Segment> segments;
    // A plain char may be signed, and 0xFF would then compare as -1; the cast prevents that.
    auto byte = [&](qsizetype i) { return static_cast<uchar>(jpeg[i]); };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return {};
    qsizetype at = 2;
    // Marker and length take four bytes, so the reads below stay inside the array.
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF)
            return {};
        const uchar marker = byte(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            if (dataStart)
                *dataStart = at;
            return segments;
        }
        // The length is big-endian and counts its own two bytes but not the marker. For a segment
        // at 2 with length bytes 00 10 it is 16, so the segment ends at 2 + 2 + 16 = 20, where the
        // next marker is read.
        const qsizetype length = qsizetype(byte(at + 2)) << 8 | byte(at + 3);
        if (length < 2 || at + 2 + length > jpeg.size())
            return {};
        segments.append({at, at + 2 + length, marker});
        at += 2 + length;
    }
    return {};
}

constexpr uchar COMMENT = 0xFE;
constexpr uchar APP0 = 0xE0;

// Whole segments, marker and length included, joined in file order, so withComments() can insert
// them unchanged. A malformed head gives an empty result.
QByteArray commentSegments(const QByteArray& jpeg) {
    QByteArray out;
    for (const Segment& s : headerSegments(jpeg, nullptr))
        if (s.marker == COMMENT)
            out += jpeg.mid(s.start, s.end - s.start);
    return out;
}

// The encoded picture with its own comments replaced by the given segments, placed after the
// JFIF header (which must come first) or else right after the start marker.
QByteArray withComments(const QByteArray& encoded, const QByteArray& comments) {
    qsizetype dataStart = -1;
    const QList<Segment> segments = headerSegments(encoded, &dataStart);
    // Still -1 means that the head could not be read, so there is no known place to insert
    // anything.
    if (segments.isEmpty() && dataStart < 0)
        return encoded;
    QByteArray out = encoded.left(2);
    bool placed = false;
    for (const Segment& s : segments) {
        // The first segment that is not APP0 triggers the insertion, even if it is itself dropped
        // next. APP0, comment, table becomes APP0, the given comments, table.
        if (!placed && s.marker != APP0) {
            out += comments;
            placed = true;
        }
        if (s.marker != COMMENT)
            out += encoded.mid(s.start, s.end - s.start);
    }
    // Reached when the head holds nothing but APP0 segments, or none; the comments then go right
    // before the picture data.
    if (!placed)
        out += comments;
    out += encoded.mid(dataStart);
    return out;
}

} // namespace

Camera::Camera(unsigned quality, QObject* parent) : QObject(parent), m_quality(qMin(quality, 100u)) {}

Camera::~Camera() = default;

bool Camera::isCameraSupported() {
    // Tests whether an override is set, not its value, so a forced false also keeps the device
    // from being asked.
    if (supportedOverride())
        return *supportedOverride();
    return !QMediaDevices::videoInputs().isEmpty();
}

void Camera::setSourceFactory(SourceFactory factory) { sourceFactory() = std::move(factory); }

void Camera::setCameraSupportedOverride(std::optional<bool> supported) { supportedOverride() = supported; }

void Camera::startCapturing() {
    if (!isCameraSupported())
        return;
    start(MediaSource::Kind::Camera);
}

void Camera::cameraRoll() { start(MediaSource::Kind::Library); }

void Camera::start(MediaSource::Kind kind) {
    finishSource();
    if (sourceFactory())
        m_source = sourceFactory()(kind);
    else if (kind == MediaSource::Kind::Camera)
        m_source = std::make_unique<CameraCapture>();
    else
        m_source = std::make_unique<PhotoLibraryPicker>();
    if (!m_source)
        return;
    MediaSource* source = m_source.get();
    // Connected before open(), so that an answer given during that call would not be lost.
    connect(source, &MediaSource::picked, this, &Camera::onPicked);
    connect(source, &MediaSource::canceled, this, &Camera::onCanceled);
    connect(source, &MediaSource::failed, this, &Camera::onFailed);
    source->open(hostWindow());
}

// Tries the set window, then the active one, then the first visible top-level widget. Null is a
// valid result: the pop-up then becomes a window of its own.
QWidget* Camera::hostWindow() const {
    if (m_window)
        return m_window->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->isHidden() && top->parentWidget() == nullptr)
            return top;
    return nullptr;
}

// The platform object has answered: its listeners go, and it goes once control is back in the loop.
void Camera::finishSource() {
    if (!m_source)
        return;
    // This usually runs inside a signal of the source itself, so deleting it at once would destroy
    // the sender in the middle of its emission. Releasing the pointer also makes a second call
    // harmless and frees the member for the next source.
    m_source->disconnect(this);
    m_source.release()->deleteLater();
}

void Camera::onCanceled() {
    finishSource();
    toast("camera_canceled");
}

void Camera::onFailed(int id, const QString& text) {
    finishSource();
    log()->error("onCameraError: {0} {1}", id, text);
    toast("camera_error");
}

void Camera::onPicked(const QString& filePath) {
    finishSource();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        log()->error("onMediaPromiseLoadError: {0} {1}", int(file.error()), file.errorString());
        toast("camera_error");
        return;
    }
    // Read with a bound, also for a file that grows while it is read.
    const QByteArray bytes = file.read(MAX_FILE_BYTES + 1);
    if (file.error() != QFileDevice::NoError) {
        log()->error("onMediaPromiseLoadError: {0} {1}", int(file.error()), file.errorString());
        toast("camera_error");
        return;
    }
    file.close();
    if (bytes.size() > MAX_FILE_BYTES) {
        log()->error("onMediaPromiseLoadError: {0} {1}", -1, QStringLiteral("the file is larger than %1 bytes").arg(MAX_FILE_BYTES));
        if (auto* native = NativeUtilFactory::instance())
            native->toast(Locale::getString(QStringLiteral("camera_too_large"))
                              .replace(QStringLiteral("{0}"), QString::number(MAX_FILE_BYTES / (1024 * 1024))));
        return;
    }

    const QImage image = decode(bytes);
    if (image.isNull())
        return;
    if (QMimeDatabase().mimeTypeForData(bytes).name() != QLatin1String("image/jpeg")) {
        toast("camera_filetype_error");
        return;
    }
    const QByteArray jpeg = encode(image, m_quality, bytes);
    if (jpeg.isEmpty()) {
        log()->error("onMediaPromiseLoadError: {0} {1}", -1, QStringLiteral("the picture could not be encoded"));
        toast("camera_error");
        return;
    }
    dispatchEvent(QuizEvent(QuizEvent::CAMERA_EVENT, jpeg));
}

QImage Camera::decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Upright, as the photo was taken: the text recognition reads lines across.
    reader.setAutoTransform(true);
    // Qt refuses pictures above 128 MiB of pixels; a 48-megapixel phone photo needs about 183 MiB,
    // so the limit is raised for this read, up to MAX_PIXELS. A picture with more pixels is read at
    // a half, a quarter... of its size, the first that fits: the decoder scales by such steps, so
    // no larger copy is ever made.
    const QSize size = reader.size();
    const auto pixels = [](const QSize& s) { return qint64(s.width()) * s.height(); };
    if (size.isValid() && pixels(size) > MAX_PIXELS) {
        int step = 1;
        auto at = [&](int d) { return QSize((size.width() + d - 1) / d, (size.height() + d - 1) / d); };
        while (pixels(at(step)) > MAX_PIXELS)
            step *= 2;
        reader.setScaledSize(at(step));
    }
    const int previousLimit = QImageReader::allocationLimit();
    const int neededMiB = int(MAX_PIXELS * 4 / (1024 * 1024)) + 1;
    if (previousLimit > 0 && previousLimit < neededMiB)
        QImageReader::setAllocationLimit(neededMiB);
    const QImage image = reader.read();
    QImageReader::setAllocationLimit(previousLimit);
    if (image.isNull()) {
        log()->error("onMediaPromiseLoadError: {0} {1}", int(reader.error()), reader.errorString());
        toast("camera_error");
    }
    return image;
}

// Clamps the quality again because this static method can be called without a Camera. An empty
// result means that the writer failed; with no original, the comments the encoder wrote are
// removed and none put in.
QByteArray Camera::encode(const QImage& image, unsigned quality, const QByteArray& original) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(qMin(quality, 100u)));
    if (!writer.write(image))
        return {};
    buffer.close();
    return withComments(encoded, commentSegments(original));
}

} // namespace app
