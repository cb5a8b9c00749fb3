/*
 * Takes one still photo with Qt Multimedia, from live picture to saved file. open() joins the
 * camera, the image capture and the video sink in one session, so frames run from the sink to the
 * viewfinder while a tap on the button captures to a file in m_folder. A saved photo, a cancel,
 * BACK and an error compete to give the answer; the first sets m_answered and the later ones
 * return early. The pop-up is only hidden then, and the destructor deletes it.
 */
#include "app/media/CameraCapture.h"

#include "app/media/MediaPopup.h"
#include "app/utils/Locale.h"
#include "platform/ui/Button.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace app {

namespace {

// The live picture of the camera, scaled to fit.
class Viewfinder : public QWidget {
public:
    using QWidget::QWidget;
    void show(const QImage& frame) {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // Keeps the frame's shape and centres it: 1920x1080 in an 800x800 widget becomes 800x450
        // at (0, 175), with black above and below.
        const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect at(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(at, m_frame);
    }

private:
    QImage m_frame;
};

} // namespace

CameraCapture::CameraCapture(QObject* parent) : MediaSource(parent) {}

CameraCapture::~CameraCapture() {
    if (m_camera)
        m_camera->stop();
    // The pop-up's parent is the window, not this object, so it is deleted by hand; m_popup is
    // null if the window took it down first.
    if (m_popup)
        delete m_popup.data();
}

void CameraCapture::answerFailed(int id, const QString& text) {
    if (m_answered)
        return;
    m_answered = true;
    if (m_popup)
        m_popup->hide();
    emit failed(id, text);
}

void CameraCapture::open(QWidget* window) {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        // Answer from the loop, as a device would.
        QMetaObject::invokeMethod(this, [this] { answerFailed(int(QCamera::CameraError), QStringLiteral("no camera")); },
                                  Qt::QueuedConnection);
        return;
    }
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = std::make_unique<QCamera>(device);
    m_capture = std::make_unique<QImageCapture>();
    m_sink = std::make_unique<QVideoSink>();
    m_capture->setFileFormat(QImageCapture::JPEG);
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());
    m_session->setVideoSink(m_sink.get());

    auto* popup = new MediaPopup(Locale::getString(QStringLiteral("create_camera")), window);
    m_popup = popup;
    auto* viewfinder = new Viewfinder;
    popup->setContent(viewfinder);
    // With the viewfinder as context the connection ends with it, so no frame reaches the raw
    // pointer after the pop-up is gone.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, viewfinder,
            [viewfinder](const QVideoFrame& frame) { viewfinder->show(frame.toImage()); });

    auto* take = popup->addButton(Locale::getString(QStringLiteral("create_camera")));
    auto* cancel = popup->addButton(Locale::getString(QStringLiteral("cancel")));
    take->setEnabled(false);
    connect(m_capture.get(), &QImageCapture::readyForCaptureChanged, take, &QWidget::setEnabled);
    connect(take, &platform::ui::Button::clicked, this, [this, take] {
        // Off until the capture reports ready again, so a second tap cannot start another write to
        // the same photo.jpg.
        take->setEnabled(false);
        m_capture->captureToFile(m_folder.filePath(QStringLiteral("photo.jpg")));
    });
    const auto cancelCapture = [this] {
        if (m_answered)
            return;
        m_answered = true;
        if (m_popup)
            m_popup->hide();
        emit canceled();
    };
    connect(cancel, &platform::ui::Button::clicked, this, cancelCapture);
    connect(popup, &MediaPopup::backPressed, this, cancelCapture);
    connect(m_capture.get(), &QImageCapture::imageSaved, this, [this](int, const QString& fileName) {
        if (m_answered)
            return;
        m_answered = true;
        if (m_popup)
            m_popup->hide();
        if (m_camera)
            m_camera->stop();
        // m_folder removes itself and the photo with this object, so a listener must read the file
        // before it lets go of the source.
        emit picked(fileName);
    });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error error, const QString& text) { answerFailed(int(error), text); });
    connect(m_camera.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error error, const QString& text) { answerFailed(int(error), text); });

    // Shown before the camera starts, so an error raised while starting hides a pop-up that is
    // already up, not one about to be presented.
    popup->present();
    m_camera->start();
}

} // namespace app
