#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform::ui {

// Where a picture display gets its pictures: replaceable, so that an application can put its
// caches and downloads behind it. A loader always answers after load() has returned.
class ContentLoader {
public:
    using Done = std::function<void(const QImage& image)>;   // a null image: it could not be loaded
    virtual ~ContentLoader() = default;
    // Starts loading; the ticket cancels it (then done never runs).
    virtual quint64 load(const QString& source, Done done) = 0;
    virtual void cancel(quint64 ticket) = 0;
};

// Local files and ":/" resources, read on the next turn of the event loop.
class FileContentLoader : public ContentLoader {
public:
    quint64 load(const QString& source, Done done) override;
    void cancel(quint64 ticket) override;

private:
    quint64 m_next = 1;
    std::shared_ptr<QList<quint64>> m_cancelled = std::make_shared<QList<quint64>>();
};

// Shows one picture, scaled to fit its area (centred, aspect kept) or to fill it (cropped).
class Picture : public QWidget {
    Q_OBJECT
public:
    enum class ScaleMode { Fit, Fill, None };

    explicit Picture(QWidget* parent = nullptr);
    ~Picture() override;

    // The loader for sources; without one, local files and resources are read.
    void setContentLoader(std::shared_ptr<ContentLoader> loader);
    // Loads the source through the loader; a source set before the last one arrived replaces it.
    void setSource(const QString& source);
    QString source() const { return m_source; }
    // Shows a picture at once (cancels a pending load).
    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    bool isLoading() const { return m_ticket != 0; }

    void setScaleMode(ScaleMode mode);
    QSize sizeHint() const override;
    // Where the picture is drawn for a widget of the size.
    static QRectF placement(const QSize& image, const QSize& area, ScaleMode mode);

signals:
    void ready();
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void cancelPending();

    std::shared_ptr<ContentLoader> m_loader;
    QString m_source;
    QImage m_image;
    quint64 m_ticket = 0;
    quint64 m_request = 0;
    quint64 m_delivered = 0;
    ScaleMode m_mode = ScaleMode::Fit;
};

} // namespace platform::ui
