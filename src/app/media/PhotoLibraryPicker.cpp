/*
 * Shows a folder's pictures as a list with previews and answers with the tapped file's path.
 * open() fills the model and m_paths in the same order. Painting a row asks the loader for its
 * preview; a miss queues a decode on a worker, and the result returns to the list's thread, is
 * cached and triggers a repaint that finds it. A tap, cancel or BACK gives the single answer,
 * guarded by m_answered, and the loader is stopped before a picked path goes out.
 */
#include "app/media/PhotoLibraryPicker.h"

#include "app/media/MediaPopup.h"
#include "app/utils/Locale.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QVBoxLayout>
#include <QPainter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QCache>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace app {

namespace {

// One value shared by all pickers, made on first use; empty means that no folder is set.
QString& folderOverride() {
    static QString folder;
    return folder;
}

constexpr int PATH_ROLE = Qt::UserRole + 1;
constexpr int DATE_ROLE = Qt::UserRole + 2;

} // namespace

// The previews of the rows, decoded scaled by worker threads, so that painting never waits for a
// file: a row whose preview is not there yet shows a grey box and is painted again when it comes.
// The rows asked for last are decoded first (those in view while the list scrolls).
class PhotoPreviewLoader : public QObject {
public:
    static constexpr int WORKERS = 2;
    // Beyond this the oldest requests are dropped; a dropped row is asked for again when it is
    // next painted.
    static constexpr int MAX_WAITING = 48;

    explicit PhotoPreviewLoader(std::function<void()> arrived) : m_arrived(std::move(arrived)) {
        m_pool.setMaxThreadCount(WORKERS);
        // At 4 bytes a pixel a 76x76 preview costs 23,104 bytes, so about 1,089 of them fit before
        // the least recently used go.
        m_done.setMaxCost(24 * 1024 * 1024); // bytes of previews kept
    }
    // The jobs hold a bare pointer to this object, so they must end before its members are
    // destroyed.
    ~PhotoPreviewLoader() override { stop(); }

    // The preview when it is decoded; else null, and it is asked for.
    QImage preview(const QString& path, const QSize& box) {
        // Keyed by path alone, so the box of the first decode holds; the rows here share one
        // height and so one box size.
        if (const QImage* done = m_done.object(path))
            return *done;
        if (m_stopped || m_running.contains(path))
            return {};
        // Asking again moves a path to the end, the place of the newest request, and keeps it in
        // the list only once.
        m_waiting.removeOne(path);
        m_waiting.append({path});
        m_waitingBoxes.insert(path, box);
        while (m_waiting.size() > MAX_WAITING)
            m_waitingBoxes.remove(m_waiting.takeFirst());
        pump();
        return {};
    }

    // No more decoding; returns once the workers are idle.
    void stop() {
        // Set first, so that results still queued for take() start no new decode through pump().
        // The wait blocks the caller until the decodes in progress end; a second call finds
        // nothing left to do.
        m_stopped = true;
        m_waiting.clear();
        m_pool.clear();
        m_pool.waitForDone();
    }

    // Counts what the cache holds now: a file that could not be decoded counts too, an evicted
    // preview does not.
    int decoded() const { return m_done.count(); }

private:
    // Runs only on the loader's own thread, as do preview() and take(), so the lists need no lock;
    // a worker gets copies of the path and the box. Newest goes first: with A, B, C and D asked
    // for in turn, A and B start at once, and when A is done D runs before C.
    void pump() {
        while (!m_stopped && m_running.size() < WORKERS && !m_waiting.isEmpty()) {
            const QString path = m_waiting.takeLast();
            const QSize box = m_waitingBoxes.take(path);
            m_running.insert(path);
            m_pool.start([this, path, box] {
                QImage image = decodeScaled(path, box);
                // Back on the thread of the list; dropped when the loader is gone.
                QMetaObject::invokeMethod(
                    this, [this, path, image = std::move(image)] { take(path, image); }, Qt::QueuedConnection);
            });
        }
    }

    void take(const QString& path, const QImage& image) {
        m_running.remove(path);
        // The cache owns the copy. A failed decode is stored as a null image at cost 1, so its row
        // stays grey without the file being tried again at every paint.
        m_done.insert(path, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
        if (m_arrived)
            m_arrived();
        pump();
    }

    // On a worker: reads only the file, scaled while reading (cheap for JPEG), upright.
    static QImage decodeScaled(const QString& path, const QSize& box) {
        QImageReader reader(path);
        // The content decides the format, so a PNG named .jpg still decodes.
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // Without a size known beforehand no scaled read can be set up, and the row keeps its grey
        // box.
        if (!size.isValid() || size.isEmpty() || box.isEmpty())
            return {};
        // The stored size is before the turn that the orientation asks for.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        // The scaled size applies before the turn, so it is worked out upright and swapped back. A
        // stored 4000x3000 photo with a quarter turn is 3000x4000 upright, fits a 76x76 box as
        // 57x76, is read at 76x57 and turned to 57x76. The flag is also set for a turn of 270
        // degrees.
        const QSize upright = turned ? size.transposed() : size;
        const QSize scaled = upright.scaled(box, Qt::KeepAspectRatio);
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
        return reader.read();
    }

    std::function<void()> m_arrived;
    QThreadPool m_pool;
    QCache<QString, QImage> m_done;
    // Oldest request at the front, newest at the end; m_waitingBoxes holds the box for each path
    // in it.
    QList<QString> m_waiting;
    QHash<QString, QSize> m_waitingBoxes;
    // Paths from the start of their decode until take() has the result; its size caps the jobs at
    // WORKERS.
    QSet<QString> m_running;
    bool m_stopped = false;
};

namespace {

// One picture file per row: its preview at the left, its name and date beside it.
class PhotoRowRenderer : public platform::ui::ItemRenderer {
public:
    PhotoRowRenderer(double scale, std::shared_ptr<PhotoPreviewLoader> previews)
        : m_height(qRound(96 * scale)), m_pad(qRound(10 * scale)), m_previews(std::move(previews)) {
        m_nameFont.setPixelSize(qRound(22 * scale));
        m_dateFont.setPixelSize(qRound(17 * scale));
    }

    int rowHeight(const QModelIndex&, int) const override { return m_height; }
    bool uniformHeights() const override { return true; }

    void paint(QPainter& p, const QRect& rect, const QModelIndex& index,
               const platform::ui::RowState& state) const override {
        p.fillRect(rect, state.pressed ? QColor(0xDD, 0xEE, 0xFA) : QColor(Qt::white));
        p.setPen(QColor(0xDD, 0xDD, 0xDD));
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        // At scale 1 a row of 96 with a pad of 10 leaves a square of 76 for the preview.
        const int side = rect.height() - 2 * m_pad;
        const QRect box(rect.left() + m_pad, rect.top() + m_pad, side, side);
        const QImage preview = m_previews->preview(index.data(PATH_ROLE).toString(), box.size());
        if (preview.isNull()) {
            p.fillRect(box, QColor(0xE6, 0xE6, 0xE6));
        } else {
            // Only the top left corner is used: a 57x76 preview in a 76 box is drawn at its own
            // size, 9.5 to the right.
            const QRectF at = QRectF(box).adjusted((side - preview.width()) / 2.0, (side - preview.height()) / 2.0,
                                                   0, 0);
            p.drawImage(at.topLeft(), preview);
        }
        const int textLeft = box.right() + m_pad;
        const QRect text(textLeft, rect.top() + m_pad, rect.right() - m_pad - textLeft, side);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.setFont(m_nameFont);
        const QRect nameRect(text.left(), text.top(), text.width(), text.height() / 2);
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom,
                   platform::ui::draw::elide(index.data(Qt::DisplayRole).toString(), m_nameFont, text.width()));
        p.setPen(QColor(0x88, 0x88, 0x88));
        p.setFont(m_dateFont);
        const QRect dateRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2);
        p.drawText(dateRect, Qt::AlignLeft | Qt::AlignTop, index.data(DATE_ROLE).toString());
    }

private:
    int m_height;
    int m_pad;
    QFont m_nameFont;
    QFont m_dateFont;
    std::shared_ptr<PhotoPreviewLoader> m_previews;
};

} // namespace

PhotoLibraryPicker::PhotoLibraryPicker(QObject* parent) : MediaSource(parent) {}

PhotoLibraryPicker::~PhotoLibraryPicker() {
    // Stopped before the pop-up goes, since the row renderer shares the loader and may keep it
    // alive after m_previews is released.
    if (m_previews)
        m_previews->stop();
    if (m_popup)
        delete m_popup.data();
}

int PhotoLibraryPicker::previewsDecoded() const { return m_previews ? m_previews->decoded() : 0; }

QString PhotoLibraryPicker::picturesFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibraryPicker::setPicturesFolder(const QString& folder) { folderOverride() = folder; }

QList<QFileInfo> PhotoLibraryPicker::pictureFiles(const QString& folder) {
    // QDir takes an empty path as the working directory, whose pictures would be listed instead.
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    // Name filters ignore case unless QDir::CaseSensitive is given, so IMG.JPG matches as well.
    static const QStringList patterns{"*.jpg", "*.jpeg", "*.jpe", "*.png", "*.gif", "*.bmp", "*.webp"};
    QList<QFileInfo> files = dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        if (ta != tb)
            return ta > tb;
        // Names are unique within a folder, so equal times still give a fixed order.
        return a.fileName() < b.fileName();
    });
    return files;
}

void PhotoLibraryPicker::open(QWidget* window) {
    const double scale = platform::ui::Density::scaleFactor();
    auto* popup = new MediaPopup(Locale::getString(QStringLiteral("create_image")), window);
    m_popup = popup;

    auto* model = new QStandardItemModel(popup);
    const QList<QFileInfo> files = pictureFiles(picturesFolder());
    for (const QFileInfo& file : files) {
        auto* item = new QStandardItem(file.fileName());
        item->setData(file.absoluteFilePath(), PATH_ROLE);
        item->setData(file.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")), DATE_ROLE);
        item->setEditable(false);
        model->appendRow(item);
        // Must grow in step with the model's rows, as a tap on row n picks m_paths[n]. Nothing
        // clears it, so open() is meant to run once for each picker.
        m_paths << file.absoluteFilePath();
    }

    if (files.isEmpty()) {
        auto* area = new QWidget;
        auto* column = new QVBoxLayout(area);
        auto* empty = new platform::ui::Label(Locale::getString(QStringLiteral("empty_list")), area);
        empty->setStyle(QStringLiteral("textAlign"), QStringLiteral("center"));
        empty->setStyle(QStringLiteral("color"), QStringLiteral("#888888"));
        column->addWidget(empty);
        column->addStretch(1);
        popup->setContent(area);
    } else {
        auto* list = new platform::ui::List;
        // Held weakly: the loader may outlive the list, and the renderer in the list already holds
        // the loader, so a strong pointer back would tie them together.
        QPointer<platform::ui::List> shown(list);
        m_previews = std::make_shared<PhotoPreviewLoader>([shown] {
            if (shown)
                shown->viewport()->update();
        });
        list->setRenderer(std::make_shared<PhotoRowRenderer>(scale, m_previews));
        list->setModel(model);
        m_list = list;
        popup->setContent(list);
        connect(list, &platform::ui::List::rowTapped, this, [this](int row, const QString&) {
            if (m_answered || row < 0 || row >= m_paths.size())
                return;
            m_answered = true;
            // The workers are idle before the picked file is read.
            if (m_previews)
                m_previews->stop();
            if (m_popup)
                m_popup->hide();
            emit picked(m_paths.at(row));
        });
    }

    auto* cancel = popup->addButton(Locale::getString(QStringLiteral("cancel")));
    const auto cancelPick = [this] {
        if (m_answered)
            return;
        m_answered = true;
        // Hidden and not deleted, because the click comes from a button inside the pop-up; the
        // destructor deletes it and stops the workers.
        if (m_popup)
            m_popup->hide();
        emit canceled();
    };
    connect(cancel, &platform::ui::Button::clicked, this, cancelPick);
    connect(popup, &MediaPopup::backPressed, this, cancelPick);
    popup->present();
}

} // namespace app
