#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace app {

// One capture or one pick on the device: a platform object made afresh for every use. It answers
// exactly once, with the picture file, a cancel or an error, and is then thrown away.
class MediaSource : public QObject {
    Q_OBJECT
public:
    enum class Kind { Camera, Library };

    using QObject::QObject;
    ~MediaSource() override = default;

    // Opens the capture or the picker over the window (none: a window of its own).
    virtual void open(QWidget* window) = 0;

signals:
    void picked(const QString& filePath);
    void canceled();
    void failed(int id, const QString& text);
};

} // namespace app
