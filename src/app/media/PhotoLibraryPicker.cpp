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

namespace app {

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

constexpr int PATH_ROLE = Qt::UserRole + 1;
constexpr int DATE_ROLE = Qt::UserRole + 2;

// One picture file per row: its preview at the left, its name and date beside it.
class PhotoRowRenderer : public platform::ui::ItemRenderer {
public:
    explicit PhotoRowRenderer(double scale)
        : m_height(qRound(96 * scale)), m_pad(qRound(10 * scale)) {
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
        const int side = rect.height() - 2 * m_pad;
        const QRect box(rect.left() + m_pad, rect.top() + m_pad, side, side);
        const QImage preview = previewOf(index.data(PATH_ROLE).toString(), box.size());
        if (preview.isNull()) {
            p.fillRect(box, QColor(0xE6, 0xE6, 0xE6));
        } else {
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
    // Previews are decoded once, scaled while reading (cheap for JPEG).
    QImage previewOf(const QString& path, const QSize& box) const {
        auto it = m_previews.find(path);
        if (it != m_previews.end())
            return *it;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QImage image;
        const QSize size = reader.size();
        if (size.isValid() && !size.isEmpty()) {
            reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
            image = reader.read();
        }
        if (m_previews.size() > 200)
            m_previews.clear();
        m_previews.insert(path, image);
        return image;
    }

    int m_height;
    int m_pad;
    QFont m_nameFont;
    QFont m_dateFont;
    mutable QHash<QString, QImage> m_previews;
};

} // namespace

PhotoLibraryPicker::PhotoLibraryPicker(QObject* parent) : MediaSource(parent) {}

PhotoLibraryPicker::~PhotoLibraryPicker() {
    if (m_popup)
        delete m_popup.data();
}

QString PhotoLibraryPicker::picturesFolder() {
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoLibraryPicker::setPicturesFolder(const QString& folder) { folderOverride() = folder; }

QList<QFileInfo> PhotoLibraryPicker::pictureFiles(const QString& folder) {
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    static const QStringList patterns{"*.jpg", "*.jpeg", "*.jpe", "*.png", "*.gif", "*.bmp", "*.webp"};
    QList<QFileInfo> files = dir.entryInfoList(patterns, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        if (ta != tb)
            return ta > tb;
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
        list->setRenderer(std::make_shared<PhotoRowRenderer>(scale));
        list->setModel(model);
        m_list = list;
        popup->setContent(list);
        connect(list, &platform::ui::List::rowTapped, this, [this](int row, const QString&) {
            if (m_answered || row < 0 || row >= m_paths.size())
                return;
            m_answered = true;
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
        if (m_popup)
            m_popup->hide();
        emit canceled();
    };
    connect(cancel, &platform::ui::Button::clicked, this, cancelPick);
    connect(popup, &MediaPopup::backPressed, this, cancelPick);
    popup->present();
}

} // namespace app
