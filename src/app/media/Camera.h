#pragma once

#include "app/media/MediaSource.h"
#include "platform/events/EventDispatcher.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QImage;

namespace app {

// One photo from the camera or the photo library as JPEG bytes, encoded again at the given
// quality, delivered as QuizEvent "cameraEvent". Every failure ends in a toast of its own, so a
// listener hears back only when a usable picture exists.
class Camera : public QObject, public platform::EventDispatcher {
    Q_OBJECT
public:
    static inline const QString LOG_CATEGORY = QStringLiteral("pl.tolvern.utils.Camera");
    // A picture file larger than this is refused with "camera_too_large".
    static constexpr qint64 MAX_FILE_BYTES = 64LL * 1024 * 1024;
    // Qt's allocation limit is raised for the read of a picture up to this many pixels (64
    // megapixels); a larger one is read at half its size, or a quarter..., the first that fits.
    static constexpr qint64 MAX_PIXELS = 64LL * 1000 * 1000;

    using SourceFactory = std::function<std::unique_ptr<MediaSource>(MediaSource::Kind)>;

    explicit Camera(unsigned quality, QObject* parent = nullptr);
    ~Camera() override;

    unsigned quality() const { return m_quality; }

    // Whether the device has a camera for still pictures.
    static bool isCameraSupported();
    // Opens the camera for one picture; does nothing without a camera.
    void startCapturing();
    // Opens the photo-library picker for one picture.
    void cameraRoll();

    // The window the capture and the picker open over; by default the active window.
    void setWindow(QWidget* window) { m_window = window; }

    // The platform objects (tests put fakes in place; none restores the device's own).
    static void setSourceFactory(SourceFactory factory);
    // Whether a camera exists, in place of the device's answer (none: ask the device).
    static void setCameraSupportedOverride(std::optional<bool> supported);

    // The photo as JPEG at the quality: the whole picture at its own size. The comment segments
    // of the original file are kept (they may carry the photo's description).
    static QByteArray encode(const QImage& image, unsigned quality, const QByteArray& original = {});

private:
    // The picture upright (its EXIF orientation applied); null, after the toast, when it cannot
    // be decoded.
    static QImage decode(const QByteArray& bytes);
    void start(MediaSource::Kind kind);
    void onPicked(const QString& filePath);
    void onCanceled();
    void onFailed(int id, const QString& text);
    void finishSource();
    QWidget* hostWindow() const;

    unsigned m_quality;
    std::unique_ptr<MediaSource> m_source;
    QPointer<QWidget> m_window;
};

} // namespace app
