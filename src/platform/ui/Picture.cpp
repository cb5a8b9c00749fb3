/*
 * Loads a picture asynchronously and paints it centred in a widget. setSource() hands the source
 * to the loader and keeps its ticket; the callback stores the image, schedules a repaint and then
 * reports the outcome by signal. Each new source or image raises a request counter, and an answer
 * carrying an older number is ignored. The built-in file loader defers its work with a zero timer
 * and checks for cancelled tickets before it reads.
 */
#include "platform/ui/Picture.h"

#include <QPainter>
#include <QTimer>

namespace platform::ui {

quint64 FileContentLoader::load(const QString& source, Done done) {
    const quint64 ticket = m_next++;
    QTimer::singleShot(0, [source, done = std::move(done), ticket, cancelled = m_cancelled] {
        // removeOne() also takes the ticket off the list. The list is shared with the waiting
        // timers, so they can check it even after the loader is gone.
        if (cancelled->removeOne(ticket))
            return;
        done(QImage(source));
    });
    return ticket;
}

void FileContentLoader::cancel(quint64 ticket) { m_cancelled->append(ticket); }

Picture::Picture(QWidget* parent) : QWidget(parent), m_loader(std::make_shared<FileContentLoader>()) {}

Picture::~Picture() { cancelPending(); }

void Picture::setContentLoader(std::shared_ptr<ContentLoader> loader) {
    cancelPending();
    m_loader = loader ? std::move(loader) : std::make_shared<FileContentLoader>();
}

void Picture::cancelPending() {
    if (m_ticket && m_loader)
        m_loader->cancel(m_ticket);
    m_ticket = 0;
}

void Picture::setSource(const QString& source) {
    cancelPending();
    m_source = source;
    if (source.isEmpty()) {
        setImage(QImage());
        return;
    }
    // The guarded pointer lets an answer arrive after the widget was destroyed without touching
    // it.
    QPointer<Picture> self(this);
    const quint64 request = ++m_request;
    const quint64 ticket = m_loader->load(source, [self, request](const QImage& image) {
        if (!self || self->m_request != request)
            return;   // a later source or picture replaced this one
        self->m_ticket = 0;
        self->m_delivered = request;
        self->m_image = image;
        self->updateGeometry();
        self->update();
        if (image.isNull())
            emit self->failed();
        else
            emit self->ready();
    });
    // A loader that answered inside load() leaves nothing pending.
    if (m_delivered != request)
        m_ticket = ticket;
}

void Picture::setImage(const QImage& image) {
    cancelPending();
    ++m_request;
    m_image = image;
    updateGeometry();
    update();
}

void Picture::setScaleMode(ScaleMode mode) {
    m_mode = mode;
    update();
}

QSize Picture::sizeHint() const { return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize(); }

QRectF Picture::placement(const QSize& image, const QSize& area, ScaleMode mode) {
    if (image.isEmpty() || area.isEmpty())
        return {};
    // A 200x100 picture in a 100x100 area: Fit gives 100x50 at (0, 25); Fill gives 200x100 at
    // (-50, 0), and paintEvent() clips the sides.
    QSizeF s = image;
    if (mode == ScaleMode::Fit)
        s = QSizeF(image).scaled(area, Qt::KeepAspectRatio);
    else if (mode == ScaleMode::Fill)
        s = QSizeF(image).scaled(area, Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((area.width() - s.width()) / 2, (area.height() - s.height()) / 2), s);
}

void Picture::paintEvent(QPaintEvent*) {
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipRect(rect());
    p.drawImage(placement(m_image.deviceIndependentSize().toSize(), size(), m_mode), m_image);
}

} // namespace platform::ui
