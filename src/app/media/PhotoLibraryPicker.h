#pragma once

#include "app/media/MediaPopup.h"
#include "app/media/MediaSource.h"

#include <QFileInfo>
#include "platform/ui/List.h"
#include <QPointer>
#include <QStringList>

#include <memory>

namespace platform::ui {
class List;
}

namespace app {

class PhotoPreviewLoader;

// The photo library on this platform: the picture files of the user's pictures folder, newest
// first, in a pop-up list with small previews, decoded off the paint path by worker threads.
// A tap picks a file; "cancel" cancels.
class PhotoLibraryPicker : public MediaSource {
    Q_OBJECT
public:
    explicit PhotoLibraryPicker(QObject* parent = nullptr);
    ~PhotoLibraryPicker() override;

    void open(QWidget* window) override;

    // The folder shown: the user's pictures folder unless one is set (none: back to it).
    static QString picturesFolder();
    static void setPicturesFolder(const QString& folder);
    // The picture files of a folder, newest first (by name where equally new).
    static QList<QFileInfo> pictureFiles(const QString& folder);

    // The open pop-up and its list (tests drive them).
    MediaPopup* popup() const { return m_popup; }
    platform::ui::List* list() const { return m_list; }
    // How many previews the workers have decoded so far.
    int previewsDecoded() const;

private:
    QPointer<MediaPopup> m_popup;
    QPointer<platform::ui::List> m_list;
    QStringList m_paths;
    std::shared_ptr<PhotoPreviewLoader> m_previews;
    bool m_answered = false;
};

} // namespace app
