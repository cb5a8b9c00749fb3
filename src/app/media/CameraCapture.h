#pragma once

#include "app/media/MediaPopup.h"
#include "app/media/MediaSource.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

namespace app {

// The device's still-picture camera: a pop-up with the live picture, "take photo" and "cancel".
// The photo is saved as a JPEG file of its own, which lives as long as this object.
class CameraCapture : public MediaSource {
    Q_OBJECT
public:
    explicit CameraCapture(QObject* parent = nullptr);
    ~CameraCapture() override;

    void open(QWidget* window) override;

private:
    void answerFailed(int id, const QString& text);

    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    std::unique_ptr<QVideoSink> m_sink;
    QTemporaryDir m_folder;
    QPointer<MediaPopup> m_popup;
    bool m_answered = false;
};

} // namespace app
